#!/usr/bin/env bash
# Times Pomerand's start-up, from launch to the main window on screen, beside a bare Qt main
# window with a Japanese label, on an X server of its own with the openbox window manager.
#   bench/startup.sh BUILD-DIR [ROUNDS]
# With POMERAND_BENCH_REALTIME=1 (as root) the X server, the window manager and the programs
# run at a real-time priority, so that other work on a busy machine hardly touches the figures.
# Needs xvfb-run and openbox (TEST_PACKAGES in scripts/packages.sh).
set -eu
build=$(cd "$1" && pwd)
rounds=${2:-12}
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${POMERAND_BENCH_INNER:-}" ]; then
    priority=()
    if [ "${POMERAND_BENCH_REALTIME:-0}" = 1 ]; then
        echo "Real-time priority (FIFO 10) for the X server, the window manager and the programs."
        priority=(chrt -f 10)
    fi
    POMERAND_BENCH_INNER=1 exec "${priority[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$here/startup.sh" "$@"
fi

openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
# The bare window at its own small size, then at about the size of Pomerand's main window on
# this screen, whose painting takes its own time.
"$build/bench/bench_startup" "$rounds" 1.2 \
    bare "$build/bench/bench_bare_window" \
    bare "$build/bench/bench_bare_window 1210x990" \
    Pomerand "$build/src/pomerand"
