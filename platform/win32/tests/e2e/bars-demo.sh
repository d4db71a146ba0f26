#!/usr/bin/env bash
# End-to-end run of menus, the toolbar, the status bar and the open chooser through the GTK backend on a private X
# server (testing/e2e/private-x):  bars-demo.sh <BarsDemo>
# The window shows its Japanese menu bar above an exact 480 x 320 client area, the toolbar's strip images and four
# status parts with their texts; a menu item chosen with the mouse and keys delivers its command and F1 in a menu
# asks for help on the item; F10 and Alt alone open the first menu once the program has seen them; a toolbar button,
# its tool tip and a right click reach the program; the open chooser
# returns the typed (Japanese) path in CP932; a window destroyed by another X client comes back when the program
# refuses to close and goes when it agrees.
set -euo pipefail

program=$1

harness=$(cd "$(dirname "$0")/../../../../testing/e2e" && pwd)
if [[ -z ${TSL_PRIVATE_X:-} ]]; then
    exec "$harness/private-x" 1024x768 "$0" "$@"
fi

work=$(mktemp -d)
pid=
fail() {
    echo "FAIL: $*" >&2
    [[ -f $work/events.txt ]] && sed 's/^/events: /' "$work/events.txt" | iconv -f CP932 -t UTF-8 >&2
    [[ -f $work/program.log ]] && sed 's/^/program: /' "$work/program.log" >&2
    exit 1
}
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
source "$harness/input.sh"
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data # the chooser's recent files stay here

GDK_BACKEND=x11 "$program" > program.log 2>&1 &
pid=$!

# wait_event <line>: waits until the program has logged the line (UTF-8 here, CP932 in the file)
wait_event() {
    local want
    want=$(printf '%s' "$1" | iconv -f UTF-8 -t CP932)
    for _ in $(seq 300); do # a busy machine may take seconds to open a chooser
        [[ -f events.txt ]] && grep -qxF -- "$want" events.txt && return 0
        sleep 0.1
    done
    fail "the program never logged '$1'"
}
# wait_events <line> <count>: waits until the program has logged the line that many times
wait_events() {
    local want
    want=$(printf '%s' "$1" | iconv -f UTF-8 -t CP932)
    for _ in $(seq 300); do
        [[ -f events.txt && $(grep -cxF -- "$want" events.txt) -ge $2 ]] && return 0
        sleep 0.1
    done
    fail "the program logged '$1' fewer than $2 times"
}
# window_named <title>: the id of the program's visible window with that title (xdotool cannot search for
# Japanese names), once there is one
window_named() {
    for _ in $(seq 200); do
        for w in $(xdotool search --onlyvisible --pid "$pid" 2> /dev/null); do
            [[ $(xdotool getwindowname "$w" 2> /dev/null) == "$1" ]] && echo "$w" && return 0
        done
        sleep 0.1
    done
    return 1
}
# pixel <x> <y>: "r,g,b" of the screen
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

wid=$(window_named "メニュー試験") || fail "no window appeared"
for _ in $(seq 100); do [[ -f layout.txt ]] && break; sleep 0.1; done
[[ -f layout.txt ]] || fail "the program wrote no layout"
read -r _ _ _ tw th < <(grep '^toolbar' layout.txt)
read -r _ _ sy sw sh < <(grep '^status' layout.txt)
eval "$(xdotool getwindowgeometry --shell "$wid")" # X, Y, WIDTH, HEIGHT: the menu bar and the client area
menu=$((HEIGHT - 320))
[[ $WIDTH == 480 && $menu -gt 10 && $menu -lt 60 ]] || fail "window is ${WIDTH}x$HEIGHT: no menu bar above 480 x 320"
[[ $tw == 480 && $th == 26 && $sw == 480 && $sh -gt 12 ]] || fail "bars are ${tw}x$th and ${sw}x$sh"
top=$((Y + menu)) # the client area's top on the screen

# The toolbar shows its strip: image 0 is red inside a face-grey border, image 1 (third button) green.
for _ in $(seq 50); do [[ $(pixel $((X + 11)) $((top + 13))) == 255,0,0 ]] && break; sleep 0.1; done
[[ $(pixel $((X + 11)) $((top + 13))) == 255,0,0 ]] || fail "the first toolbar button shows no red image"
[[ $(pixel $((X + 31 + 11)) $((top + 13))) == 0,255,0 ]] || fail "the third toolbar button shows no green image"
# Four status parts, each with its text: more than the frame's colours in each.
import -window root shot.png
for part in 0 1 2 3; do
    colours=$(convert shot.png -crop "100x$((sh - 6))+$((X + part * 120 + 8))+$((top + sy + 3))" +repage -format %k info:)
    [[ $colours -ge 3 ]] || fail "status part $part shows no text ($colours colours)"
done

timeout 10 xdotool windowfocus --sync "$wid"
# (--sync waits for the pointer to move: it leaves first, as it may be on the menu already)
open_file_menu() { xdotool mousemove --sync $((X + 400)) $((top + 200)) mousemove --sync $((X + 20)) $((Y + menu / 2)) click 1; }

# ファイル > 新規 with the mouse and keys, then F1 on 開く in the open menu, then F1 in the window.
open_file_menu
xdotool key --delay 80 Down Return
wait_event "command 40001"
open_file_menu
xdotool key --delay 80 Down Down F1
wait_event "help menu 40002"
xdotool mousemove --sync $((X + 240)) $((top + 150))
xdotool key F1
wait_event "help window"

# F10, then Alt alone: the program sees the key, then the first menu opens with 新規 selected, which Return chooses.
xdotool key F10
wait_event "syskey 121"
xdotool key Return
wait_events "command 40001" 2
xdotool key alt
wait_event "syskey 18"
xdotool key Return
wait_events "command 40001" 3

# The toolbar: a tool tip asked on resting, a press, and right clicks on both bars.
xdotool mousemove --sync $((X + 54 + 11)) $((top + 13))
xdotool mousemove --sync $((X + 54 + 12)) $((top + 14))
wait_event "tip 8"
xdotool mousemove --sync $((X + 11)) $((top + 13)) click 1
wait_event "command 40001 toolbar"
xdotool mousemove --sync $((X + 300)) $((top + 13)) click 3
wait_event "context toolbar"
xdotool mousemove --sync $((X + 200)) $((top + sy + sh / 2)) click 3
wait_event "context status"

# ファイル > 開く: the chooser takes a typed Japanese path, which comes back in CP932.
mkdir -p "$work/地図"
echo TSL1 > "$work/地図/試験.tsl"
open_file_menu
xdotool key --delay 80 Down Down Return
wait_event "command 40002"
chooser=$(window_named "Tessalyファイル読込") || fail "no chooser"
timeout 10 xdotool windowfocus --sync "$chooser"
xdotool key ctrl+l
paste_text "$work/地図/試験.tsl"
accept_chooser "$chooser"
wait_event "open $work/地図/試験.tsl"

# Another X client destroys the window: the program refuses the close, so it comes back; the second time it goes.
xdotool windowclose "$wid"
wait_event "close refused"
again=$(window_named "メニュー試験") || fail "the window did not come back"
[[ $again != "$wid" ]] || fail "the destroyed window is still listed"
xdotool windowclose "$again"
wait_event "close"
for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
status=0
wait "$pid" || status=$?
pid=
[[ $status == 0 ]] || fail "the program ended with $status"
echo "ok: menu bar, toolbar and status bar shown through GTK; menu, F1, toolbar, tool tip, right clicks, open chooser and an outside close reached the program"
