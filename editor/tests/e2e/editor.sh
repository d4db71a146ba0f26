#!/usr/bin/env bash
# End-to-end runs of the editor on a private X server (testing/e2e/private-x):
#   editor.sh show <repository> <build folder> <CloseRequest>
#       tools/run (with TSL_BUILD_DIR=<build folder>) shows the main window "Tessaly Version 2.01 [新規]": a client
#       area of 800 x 600 under the menu bar, with the menu captions, the toolbar's pictures, the status bar and the
#       axes of the edit cursor; closing the window as a window manager does ends the program with 0
#   editor.sh edit <Tessaly> <sample data folder>
#       a copy of the sample map opened through File > 開く: a mouse drag turns the camera (the picture changes),
#       Position > マップ移動 changes the status bar's texts, and the arrow keys then move the cursor (the texts
#       change again)
#   editor.sh files <Tessaly> <MapDump> <sample data folder>
#       a copy of the sample map opened through File > 開く and saved with 名前を付けて保存 into another folder equals
#       the source byte for byte; after File > 終了 and a new start with the same settings, the File menu's first
#       recent entry opens the saved map. On it, in the map move mode, the cursor block cut (Del) and saved
#       (上書き保存) is empty as the map library reads the file, every other block as before; Undo (Ctrl+Z) and another
#       save give the original blocks again.
#   editor.sh no-display <Tessaly>
#       without a display the program says so and ends with a non-zero status
set -euo pipefail

mode=$1
title="Tessaly Version 2.01 [新規]"

