#!/usr/bin/env bash
# End-to-end run of the GTK backend on a private X server (testing/e2e/private-x):
#   pattern-window.sh show <program> <scale>   the window shows the pattern at its place, pixel for pixel, also at
#                                               GDK scale <scale>; Esc ends the program with 0
#   pattern-window.sh no-display <program>     without a display the program ends with 1 and says why
set -euo pipefail

mode=$1
program=$2

fail() {
    echo "FAIL: $*" >&2
    [[ -f "${work:-}/program.log" ]] && sed 's/^/program: /' "$work/program.log" >&2
    exit 1
}

if [[ $mode == no-display ]]; then
    err=$(mktemp)
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" 2> "$err" || status=$?
    message=$(cat "$err")
    rm -f "$err"
    [[ $status == 1 ]] || fail "the program ended with $status without a display"
    [[ $message == *"no graphical display"* ]] || fail "no clear message: $message"
    echo "ok: without a display the program ends with 1 and says: $message"
    exit 0
fi

scale=$3
harness=$(cd "$(dirname "$0")/../../../../testing/e2e" && pwd)
if [[ -z ${TSL_PRIVATE_X:-} ]]; then
    exec "$harness/private-x" 1024x768 "$0" "$@"
fi

work=$(mktemp -d)
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

GDK_BACKEND=x11 GDK_SCALE=$scale "$program" > program.log 2>&1 &
pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || fail "no window appeared"
title=$(xdotool getwindowname "$wid")
[[ $title == "パターン表示" ]] || fail "title is '$title'"
eval "$(xdotool getwindowgeometry --shell "$wid")"   # X, Y, WIDTH, HEIGHT in screen pixels
[[ $WIDTH == 320 && $HEIGHT == 240 ]] || fail "window is ${WIDTH}x$HEIGHT, not 320x240"

# The pattern is presented from another thread: give it a few seconds to show up.
matched=
for _ in $(seq 50); do
    import -window root shot.png
    convert shot.png -crop "320x240+$X+$Y" +repage -depth 8 rgb:shot.rgb
    if cmp -s shot.rgb pattern.rgb; then matched=1; break; fi
    sleep 0.2
done
if [[ -z $matched ]]; then
    keep=${TMPDIR:-/tmp}/pattern-window-scale$scale.png
    cp shot.png "$keep"
    fail "the client area does not show the pattern at $X,$Y (screenshot: $keep; first differences: $(cmp -l shot.rgb pattern.rgb | head -n 3 | tr '\n' ' '))"
fi

timeout 10 xdotool windowfocus --sync "$wid" || fail "the window did not take the focus"
xdotool key Escape
for _ in $(seq 100); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2> /dev/null && fail "the program did not end after Esc"
status=0
wait "$pid" || status=$?
pid=
[[ $status == 0 ]] || fail "the program ended with $status"
echo "ok: pattern shown at $X,$Y with scale $scale; Esc ended the program"
