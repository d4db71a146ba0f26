#!/usr/bin/env bash
# End-to-end runs of the editor on a private X server (testing/e2e/private-x), worked with xdotool only:
#   build-map.sh build <Tessaly> <DialogLayout> <MapDump> <TslSmpl> <sample data folder>
#       from New: a texture (F6) and a mesh (F7) registered in their dialogs, the map made 4 x 4 in the header (F5),
#       a floor quad and the mesh registered in the block dialog (F9), the block copied (Ctrl+C) and a range filled
#       with it (Field clear start and end, answered Yes), Save As into a temporary folder under the viewer's map
#       name. The map library reads back the sizes, tables and blocks; the sample viewer started in that folder, with
#       the sample character beside the map, draws the grass floor and the brick meshes.
#   build-map.sh usercode <Tessaly> <DialogLayout> <MapDump>
#       a map saved with a user code typed in the header; after New, Open asks for the code: a wrong one is refused
#       and keeps the new map, the right one opens the file.
# DialogLayout tells where each dialog's controls are (xdotool cannot see GTK widgets): clicks land at those
# rectangles inside the dialog window found by its caption.
set -euo pipefail

mode=$1
editor=$(realpath "$2")
layout_tool=$(realpath "$3")
dump_tool=$(realpath "$4")
title="Tessaly Version 2.01"

harness=$(cd "$(dirname "$0")/../../../testing/e2e" && pwd)
if [[ -z ${TSL_PRIVATE_X:-} ]]; then
    exec "$harness/private-x" 1280x1024 "$0" "$@"
fi

work=$(mktemp -d)
keep=${TMPDIR:-/tmp}/tessaly-e2e-$mode
pid=
viewer=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2> /dev/null || true
    [[ -n $viewer ]] && kill "$viewer" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# Settings, recent files and the choosers' history stay in the temporary folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data GSETTINGS_BACKEND=memory
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$work/map"

fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/failure.png" 2> /dev/null || true
    for log in "$work"/*.log; do [[ -f $log ]] && tail -n 30 "$log" | sed "s/^/$(basename "$log" .log): /" >&2; done
    mkdir -p "$keep"
    cp "$work"/*.png "$work"/*.log "$work"/*.txt "$keep"/ 2> /dev/null || true
    echo "screenshots, logs and the controls' layout kept in $keep" >&2
    exit 1
}

# ---- Windows and controls ----

source "$(dirname "$0")/drive.sh"

"$layout_tool" > "$work/layout.txt" 2> "$work/layout.log" || fail "DialogLayout failed"

# dialog <caption> <template>: the open dialog with that caption; its controls are then named by id
dialog() {
    dlg=$(window_named "$1") || fail "the dialog '$1' did not open"
    template=$2
    eval "$(xdotool getwindowgeometry --shell --prefix D_ "$dlg")" # D_X, D_Y: the client area on the screen
    focus "$dlg"
}
# click <id> [dx dy]: clicks a control of the open dialog, at its middle or at an offset from its top left corner
click() {
    local x y w h
    read -r x y w h < <(awk -v t="$template" -v id="$1" '$1 == t && $2 == id { print $3, $4, $5, $6 }' "$work/layout.txt")
    [[ -n $x ]] || fail "$template has no control $1"
    xdotool mousemove --sync $((D_X + x + ${2:-$((w / 2))})) $((D_Y + y + ${3:-$((h / 2))})) click 1
}
# enter <id> <text>: replaces the text of an edit, and checks that it shows the text
enter() {
    click "$1"
    type_text "$2"
}
# confirm <id>: presses the dialog's confirm button and waits for the dialog to close
confirm() {
    click "$1"
    gone "$dlg" || fail "$template stayed open after its confirm button"
}

# ---- The editor ----

start_editor() {
    (cd "$work/map" && GDK_BACKEND=x11 exec "$editor") > "$work/editor.log" 2>&1 &
    pid=$!
    main=$(window_named "$title [新規]") || fail "the editor did not show '$title [新規]'"
    eval "$(xdotool getwindowgeometry --shell --prefix M_ "$main")"
}
# save_as <path>: File > 名前を付けて保存 of a map never saved (上書き保存 is grayed, so keys skip it) into path; waits
# for the file
save_as() {
    rm -f "$1"
    menu Down Down Down Return
    choose "Tessalyファイル保存" "$1"
    for _ in $(seq 200); do [[ -f $1 ]] && break; sleep 0.1; done
    [[ -f $1 ]] || fail "Save As wrote no $1"
}
quit_editor() {
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    pid=
}

# ---- The user code ----

if [[ $mode == usercode ]]; then
    file=$work/map/locked.tsl
    start_editor
    main_key F5
    dialog "編集：ヘッダ" IDD_EDIT_HEAD
    enter 1108 "Key42"
    confirm 1122
    save_as "$file"
    main_title "$file"
    [[ $("$dump_tool" "$file") == "load -3" ]] || fail "the map opens without its code"
    "$dump_tool" "$file" "Key42" | grep -qx "usercode Key42" || fail "the map does not hold its code"

    menu Down Return # ファイル > 新規, which asks first while the map has a file
    answer "新規作成" Return # はい
    main_title "新規"

    # A wrong code: refused with a message; the new map stays.
    menu Down Down Return # ファイル > 開く
    choose "Tessalyファイル読込" "$file"
    dialog "ファイル読込" IDD_USERCODE
    enter 1006 "Key41"
    click 1
    answer "開く" Return # "ユーザ識別コードに誤りがあります。"
    main_title "新規"

    # The right code opens the file.
    menu Down Down Return
    choose "Tessalyファイル読込" "$file"
    dialog "ファイル読込" IDD_USERCODE
    enter 1006 "Key42"
    click 1
    main_title "$file"
    quit_editor
    echo "ok: a map saved with a user code opened only with that code"
    exit 0
fi

# ---- The map built from New ----

viewer_program=$(realpath "$5")
data=$(realpath "$6")
cp "$data/texture/grass.bmp" "$data/mesh/wall.x" "$data/mesh/brick.bmp" "$work/map/"
start_editor

# The texture and the mesh, typed as names in the map's folder; the mesh a third of a block wide.
main_key F6
dialog "編集：テクスチャー" IDD_EDIT_TEXTURE
enter 1126 "grass.bmp"
click 1132
confirm 1137
main_key F7
dialog "編集：メッシュ" IDD_EDIT_MESH
enter 1141 "wall.x"
for id in 1143 1144 1158; do enter "$id" "30"; done
click 1151
confirm 1156

# A 4 x 4 grid.
main_key F5
dialog "編集：ヘッダ" IDD_EDIT_HEAD
enter 1007 4
enter 1009 4
confirm 1122

# The cursor block: the floor quad of the texture kind's template, then the mesh kind's (its list's second item).
main_key F9
dialog "編集：ブロック" IDD_EDIT_BLOCK
click 1178
click 1018 8 6
xdotool key Down
click 1178
confirm 1001

# The block copied, and the range from it to the far corner filled with the copy. In the map move mode (M) an arrow
# with Shift moves the cursor one block: Right along +X, Up along +Z.
main_key ctrl+c
menu Right Right Right Right Down Down Right Down Return # エフェクト > フィールドクリア > 開始位置
main_key m shift+Right shift+Right shift+Right shift+Up shift+Up shift+Up
menu Right Right Right Right Down Down Right Down Down Return # > 終了位置(クリア)
answer "エフェクト：フィールドクリア（範囲指定）" Return # はい

save_as "$work/map/TslSmpl.tsl"
main_title "$work/map/TslSmpl.tsl"
quit_editor

# ---- The saved map, read by the map library ----
"$dump_tool" "$work/map/TslSmpl.tsl" > "$work/dump.txt" || fail "the map library cannot read the map: $(cat "$work/dump.txt")"
expected="size 4 4 100
usercode 
texture 0 .\\grass.bmp
mesh 0 .\\wall.x"
for row in 0 1 2 3; do
    for col in 0 1 2 3; do expected+=$'\n'"block $col $row T0 M0"; done
done
[[ $(cat "$work/dump.txt") == "$expected" ]] ||
    fail "the saved map holds:"$'\n'"$(cat "$work/dump.txt")"$'\n'"expected:"$'\n'"$expected"

# ---- The viewer draws it ----
cp "$data/MrlSmpl.mrl" "$work/map/"
cp -r "$data/chara" "$work/map/"
(cd "$work/map" && GDK_BACKEND=x11 exec "$viewer_program") > "$work/viewer.log" 2>&1 &
viewer=$!
vwid=$(window_named "Tslサンプル Ver1.00" "$viewer") || fail "the viewer showed no window"
eval "$(xdotool getwindowgeometry --shell --prefix V_ "$vwid")"

# colours <png>: "<grass> <brick> <samples>": samples of the client area (every 4th pixel, leaving out the player in
# its middle) whose colour is the grass texture's green or the brick texture's red-brown.
colours() {
    convert "$1" -crop "${V_WIDTH}x$V_HEIGHT+$V_X+$V_Y" +repage -sample 25% -depth 8 txt:- |
        awk -v w=$((V_WIDTH / 4)) -v h=$((V_HEIGHT / 4)) -F '[,:() ]+' '
            NR > 1 {
                x = $1; y = $2; r = $3; g = $4; b = $5
                if (x > w * 3 / 8 && x < w * 5 / 8 && y > h / 4 && y < h * 3 / 4) next
                n++
                if (g > r + 25 && g > b + 40) grass++
                else if (r > g + 30 && r > b + 40) brick++
            }
            END { print grass + 0, brick + 0, n + 0 }'
}
drawn=
for _ in $(seq 60); do
    import -window root "$work/viewer.png"
    read -r grass brick samples < <(colours "$work/viewer.png")
    if ((grass * 25 > samples && brick * 125 > samples)); then drawn=1; break; fi
    sleep 0.25
done
[[ -n $drawn ]] || fail "the viewer does not show the floor and the meshes: $grass grass and $brick brick samples of $samples"
focus "$vwid"
xdotool key Escape
for _ in $(seq 100); do kill -0 "$viewer" 2> /dev/null || break; sleep 0.1; done
status=0
wait "$viewer" || status=$?
viewer=
[[ $status == 0 ]] || fail "the viewer ended with $status"
echo "ok: a 4 x 4 map built from New in the dialogs and saved; the viewer draws it ($grass grass, $brick brick samples of $samples)"
