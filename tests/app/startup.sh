#!/usr/bin/env bash
# Starts the real program on an X server, with or without a window manager, and watches its
# windows from outside: the main window must appear at once where it stays, within the work
# area, and the start-up notice must stay above it while the main window is clicked. Then
# closes the main window as a window manager would; the program must end by itself with
# status 0.
#   startup.sh PROGRAM CLOSER WATCHER [WINDOW-MANAGER]
set -u
program=$1
closer=$2
watcher=$3
wm=${4:-}

pids=()
cleanup() {
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null
    done
    rm -rf "$scratch"
}
scratch=$(mktemp -d)
trap cleanup EXIT

if [ -n "$wm" ]; then
    "$wm" >"$scratch/wm.log" 2>&1 &
    pids+=($!)
    "$watcher" waitwm 20 || exit 1
fi

"$watcher" watch "$scratch/ready" 3 Pomerand お願い &
watcher_pid=$!
for _ in $(seq 1 100); do
    [ -e "$scratch/ready" ] && break
    sleep 0.1
done

"$program" &
pid=$!
pids+=("$pid")
wait "$watcher_pid"
watched=$?

if ! "$closer" Pomerand 30; then
    exit 1
fi
for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        echo "pomerand exited with status $status"
        [ "$watched" -eq 0 ] || exit "$watched"
        exit "$status"
    fi
    sleep 0.1
done
echo "pomerand did not end after its window was closed" >&2
exit 1