fail() {
    echo "FAIL: $*" >&2
    [[ -n ${work:-} && -n ${DISPLAY:-} ]] && import -window root "$work/failure.png" 2> /dev/null || true
    [[ -f ${work:-}/program.log ]] && sed 's/^/program: /' "$work/program.log" >&2
    if [[ -n ${work:-} ]] && compgen -G "$work/*.png" > /dev/null; then
        keep=${TMPDIR:-/tmp}/tessaly-e2e-$mode
        mkdir -p "$keep"
        cp "$work"/*.png "$keep"/
        cp "$work"/*.txt "$keep"/ 2> /dev/null || true
        echo "screenshots and map dumps kept in $keep" >&2
    fi
    exit 1
}

if [[ $mode == no-display ]]; then
    err=$(mktemp)
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$2" 2> "$err" > /dev/null || status=$?
    message=$(cat "$err")
    rm -f "$err"
    [[ $status != 0 ]] || fail "the editor ended with 0 without a display"
    [[ $message == *"no graphical display"* ]] || fail "no clear message: $message"
    echo "ok: without a display the editor ends with $status and says: $message"
    exit 0
fi

harness=$(cd "$(dirname "$0")/../../../testing/e2e" && pwd)
if [[ -z ${TSL_PRIVATE_X:-} ]]; then
    exec "$harness/private-x" 1024x768 "$0" "$@"
fi

if [[ $mode == files ]]; then
    editor=$(realpath "$2")
    dump_tool=$(realpath "$3")
    data=$(realpath "$4")
    title="Tessaly Version 2.01"
    work=$(mktemp -d)
    pid=
    trap '[[ -n $pid ]] && kill "$pid" 2> /dev/null; rm -rf "$work"' EXIT
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data GSETTINGS_BACKEND=memory
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$work/map" "$work/saved"
    cp -r "$data"/. "$work/map/"
    # The map names its assets relative to its folder: the other folder holds them too, but not the map.
    cp -r "$data"/. "$work/saved/"
    rm "$work/saved/TslSmpl.tsl"
    source "$(dirname "$0")/drive.sh"
    start_editor() {
        (cd "$work/map" && GDK_BACKEND=x11 exec "$editor") >> "$work/program.log" 2>&1 &
        pid=$!
        main=$(window_named "$title [新規]") || fail "the editor did not show '$title [新規]'"
        eval "$(xdotool getwindowgeometry --shell --prefix M_ "$main")"
    }
    source_map=$work/map/TslSmpl.tsl
    saved=$work/saved/TslSmpl.tsl
    "$dump_tool" "$source_map" > "$work/original.txt" || fail "the map library cannot read the sample map"

    # Open, then Save As into another folder: the same bytes.
    start_editor
    menu Down Down Return # ファイル > 開く
    choose "Tessalyファイル読込" "$source_map"
    main_title "$source_map"
    menu Down Down Down Down Return # ファイル > 名前を付けて保存 (上書き保存 is enabled after an Open)
    choose "Tessalyファイル保存" "$saved"
    main_title "$saved"
    cmp "$source_map" "$saved" > "$work/cmp.txt" 2>&1 || fail "the saved map differs from the source: $(cat "$work/cmp.txt")"

    # File > 終了 (the menu's last item), answered Yes since the map has a file; the editor ends with 0.
    menu Up Return
    answer "閉じる" Return
    for _ in $(seq 200); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2> /dev/null && fail "the editor did not end after ファイル > 終了"
    status=0
    wait "$pid" || status=$?
    pid=
    [[ $status == 0 ]] || fail "the editor ended with $status"

    # A new start: the recent list's first entry (File's fifth item; 上書き保存 is grayed on a new map, so keys skip
    # it) is the saved map.
    start_editor
    menu Down Down Down Down Return
    main_title "$saved"

    # The cursor to block (2, 2), which holds objects: in the map move mode Shift with an arrow steps one block; the
    # cursor first goes to the corner (0, 0), where the map's edge stops it.
    block="block 2 2 "
    grep -q "^$block" "$work/original.txt" || fail "the sample map's block (2, 2) holds no objects"
    main_key m
    main_key $(printf 'shift+Left shift+Down %.0s' $(seq 20)) shift+Right shift+Right shift+Up shift+Up
    main_key Delete # 切り取り
    file_written "$saved" menu Down Down Down Return # ファイル > 上書き保存
    "$dump_tool" "$saved" > "$work/cut.txt" || fail "the map library cannot read the map saved after the cut"
    grep -v "^$block" "$work/original.txt" > "$work/expected-cut.txt"
    diff "$work/expected-cut.txt" "$work/cut.txt" > "$work/cut-diff.txt" ||
        fail "after the cut the saved map is not the original without $block:"$'\n'"$(cat "$work/cut-diff.txt")"

    main_key ctrl+z
    file_written "$saved" menu Down Down Down Return
    "$dump_tool" "$saved" > "$work/undone.txt" || fail "the map library cannot read the map saved after the undo"
    diff "$work/original.txt" "$work/undone.txt" > "$work/undo-diff.txt" ||
        fail "after the undo the saved map is not the original:"$'\n'"$(cat "$work/undo-diff.txt")"
    echo "ok: Save As wrote the sample map byte for byte; after a restart its recent entry opened it; a cut block was"
    echo "    saved empty and the undo brought it back, as the map library reads the file"
    exit 0
fi

if [[ $mode == edit ]]; then
    editor=$(realpath "$2")
    work=$(mktemp -d)
    pid=
    trap '[[ -n $pid ]] && kill "$pid" 2> /dev/null; rm -rf "$work"' EXIT
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data GSETTINGS_BACKEND=memory
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$work/map"
    cp -r "$3"/. "$work/map/"
    (cd "$work/map" && GDK_BACKEND=x11 exec "$editor") > "$work/program.log" 2>&1 &
    pid=$!

    source "$(dirname "$0")/drive.sh"
    main=$(window_named "$title") || fail "the editor did not show '$title'"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    M_X=$X M_Y=$Y title="Tessaly Version 2.01"
    menu_height=$((HEIGHT - 600))
    shoot() { import -window root "$work/$1.png"; }
    # differs <a> <b> <w>x<h>+<x>+<y> <pixels>: more than that many pixels differ in the window region
    differs() {
        local n
        n=$(compare -metric AE -crop "$(region "$3" "$4" "$5" "$6")" "$work/$1.png" "$work/$2.png" null: 2>&1 || true)
        n=${n%% *}
        ((${n%.*} > $7))
    }
    region() { echo "${1}x${2}+$((X + $3))+$((Y + $4))"; }
    # until_differs <before> <name> <w> <h> <x> <y> <pixels>: screenshots until the region differs from before
    until_differs() {
        for _ in $(seq 40); do
            shoot "$2"
            differs "$1" "$2" "$3" "$4" "$5" "$6" "$7" && return 0
            sleep 0.25
        done
        return 1
    }
    # settled <name> <pixels> <w> <h> <x> <y>: screenshots until for a second none differs from the one before in
    # more than that many pixels of the region; the last is <name>
    settled() {
        local still=0
        shoot "$1"
        for _ in $(seq 80); do
            sleep 0.25
            shoot "$1.next"
            if differs "$1" "$1.next" "$3" "$4" "$5" "$6" "$2"; then still=0; else ((++still)); fi
            mv "$work/$1.next.png" "$work/$1.png"
            ((still < 4)) || return 0
        done
        return 1
    }
    status_bar() { echo 660 18 0 $((HEIGHT - 20)); }
    view() { echo 800 480 0 $((menu_height + 40)); }
    blink=2000 # pixels the edit cursor's blink may change in the view

    file=$work/map/TslSmpl.tsl
    shoot new
    menu Down Down Return # ファイル > 開く
    choose "Tessalyファイル読込" "$file"
    main_title "$file"
    until_differs new drawn $(view) 20000 || fail "the sample map is not drawn"
    settled opened $blink $(view) || fail "the picture of the sample map does not come to rest"

    # A drag in focus-move mode turns the camera: much of the picture changes (the cursor's blink changes little).
    focus "$main"
    xdotool mousemove --sync $((X + 400)) $((Y + menu_height + 300)) mousedown 1
    for dx in 20 40 60 80 100 120; do xdotool mousemove --sync $((X + 400 + dx)) $((Y + menu_height + 300)); sleep 0.05; done
    xdotool mouseup 1
    until_differs opened dragged $(view) 20000 || fail "the drag did not turn the camera"

    settled before-mode 0 $(status_bar) || fail "the status bar does not come to rest after the drag"
    menu Right Right Right Down Down Return # ポジション > マップ移動
    until_differs before-mode map-move $(status_bar) 50 || fail "the edit mode's status texts did not show"

    settled before-keys 0 $(status_bar) || fail "the status bar does not come to rest after マップ移動"
    focus "$main"
    xdotool key --delay 100 shift+Right shift+Up
    until_differs before-keys moved $(status_bar) 50 || fail "the arrow keys did not move the cursor"
    echo "ok: the sample map opened; the drag turned the camera, マップ移動 and the arrow keys changed the status bar"
    exit 0
fi

root=$(realpath "$2")
builds=$(realpath "$3")
close_request=$(realpath "$4")
work=$(mktemp -d)
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config   # settings of this run only

(cd "$work" && GDK_BACKEND=x11 TSL_BUILD_DIR=$builds exec "$root/tools/run") > "$work/program.log" 2>&1 &
pid=$!

# tools/run ends by running the editor in its own process.
wid=$(timeout 120 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || fail "no window appeared"
[[ $(xdotool getwindowname "$wid") == "$title" ]] || fail "title is '$(xdotool getwindowname "$wid")'"
eval "$(xdotool getwindowgeometry --shell "$wid")"   # X, Y, WIDTH, HEIGHT: the menu bar above the client area
[[ $WIDTH == 800 ]] || fail "the window is $WIDTH wide, not 800"
menu=$((HEIGHT - 600))
((menu > 10)) || fail "no menu bar above the 600 pixel client area (window height $HEIGHT)"

# count <shot> <w>x<h>+<x>+<y> <colour>: pixels of that colour (#RRGGBB) in the region of the window.
count() {
    local n
    n=$(convert "$1" -crop "$2" +repage -depth 8 -format %c histogram:info:- | grep -i " $3 " |
        sed -E 's/^ *([0-9]+):.*/\1/' | head -n 1)
    echo "${n:-0}"
}
region() {   # region <w> <h> <x> <y>: in window coordinates
    echo "${1}x${2}+$((X + $3))+$((Y + $4))"
}

