#!/usr/bin/env bash
# End-to-end run of a dialog through the GTK backend on a private X server (testing/e2e/private-x):
#   dialog-demo.sh <DialogDemo> <CaptionMatch>
# The label "ユーザ識別コード" must look as Pango and cairo draw it in IPAGothic at the dialog font's size; then the
# user types into both edits (the digits-only one refusing letters), ticks a box and picks a list item with xdotool,
# asks for help on a check box with F1, presses Esc (which this dialog ignores) and presses 確定: the model must hold
# what was done. Meanwhile the main window's timer keeps firing and a click on
# the main window reaches nothing.
set -euo pipefail

program=$1
match=$2

harness=$(cd "$(dirname "$0")/../../../../testing/e2e" && pwd)
if [[ -z ${TSL_PRIVATE_X:-} ]]; then
    exec "$harness/private-x" 1024x768 "$0" "$@"
fi

work=$(mktemp -d)
pid=
fail() {
    echo "FAIL: $*" >&2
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

GDK_BACKEND=x11 "$program" > program.log 2>&1 &
pid=$!

for _ in $(seq 100); do [[ -f layout.txt ]] && break; sleep 0.1; done
[[ -f layout.txt ]] || fail "the program wrote no layout"
wid= main=
for _ in $(seq 100); do # the windows are mapped a moment after the program shows them
    for w in $(xdotool search --onlyvisible --pid "$pid" 2> /dev/null); do
        case $(xdotool getwindowname "$w") in
        ダイアログ試験) wid=$w ;;
        試験本体) main=$w ;;
        esac
    done
    [[ -n $wid && -n $main ]] && break
    sleep 0.1
done
[[ -n $wid && -n $main ]] || fail "the dialog and its main window are not both shown"
eval "$(xdotool getwindowgeometry --shell "$wid")" # X, Y: the client area's origin on the screen

# rect <id>: "x y w h" of a control in client pixels
rect() { awk -v id="$1" '$1 == id { print $2, $3, $4, $5 }' layout.txt; }
# click <id> [dx dy]: clicks a control, at its middle or at an offset from its top left corner
click() {
    read -r x y w h <<< "$(rect "$1")"
    local px=$((X + x + ${2:-$((w / 2))})) py=$((Y + y + ${3:-$((h / 2))}))
    xdotool mousemove --sync "$px" "$py" click 1
}

# The first label (id -1) against the same text drawn by the test.
read -r lx ly lw lh <<< "$(rect -1)"
matched=
for _ in $(seq 50); do
    import -window root shot.png
    convert shot.png -depth 8 rgb:shot.rgb
    if "$match" shot.rgb 1024 768 $((X + lx)) $((Y + ly)) "$lw" "$lh" "ユーザ識別コード" "IPAGothic 10" 6 > match.txt; then
        matched=1
        break
    fi
    sleep 0.2
done
if [[ -z $matched ]]; then
    keep=${TMPDIR:-/tmp}/dialog-demo.png
    cp shot.png "$keep"
    fail "the caption does not match the text drawn in IPAGothic: $(cat match.txt) (screenshot: $keep)"
fi
echo "caption: $(cat match.txt)"

timeout 10 xdotool windowactivate --sync "$wid" 2> /dev/null || timeout 10 xdotool windowfocus --sync "$wid"
click 100
type_text "abc表"
click 101
type_text "1a2b34" "1234" # the letters refused
click 103
click 102 8 6
xdotool key --delay 50 Down
read -r x y w h <<< "$(rect 104)"
xdotool mousemove --sync $((X + x + w / 2)) $((Y + y + h / 2)) key F1 # help on the control under the pointer
xdotool key Escape                                                    # ignored by the dialog: it stays open
eval "$(xdotool getwindowgeometry --shell --prefix MAIN_ "$main")"
xdotool mousemove --sync $((MAIN_X + 10)) $((MAIN_Y + 10)) click 1 # the owner is shut out
click 1 # X delivers the events in order: the pick is in before 確定

for _ in $(seq 100); do [[ -f state.txt ]] && break; sleep 0.1; done
[[ -f state.txt ]] || fail "確定 did not reach the program"
expected=$'code=abc表\nblock=1234\nlist=1\nshow=1\nenable=0\nhelp=104\ncancels=1'
actual=$(head -n 7 state.txt)
[[ $actual == "$expected" ]] || fail "the model holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"
grep -q '^selchanges=[1-9]' state.txt || fail "no LBN_SELCHANGE reached the dialog: $(cat state.txt)"
grep -q '^ticks=[1-9]' state.txt || fail "the main window's timer stood still: $(cat state.txt)"
grep -q '^mainclicks=0$' state.txt || fail "a click reached the main window: $(cat state.txt)"
for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
status=0
wait "$pid" || status=$?
pid=
[[ $status == 0 ]] || fail "the program ended with $status"
echo "ok: typed, ticked and picked through GTK; the model holds them: $(tr '\n' ' ' < state.txt)"
