#!/usr/bin/env bash
# Starts the real program on an X server, finds its main window by title and closes it as a
# window manager would; the program must then end by itself with status 0.
set -u
program=$1
closer=$2
"$program" &
pid=$!
if ! "$closer" Pomerand 30; then
    kill "$pid" 2>/dev/null
    exit 1
fi
for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        echo "pomerand exited with status $status"
        exit "$status"
    fi
    sleep 0.1
done
echo "pomerand did not end after its window was closed" >&2
kill "$pid"
exit 1
