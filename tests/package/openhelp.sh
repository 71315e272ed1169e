#!/usr/bin/env bash
# Starts the program of an unpacked package on the current X server, checks that its window
# belongs to the desktop entry, opens Help with the keyboard and checks the address handed to
# xdg-open, then closes the main window; the program must end with status 0.
# Arguments: the unpacked /usr folder, the window closer of the start-up test, the application id.
set -u
prefix=$1
closer=$2
app_id=$3

fail() {
    echo "FAIL: $*" >&2
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    exit 1
}

# A stand-in for the desktop's opener that writes down what it was asked to open.
stub=$(mktemp -d)
trap 'rm -rf "$stub"' EXIT
cat >"$stub/xdg-open" <<EOF_STUB
#!/bin/sh
printf '%s\n' "\$*" >>"$stub/opened"
EOF_STUB
chmod +x "$stub/xdg-open"

PATH="$stub:$PATH" "$prefix/bin/pomerand" &
pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pomerand$' | head -n 1)
[ -n "$window" ] || fail "no main window titled Pomerand"
echo "main window: $window"
# The start-up notice opens beside it.
timeout 30 xdotool search --sync --onlyvisible --name '^お願い$' >/dev/null ||
    fail "no start-up notice"

# Desktops on X11 match the window to its entry by the window's class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$app_id.desktop")
[ -n "$wm_class" ] || fail "the desktop entry names no window class"
xdotool search --class "^$wm_class\$" | grep -qx "$window" ||
    fail "the main window's class is not $wm_class"

# ヘルプ(H) in the menu bar opens a menu window of the same class; then its item ヘルプ(H).
windows() { xdotool search --onlyvisible --class "^$wm_class\$" | wc -l; }
before=$(windows)
xdotool windowfocus --sync "$window" || fail "could not focus the main window"
xdotool key --clearmodifiers alt+h
for _ in $(seq 1 100); do
    [ "$(windows)" -gt "$before" ] && break
    sleep 0.1
done
[ "$(windows)" -gt "$before" ] || fail "alt+h opened no menu"
xdotool key --clearmodifiers h
for _ in $(seq 1 100); do
    [ -s "$stub/opened" ] && break
    sleep 0.1
done
expected="file://$prefix/share/pomerand/pomerand-manual.html"
[ -s "$stub/opened" ] || fail "Help opened nothing (a message box instead?)"
opened=$(cat "$stub/opened")
echo "Help opened: $opened"
[ "$opened" = "$expected" ] || fail "Help opened $opened, not $expected"

"$closer" Pomerand 30 || fail "could not close the main window"
for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        echo "pomerand exited with status $status"
        exit "$status"
    fi
    sleep 0.1
done
fail "pomerand did not end after its window was closed"
