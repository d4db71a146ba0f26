#!/usr/bin/env bash
# The editor on a private X server (testing/e2e/private-x), worked with xdotool:
#   type-ahead.sh <Tessaly> <CloseRequest> <sample data folder> [<rounds>]
#       a copy of the sample map opened through File > 開く; F5 and F6 typed with no gap between them, <rounds>
#       times (100 by default): each time the header dialog alone comes up, and its close box (asked as a window
#       manager does) cancels it. The map saved afterwards (上書き保存) equals the sample map byte for byte.
set -euo pipefail

harness=$(cd "$(dirname "$0")/../../../testing/e2e" && pwd)
if [[ -z ${TSL_PRIVATE_X:-} ]]; then
    exec "$harness/private-x" 1024x768 "$0" "$@"
fi

editor=$(realpath "$1")
close_request=$(realpath "$2")
data=$(realpath "$3")
rounds=${4:-100}
title="Tessaly Version 2.01"
header="編集：ヘッダ"
dialogs=("$header" "編集：テクスチャー" "編集：メッシュ" "編集：キャラクタ" "編集：ブロック")
work=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && kill "$pid" 2> /dev/null; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/failure.png" 2> /dev/null || true
    [[ -f $work/program.log ]] && sed 's/^/program: /' "$work/program.log" >&2
    keep=${TMPDIR:-/tmp}/tessaly-e2e-type-ahead
    mkdir -p "$keep"
    cp "$work"/*.png "$keep"/ 2> /dev/null && echo "screenshot kept in $keep" >&2
    exit 1
}

# The editing dialogs the program shows now: "<id> <caption>" each.
shown_dialogs() {
    local w name d
    for w in $(xdotool search --onlyvisible --pid "$pid" 2> /dev/null); do
        name=$(xdotool getwindowname "$w" 2> /dev/null) || continue
        for d in "${dialogs[@]}"; do [[ $name == "$d" ]] && echo "$w $name"; done
    done
    return 0
}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data GSETTINGS_BACKEND=memory
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$work/map"
cp -r "$data"/. "$work/map/"
file=$work/map/TslSmpl.tsl
cp "$file" "$work/original.tsl"
(cd "$work/map" && GDK_BACKEND=x11 exec "$editor") > "$work/program.log" 2>&1 &
pid=$!

source "$(dirname "$0")/drive.sh"
main=$(window_named "$title [新規]") || fail "the editor did not show '$title [新規]'"
eval "$(xdotool getwindowgeometry --shell --prefix M_ "$main")"
menu Down Down Return # ファイル > 開く
choose "Tessalyファイル読込" "$file"
main_title "$file"

start=$SECONDS
for round in $(seq "$rounds"); do
    focus "$main"
    xdotool key --delay 0 F5 F6
    dialog=$(window_named "$header") || fail "round $round: the header dialog did not come up"
    "$close_request" "$dialog" || fail "round $round: the close request could not be sent"
    # Another dialog over the header one would keep it open: its modal loop runs inside the header's.
    gone "$dialog" 100 || fail "round $round: the header dialog stayed open; shown: $(shown_dialogs | tr '\n' ' ')"
    others=$(shown_dialogs)
    [[ -z $others ]] || fail "round $round: after the header dialog, these came up: $others"
done
elapsed=$((SECONDS - start))

file_written "$file" menu Down Down Down Return # ファイル > 上書き保存
cmp "$work/original.tsl" "$file" > "$work/cmp.txt" 2>&1 ||
    fail "the map saved after the dialogs differs from the sample map: $(cat "$work/cmp.txt")"
echo "ok: F5 F6 with no gap, $rounds times in $elapsed s: the header dialog alone came up each time; the map saved"
echo "    afterwards equals the sample map byte for byte"
