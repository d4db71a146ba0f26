#!/usr/bin/env bash
# End-to-end runs of the sample viewer on a private X server (testing/e2e/private-x):
#   viewer.sh walk <TslSmpl> <TslSmplData> <SampleShot>
#       the still map in a temporary folder: the floor is shown; walking right one block and up one block moves
#       the floor pattern by one cell each way; walking into the BLOCKING wall leaves the floor where it is under
#       further presses; Ctrl held while the user switches to another program and let go there is not held back in
#       the viewer (Left walks one column back); Ctrl+Left turns the view; Esc ends the program with 0
#   viewer.sh missing <TslSmpl>
#       in a folder without the sample files the map and character failures are shown as message boxes and the
#       program ends with 0 once they are answered
set -euo pipefail

mode=$1
program=$(realpath "$2")
title="Tslサンプル Ver1.00"

harness=$(cd "$(dirname "$0")/../../../testing/e2e" && pwd)
if [[ -z ${TSL_PRIVATE_X:-} ]]; then
    exec "$harness/private-x" 1024x768 "$0" "$@"
fi

work=$(mktemp -d)
keep=${TMPDIR:-/tmp}/tslsmpl-e2e-$mode
pid=
other=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2> /dev/null || true
    [[ -n $other ]] && kill "$other" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [[ -f $work/program.log ]] && sed 's/^/program: /' "$work/program.log" >&2
    if compgen -G "$work/*.png" > /dev/null; then
        mkdir -p "$keep"
        cp "$work"/*.png "$keep"/
        echo "screenshots kept in $keep" >&2
    fi
    exit 1
}

start() {   # start <folder>: runs the viewer there
    (cd "$1" && GDK_BACKEND=x11 exec "$program") > "$work/program.log" 2>&1 &
    pid=$!
}

wait_exit() {   # wait_exit <what>: the program ends within 10 s with 0
    for _ in $(seq 100); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2> /dev/null && fail "the program did not end after $1"
    local status=0
    wait "$pid" || status=$?
    pid=
    [[ $status == 0 ]] || fail "the program ended with $status after $1"
}

if [[ $mode == missing ]]; then
    mkdir "$work/empty"
    start "$work/empty"
    for box in map character; do
        # The box is the program's only window shown: the 640 x 480 main window shows only after the boxes.
        wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
            fail "no message box for the $box file"
        import -window root "$work/$box-box.png"
        [[ $(xdotool getwindowname "$wid") == "$title" ]] || fail "the $box box is titled '$(xdotool getwindowname "$wid")'"
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        [[ $WIDTH != 640 || $HEIGHT != 480 ]] || fail "the main window showed before the $box failure was told"
        timeout 10 xdotool windowfocus --sync "$wid" || fail "the $box message box did not take the focus"
        xdotool key Return
        for _ in $(seq 50); do
            xdotool search --onlyvisible --pid "$pid" 2> /dev/null | grep -qx "$wid" || break
            sleep 0.1
        done
        xdotool search --onlyvisible --pid "$pid" 2> /dev/null | grep -qx "$wid" && fail "the $box box stayed open"
    done
    wait_exit "both failures were answered"
    echo "ok: both failures were shown and the program ended with 0"
    exit 0
fi

data_tool=$(realpath "$3")
shot_tool=$(realpath "$4")
"$data_tool" still "$work/map" || fail "cannot write the still map"
start "$work/map"
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || fail "no window appeared"
[[ $(xdotool getwindowname "$wid") == "$title" ]] || fail "title is '$(xdotool getwindowname "$wid")'"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[[ $WIDTH == 640 && $HEIGHT == 480 ]] || fail "client area is ${WIDTH}x$HEIGHT, not 640x480"
region="$X $Y $WIDTH $HEIGHT"

# settle <name>: screenshots until the picture has stayed the same for a second (the player has stopped walking and
# turning); the last is <name>.
settle() {
    local still=0
    import -window root "$work/$1.png"
    for _ in $(seq 80); do
        sleep 0.25
        import -window root "$work/$1.next.png"
        if "$shot_tool" same "$work/$1.png" "$work/$1.next.png" $region > /dev/null; then
            ((++still < 4)) || { rm "$work/$1.next.png"; return 0; }
        else
            still=0
        fi
        mv "$work/$1.next.png" "$work/$1.png"
    done
    fail "the picture did not settle for $1"
}
# walked <from> <name> <columns> <rows>: screenshots until the floor has moved that far from <from> (a busy
# program may still be walking), then until the picture settles; fails when it never does
walked() {
    for _ in $(seq 80); do
        import -window root "$work/$2.png"
        "$shot_tool" shift "$work/$1.png" "$work/$2.png" $region "$3" "$4" > /dev/null && break
        sleep 0.25
    done
    settle "$2"
    "$shot_tool" shift "$work/$1.png" "$work/$2.png" $region "$3" "$4"
}

press() {   # press <count> <key>
    timeout 10 xdotool windowfocus --sync "$wid" || fail "the window did not take the focus"
    xdotool key --delay 60 --repeat "$1" "$2"
}

for _ in $(seq 40); do
    import -window root "$work/start.png"
    "$shot_tool" floor "$work/start.png" $region > /dev/null && break
    sleep 0.25
done
"$shot_tool" floor "$work/start.png" $region || fail "the floor is not shown"
settle start

press 20 Right      # 20 steps of 5: one block along +X
walked start right 1 0 || fail "walking right did not move the floor one column"

press 20 Up         # one block along +Z
walked right up 0 1 || fail "walking up did not move the floor one row"

press 30 Right      # into the wall one block further on: the last presses are blocked
settle wall
"$shot_tool" differ "$work/up.png" "$work/wall.png" $region > /dev/null || fail "walking toward the wall moved nothing"
press 10 Right
settle blocked
"$shot_tool" same "$work/wall.png" "$work/blocked.png" $region || fail "presses against the wall moved the view"

# Ctrl held while the user switches to another program and let go there: back in the viewer, Left walks.
timeout 10 xdotool windowfocus --sync "$wid" || fail "the window did not take the focus"
xdotool keydown ctrl
mkdir "$work/other"
(cd "$work/other" && GDK_BACKEND=x11 exec "$program") > /dev/null 2>&1 &
other=$!
owid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$other" | head -n 1) || fail "the other program showed nothing"
timeout 10 xdotool windowfocus --sync "$owid" || fail "the other program's window did not take the focus"
xdotool keyup ctrl
kill "$other"
wait "$other" 2> /dev/null || true
other=
press 20 Left
walked blocked back -1 0 || fail "after Ctrl went up elsewhere, Left did not walk one column"

press 15 ctrl+Left  # the camera turns 15 degrees
settle turned
"$shot_tool" differ "$work/back.png" "$work/turned.png" $region || fail "Ctrl+Left did not turn the view"
"$shot_tool" floor "$work/turned.png" $region > /dev/null || fail "the floor is not shown after turning"

timeout 10 xdotool windowfocus --sync "$wid" || fail "the window did not take the focus"
xdotool key Escape
wait_exit "Esc"
echo "ok: walked one block right and one up, stopped at the wall, walked back after Ctrl went up elsewhere, turned the camera, ended with Esc"
