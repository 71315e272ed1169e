#!/bin/sh
# A whole 24-2 threshold test of the real program, taken by a person of known sensitivity who
# watches the screen (thresholdperson.c); then the values the program kept in its history are
# checked against that person's (thresholdperson_check.py). Takes six to seven minutes.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" thresholdperson.sh PROGRAM PERSON [SHOTFOLDER]
#
# The program runs under openbox with its data and settings in a folder of its own. With
# SHOTFOLDER, a screenshot during the test and one of the report window are kept there as
# test.png and report.png.
set -eu
program=$1
person=$2
shots=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/thresholdperson-XXXXXX)
app=
wm=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$program" >"$work/program.log" 2>&1 &
app=$!
started=$(date +%s)
if ! "$person" 600 "$work/truth.txt" ${shots:+"$shots"}; then
    cat "$work/program.log" >&2
    exit 1
fi
echo "whole run: $(($(date +%s) - started)) s"
if [ -n "$shots" ]; then
    for shot in "$shots"/*.ppm; do
        if [ -e "$shot" ]; then
            /usr/bin/python3 "$here/ppmtool.py" png "$shot" "${shot%.ppm}.png"
            rm "$shot"
        fi
    done
fi
# The test just ended is the only one kept in the history.
/usr/bin/python3 "$here/thresholdperson_check.py" "$work/truth.txt" "$XDG_DATA_HOME"
