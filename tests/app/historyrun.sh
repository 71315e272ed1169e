#!/usr/bin/env bash
# Three screening tests of the real program under openbox, taken from outside through the X
# server (xdrive.c), then the program quit and started again and its history used:
#
#   1. The smallest grid (8 columns) and the shortest interval (1 s) are chosen in the tool
#      bar; three tests are started with 開始, both guidance steps answered with Enter, and
#      the test area clicked now and then, differently in each test. The first two run to
#      their end; the third is stopped with 停止 after a few seconds. Each report window is
#      looked at page by page (Page Down) and closed. The kept files must be three, each of
#      8 by 6 marks at 1 s, the third alone marked as stopped.
#   2. The main window is closed; the program must end with status 0. It is started again,
#      the start-up notice answered with Enter, and 履歴(&H)... opened from the ファイル menu.
#   3. The second row (the second test: newest first) is chosen and 表示 pressed: the report
#      window must show, pixel for pixel and page for page, what it showed at the end of the
#      second test, and differ from the other two. The first row must show the third test's
#      report (newest first). Then all three rows are chosen and 比較 pressed: the window
#      titled 結果の比較 must appear.
#
# The program's data and settings go to a temporary home, never the user's own. Run from the
# build folder (CTest runs it so, as historyrun_openbox):
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" ../tests/app/historyrun.sh \
#       src/pomerand tests/app/xdrive [FOLDER-FOR-PICTURES]
#
# With a folder given (or named in HISTORYRUN_PICTURES, for a run through CTest), the screen
# pictures that tell the story are left there as PNG files (history-*.png; history-failure.png
# when a step fails). Takes about two and a half minutes. Needs /usr/bin/python3 (ppmtool.py).
#
# Exit status 0 when every check above holds, 1 when one fails (the step is named).
set -u
program=$1
xdrive=$2
pictures=${3:-${HISTORYRUN_PICTURES:-}}
prefix=history
name=historyrun
. "$(dirname "$0")/xrun.sh"

openbox >"$scratch/wm.log" 2>&1 &
pids+=($!)
"$xdrive" wait Openbox 20 >/dev/null || fail "no window manager"

app=
start_program() {
    "$program" >>"$scratch/program.log" 2>&1 &
    app=$!
    pids+=("$app")
    read -r main_x main_y main_width main_height < <("$xdrive" wait Pomerand 30) ||
        fail "no main window"
    say "main window inside ${main_width}x${main_height}+${main_x}+${main_y}"
    sleep 1
}

# Picks the first item of the tool bar's box whose middle lies at X (from the window's
# inside): the box opens its list on a click, Home goes to the first item, Enter takes it.
first_item_of_box() {
    "$xdrive" click $((main_x + $1)) $((main_y + 40))
    sleep 0.5
    "$xdrive" key Home Return
    sleep 0.3
}

# Looks at the report window page by page: pictures NAME-0.ppm, NAME-1.ppm, ... of its
# inside, the text scrolled down a page between them; PAGES pages, 4 unless told.
look_at_report() {
    "$xdrive" wait レポート 10 >/dev/null || fail "no report window"
    sleep 1
    "$xdrive" focus レポート
    "$xdrive" shot レポート "$scratch/$1-0.ppm" || fail "no picture of the report"
    for page in $(seq 1 $((${2:-4} - 1))); do
        "$xdrive" key Next
        sleep 0.4
        "$xdrive" shot レポート "$scratch/$1-$page.ppm" || fail "no picture of the report"
    done
}

# One test: CLICK-EVERY seconds between clicks on the test area (0: none), STOP-AFTER
# seconds before 停止 (0: run to the end).
take_test() {
    local name=$1 every=$2 stop_after=$3
    say "$name: start"
    "$xdrive" focus Pomerand
    "$xdrive" click $((main_x + 35)) $((main_y + 40))
    for step in 手順１ 手順２; do
        "$xdrive" wait "$step" 10 >/dev/null || fail "no guidance window titled $step"
        "$xdrive" focus "$step"
        "$xdrive" key Return
        "$xdrive" gone "$step" 5 || fail "guidance window $step stays"
    done
    local begin now stopped=0
    begin=$(date +%s)
    # Clicks the lower left of the test area, where the report window never comes.
    while [ "$("$xdrive" count レポート)" = 0 ]; do
        now=$(date +%s)
        [ $((now - begin)) -gt 150 ] && fail "$name: the test does not end"
        if [ "$stop_after" -gt 0 ] && [ $((now - begin)) -ge "$stop_after" ]; then
            # Once only: the button starts a new test once this one has stopped.
            if [ "$stopped" = 0 ]; then
                say "$name: stop"
                "$xdrive" click $((main_x + 35)) $((main_y + 40))
                stopped=1
            fi
            sleep 0.5
            continue
        fi
        if [ "$every" -gt 0 ]; then
            "$xdrive" click $((main_x + 100 + RANDOM % 200)) $((main_y + main_height - 150))
            sleep "$every.$((RANDOM % 10))"
        else
            sleep 0.5
        fi
    done
    say "$name: report after $(($(date +%s) - begin)) s"
    look_at_report "$name"
    "$xdrive" root "$scratch/$name-screen.ppm" && keep "$scratch/$name-screen.ppm" "history-$name-end"
    "$xdrive" close レポート
    "$xdrive" gone レポート 10 || fail "the report window stays"
    sleep 1
}

