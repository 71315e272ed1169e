#!/usr/bin/env bash
# Six threshold tests of a person whose sight declines, kept in the history and compared in the
# real program under openbox, taken from outside through the X server (xdrive.c):
#
#   1. keepthresholdseries keeps the six tests, two months apart, of a simulated person who
#      loses 2 dB a test in a superior nasal arcuate area (seed 2) in the history folder, as
#      the program keeps a test that ended.
#   2. The program is started, the start-up notice answered with Enter, and 履歴(&H)... opened
#      from the ファイル menu: its list must hold six lines of text.
#   3. All rows are chosen and 比較 pressed: the window titled 結果の比較 must appear, its
#      change map (left half) must hold at least three black cells, the locations found
#      worsening, and its plot of the mean (right half) must be drawn.
#   4. ファイル → 印刷(&P)... opens Qt's print dialog; the output file name is typed into its
#      field (Alt+F) and the page printed (Alt+P). The PDF must have exactly one page, and its
#      text must hold the title, the verdict 「変化の可能性があります」 with the advice that
#      goes with it, the slope of the mean with its 95 % interval and the six kept files' names.
#
# The program's data and settings go to a temporary home, never the user's own. Run from the
# build folder (CTest runs it so, as trendrun_openbox):
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" ../tests/app/trendrun.sh \
#       src/pomerand tests/app/xdrive tests/app/keepthresholdseries [FOLDER-FOR-PICTURES]
#
# With a folder given (or named in TRENDRUN_PICTURES), the screen pictures are left there as
# PNG files (trend-*.png; trend-failure.png when a step fails) with the printed PDF
# (trend-print.pdf). TRENDRUN_SEED and TRENDRUN_LOSS choose another series (2 and 2 dB a test
# unless told): with a loss of 0 the person is stable and the run must fail at the change map.
# Takes about half a minute. Needs /usr/bin/python3 (ppmtool.py, pdftext.py).
#
# Exit status 0 when every check above holds, 1 when one fails (the step is named).
set -u
program=$1
xdrive=$2
keepseries=$3
pictures=${4:-${TRENDRUN_PICTURES:-}}
prefix=trend
name=trendrun
. "$(dirname "$0")/xrun.sh"
pdftext() { /usr/bin/python3 "$here/pdftext.py" "$@"; }

# --- Six kept tests ------------------------------------------------------------------------
"$keepseries" "$history" "${TRENDRUN_SEED:-2}" "${TRENDRUN_LOSS:-2}" || fail "the series was not kept"
kept=$(find "$history" -name '*.ovfx.json' | wc -l)
[ "$kept" -eq 6 ] || fail "$kept files kept instead of 6"

openbox >"$scratch/wm.log" 2>&1 &
pids+=($!)
"$xdrive" wait Openbox 20 >/dev/null || fail "no window manager"

"$program" >>"$scratch/program.log" 2>&1 &
app=$!
pids+=("$app")
"$xdrive" wait Pomerand 30 >/dev/null || fail "no main window"
sleep 1
"$xdrive" wait お願い 10 >/dev/null && "$xdrive" focus お願い && "$xdrive" key Return
"$xdrive" gone お願い 5 || fail "the start-up notice stays"

# --- The history: six rows -----------------------------------------------------------------
"$xdrive" focus Pomerand
"$xdrive" key alt+f h
read -r list_x list_y _ _ < <("$xdrive" wait 履歴 10) || fail "no history window"
sleep 1
"$xdrive" shot 履歴 "$scratch/list.ppm" || fail "no picture of the history"
keep "$scratch/list.ppm" trend-history
read -r _ list_height < <(head -c 20 "$scratch/list.ppm" | sed -n 2p)
# The date column, from below its head to above the buttons.
rows=$(ppmtool lines "$scratch/list.ppm" 15 60 120 $((list_height - 105)))
say "the history lists $rows rows"
[ "$rows" = 6 ] || fail "the history lists $rows rows instead of 6"