# The frame comes from the render thread: take screenshots until the axes show.
shown=
for _ in $(seq 100); do
    import -window root "$work/shot.png"
    if (($(count "$work/shot.png" "$(region 800 500 0 $((menu + 40)))" "#00C8C8") > 200)); then shown=1; break; fi
    sleep 0.2
done
[[ -n $shown ]] || fail "the axes of the edit cursor are not shown"
shot=$work/shot.png

# The menu bar's captions are dark text on a light bar.
dark=$(convert "$shot" -crop "$(region 400 "$menu" 0 0)" +repage -colorspace gray -threshold 40% -format "%[fx:int(w*h*(1-mean))]" info:)
((dark > 100)) || fail "the menu bar shows no captions ($dark dark pixels)"
# The toolbar's pictures: the close button's red cross and the save button's navy, on the button face.
toolbar=$(region 800 26 0 "$menu")
(($(count "$shot" "$toolbar" "#FF0000") > 20)) || fail "the toolbar shows no red cross"
(($(count "$shot" "$toolbar" "#000080") > 50)) || fail "the toolbar shows no navy picture"
# The status bar along the bottom: light, unlike the black view above it.
status=$(convert "$shot" -crop "$(region 700 12 0 $((HEIGHT - 14)))" +repage -colorspace gray -format "%[fx:mean]" info:)
awk -v m="$status" 'BEGIN { exit !(m > 0.6) }' || fail "no status bar at the bottom (mean $status)"
view=$(convert "$shot" -crop "$(region 200 100 600 $((menu + 440)))" +repage -colorspace gray -format "%[fx:mean]" info:)
awk -v m="$view" 'BEGIN { exit !(m < 0.05) }' || fail "the view is not the black background (mean $view)"

# The window manager's close button: a WM_DELETE_WINDOW request (no window manager runs here).
"$close_request" "$wid" || fail "the close request could not be sent"
for _ in $(seq 100); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2> /dev/null && fail "the editor did not end when its window was closed"
status=0
wait "$pid" || status=$?
pid=
[[ $status == 0 ]] || fail "the editor ended with $status"
echo "ok: tools/run showed the editor with its menu bar, toolbar, status bar and axes; closing it ended it with 0"