# --- Three tests -------------------------------------------------------------------------
start_program
first_item_of_box 265 # 横分割: 8
first_item_of_box 468 # 間隔(秒): 1
"$xdrive" root "$scratch/boxes.ppm" && keep "$scratch/boxes.ppm" history-boxes
take_test test1 1 0
take_test test2 3 0
take_test test3 2 8

kept=$(find "$history" -name '*.ovfx.json' 2>/dev/null | wc -l)
say "kept in $history: $kept files"
ls -l "$history"
[ "$kept" -eq 3 ] || fail "$kept files kept instead of 3"
# Each was taken on the grid and at the interval chosen; the third alone was stopped.
/usr/bin/python3 - "$history" <<'CHECK' || fail "the kept tests are not the ones taken"
import json, pathlib, sys
def find(node, key):
    if isinstance(node, dict):
        if key in node:
            return node[key]
        node = list(node.values())
    if isinstance(node, list):
        for child in node:
            found = find(child, key)
            if found is not None:
                return found
    return None
ok = True
for number, path in enumerate(sorted(pathlib.Path(sys.argv[1]).glob("*.ovfx.json")), 1):
    record = json.loads(path.read_text(encoding="utf-8"))
    seen = [find(record, key) for key in ("gridColumns", "gridRows", "intervalMs", "stopped")]
    print(path.name, "columns, rows, interval, stopped:", *seen)
    ok = ok and seen == [8, 6, 1000, number == 3]
sys.exit(0 if ok else 1)
CHECK

# --- Quit and start again ------------------------------------------------------------------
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

start_program
"$xdrive" wait お願い 10 >/dev/null && "$xdrive" focus お願い && "$xdrive" key Return
"$xdrive" gone お願い 5 || fail "the start-up notice stays"
"$xdrive" focus Pomerand
"$xdrive" key alt+f h
read -r list_x list_y _ _ < <("$xdrive" wait 履歴 10) || fail "no history window"
sleep 1
"$xdrive" shot 履歴 "$scratch/list.ppm" && keep "$scratch/list.ppm" history-list

# --- 表示 of the second test -----------------------------------------------------------------
# The first row lies below the column heads; Down goes to the second.
"$xdrive" click $((list_x + 80)) $((list_y + 72))
"$xdrive" key Down
sleep 0.5
"$xdrive" shot 履歴 "$scratch/list-second.ppm" && keep "$scratch/list-second.ppm" history-list-second
"$xdrive" key alt+v
look_at_report shown
"$xdrive" root "$scratch/shown-screen.ppm" && keep "$scratch/shown-screen.ppm" history-shown
ok=1
for page in 0 1 2 3; do
    keep "$scratch/test2-$page.ppm" "history-test2-report-$page"
    keep "$scratch/shown-$page.ppm" "history-shown-report-$page"
    echo -n "report page $page: "
    ppmtool same "$scratch/test2-$page.ppm" "$scratch/shown-$page.ppm" || ok=0
done
# The other tests' reports differ from the second's: the comparison sees a difference.
for other in test1 test3; do
    echo -n "$other's report against the shown one: "
    ppmtool same "$scratch/$other-0.ppm" "$scratch/shown-0.ppm" && ok=0
done
"$xdrive" close レポート
"$xdrive" gone レポート 10 || fail "the report window stays"
[ "$ok" -eq 1 ] || fail "表示 does not show the second test's report as it was"

# The first row is the newest: the third test, stopped.
"$xdrive" focus 履歴
"$xdrive" click $((list_x + 80)) $((list_y + 72))
sleep 0.5
"$xdrive" key alt+v
look_at_report newest 1
echo -n "the first row's report against the third test's: "
ppmtool same "$scratch/test3-0.ppm" "$scratch/newest-0.ppm" ||
    fail "the first row is not the newest test"
"$xdrive" close レポート
"$xdrive" gone レポート 10 || fail "the report window stays"

# --- 比較 of all three -----------------------------------------------------------------------
"$xdrive" focus 履歴
"$xdrive" click $((list_x + 80)) $((list_y + 72))
"$xdrive" key ctrl+a
sleep 0.5
"$xdrive" key alt+c
"$xdrive" wait 結果の比較 20 >/dev/null || fail "no comparison window"
sleep 1
"$xdrive" root "$scratch/compare.ppm" && keep "$scratch/compare.ppm" history-compare
"$xdrive" close 結果の比較
"$xdrive" gone 結果の比較 10 || fail "the comparison window stays"
"$xdrive" close 履歴
"$xdrive" gone 履歴 10 || fail "the history window stays"
"$xdrive" close Pomerand
for _ in $(seq 1 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
wait "$app"
status=$?
say "the program ended again with status $status"
[ "$status" -eq 0 ] || fail "exit status $status"
say "passed"
exit 0