# --- 比較 of all six -----------------------------------------------------------------------
"$xdrive" click $((list_x + 80)) $((list_y + 72))
"$xdrive" key ctrl+a
sleep 0.5
"$xdrive" key alt+c
"$xdrive" wait 結果の比較 20 >/dev/null || fail "no comparison window"
sleep 1
"$xdrive" focus 結果の比較
"$xdrive" shot 結果の比較 "$scratch/compare.ppm" || fail "no picture of the comparison"
keep "$scratch/compare.ppm" trend-compare
"$xdrive" root "$scratch/compare-screen.ppm" && keep "$scratch/compare-screen.ppm" trend-screen
read -r width height < <(head -c 20 "$scratch/compare.ppm" | sed -n 2p)
# Below the menu bar and the title, above the legend: the map on the left, the plot on the right.
top=60
tall=$((height * 62 / 100 - top))
marked=$(ppmtool blocks "$scratch/compare.ppm" 0 $top $((width / 2)) $tall)
map_dark=$(ppmtool dark "$scratch/compare.ppm" 0 $top $((width / 2)) $tall)
plot_dark=$(ppmtool dark "$scratch/compare.ppm" $((width / 2)) $top $((width / 2)) $tall)
say "comparison ${width}x${height}: map $map_dark dark pixels, $marked black cells; plot $plot_dark dark pixels"
[ "$map_dark" -ge 2000 ] || fail "the change map is not drawn"
[ "$plot_dark" -ge 500 ] || fail "the plot of the mean is not drawn"
[ "$marked" -ge 3 ] || fail "the change map marks $marked worsening locations, fewer than 3"

# --- ファイル → 印刷(&P)... to a PDF file ---------------------------------------------------
"$xdrive" key alt+f p
"$xdrive" wait 印刷 10 >/dev/null || fail "no print dialog"
sleep 1
pdf=$scratch/printed/trend.pdf
mkdir -p "$scratch/printed"
"$xdrive" focus 印刷
"$xdrive" key alt+f ctrl+a
"$xdrive" type "$pdf"
sleep 0.5
"$xdrive" shot 印刷 "$scratch/dialog.ppm" && keep "$scratch/dialog.ppm" trend-print-dialog
"$xdrive" key alt+p
"$xdrive" gone 印刷 10 || fail "the print dialog stays"
for _ in $(seq 1 50); do
    [ -s "$pdf" ] && break
    sleep 0.2
done
[ -s "$pdf" ] || fail "nothing printed to $pdf"
sleep 1
[ -n "$pictures" ] && cp "$pdf" "$pictures/trend-print.pdf"
pages=$(pdftext pages "$pdf")
say "printed $(stat -c %s "$pdf") bytes, $pages pages"
[ "$pages" = 1 ] || fail "the print has $pages pages instead of 1"
# Bold text comes in each of its runs twice; runs are joined as they come, spaces left out.
pdftext text "$pdf" | /usr/bin/python3 -c '
import re, sys
lines = [re.sub(r"\s+", "", line) for line in sys.stdin.read().splitlines()]
text = "".join(line[:len(line) // 2] if len(line) % 2 == 0 and line[:len(line) // 2] * 2 == line
               else line for line in lines)
wanted = ["右目24-2閾値検査の経過", "変化の可能性があります",
          "感度が続けて下がっている点があります。眼科の受診をお勧めします。"] + sys.argv[1:]
missing = [w for w in wanted if w not in text]
slope = re.search(r"年\(95%信頼区間-?\d+\.\d\d〜-?\d+\.\d\d", text)
print("the printed page holds", "everything looked for" if not missing and slope else
      "not: " + ", ".join(missing + ([] if slope else ["the slope interval"])))
sys.exit(0 if not missing and slope else 1)
' $(cd "$history" && ls -- *.ovfx.json) || fail "the printed page lacks what the window shows"

"$xdrive" close 結果の比較
"$xdrive" gone 結果の比較 10 || fail "the comparison window stays"
"$xdrive" close 履歴
"$xdrive" gone 履歴 10 || fail "the history window stays"
"$xdrive" close Pomerand
for _ in $(seq 1 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "the program did not end after its window was closed"
wait "$app"
status=$?
say "the program ended with status $status"
[ "$status" -eq 0 ] || fail "exit status $status"
say "passed"
exit 0
