#!/bin/sh
# A whole 24-2 threshold test of the real program, taken by a person of known sensitivity who
# watches the screen (thresholdperson.c), then the saved values checked against that person's.
# Takes about six minutes, so it is not registered with CTest. Run from the build folder:
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" ../tests/app/thresholdperson.sh \
#       src/pomerand tests/app/thresholdperson
#
# Not finished: the person takes the whole test (about 240 spots found, graded and answered
# under openbox), but the save that follows (Alt+F, S in the report window, then the path
# typed into the file dialog) does not yet leave the file, so the check has nothing to read.
# The report window is not found by its title from here, and the keys may go elsewhere.
#
# Exit status 0 when the mean absolute error over the locations within the screen's range is
# at most 2.5 dB and every location below range is reported below range.
set -eu
program=$1
person=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/thresholdperson-XXXXXX)
trap 'kill $app $wm 2>/dev/null || true; rm -rf "$work"' EXIT
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$program" >/dev/null 2>&1 &
app=$!
"$person" 600 "$work/truth.txt" "$work/result.ovfx.json"
/usr/bin/python3 "$here/thresholdperson_check.py" "$work/truth.txt" "$work/result.ovfx.json"
