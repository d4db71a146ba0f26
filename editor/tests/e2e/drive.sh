# Shared steps of the editor's end-to-end scripts, sourced by them. xdotool works the windows. The script sets harness
# (testing/e2e), pid (the program whose windows are searched), main (the main window), M_X and M_Y (its client area on
# the screen), title ("Tessaly Version 2.01") and a fail function.

source "$harness/input.sh"

# window_named <title> [<pid>]: the id of the program's visible window with that title, once there is one
# (xdotool cannot search for Japanese names).
window_named() {
    local owner=${2:-$pid}
    for _ in $(seq 200); do
        for w in $(xdotool search --onlyvisible --pid "$owner" 2> /dev/null); do
            [[ $(xdotool getwindowname "$w" 2> /dev/null) == "$1" ]] && echo "$w" && return 0
        done
        sleep 0.1
    done
    return 1
}
focus() { timeout 10 xdotool windowfocus --sync "$1" 2> /dev/null || fail "window $1 did not take the focus"; }

# main_key <keys...>: keys to the main window
main_key() {
    focus "$main"
    xdotool key --delay 80 "$@"
}
# menu <keys...>: opens ファイル with the mouse, then walks the menus with keys (Right moves to the next menu)
menu() {
    focus "$main"
    xdotool mousemove --sync $((M_X + 400)) $((M_Y + 300)) mousemove --sync $((M_X + 20)) $((M_Y + 10)) click 1
    xdotool key --delay 100 "$@"
}
# main_title <third>: waits until the main window's title is "Tessaly Version 2.01 [<third>]"
main_title() {
    for _ in $(seq 200); do
        [[ $(xdotool getwindowname "$main" 2> /dev/null) == "$title [$1]" ]] && return 0
        sleep 0.1
    done
    fail "the title is '$(xdotool getwindowname "$main")', not '$title [$1]'"
}
# answer <caption> <keys...>: a message box of the editor with that caption comes up; the keys answer it and it goes
answer() {
    local box
    box=$(window_named "$1") || fail "no message box '$1' came up"
    shift
    import -window root "$work/box-$box.png"
    focus "$box"
    xdotool key "$@"
    gone "$box" || fail "the message box stayed open"
}
# choose <title> <path>: the editor's file chooser with that title comes up; the path is put into it (the open
# chooser's location box, the save chooser's name box) whole, read back and accepted
choose() {
    local chooser
    chooser=$(window_named "$1") || fail "no file chooser '$1' came up"
    focus "$chooser"
    [[ $1 == *保存 ]] || xdotool key ctrl+l
    paste_text "$2"
    accept_chooser "$chooser"
}
# file_written <path> <command...>: runs the command, then waits until the file's modification time changed
file_written() {
    local path=$1 before
    shift
    before=$(stat -c "%i %y" "$path" 2> /dev/null || echo none)
    "$@"
    for _ in $(seq 200); do
        [[ $(stat -c "%i %y" "$path" 2> /dev/null || echo none) != "$before" ]] && return 0
        sleep 0.1
    done
    fail "$path was not written"
}
