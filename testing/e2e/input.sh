# Text put into the focused box of a program on the private X server (testing/e2e/private-x), file choosers accepted
# and windows waited for to go; sourced by the end-to-end scripts, which define fail.
#
# xdotool types a character the keyboard map lacks by binding it to a spare key for the press and unbinding the key
# right after: a program that reads the map a moment late finds nothing on the key, or the next character, and the
# character is lost or changed. So every such character first gets a spare key of its own, kept for the rest of the
# run, and the map no longer changes while keys are on their way. What arrived is read back before anything accepts
# it.

bound=() # the characters given keys so far, as Unicode code points
# bind_keys <text>: gives each character of text that the keyboard map lacks (all but printable ASCII) a spare key
bind_keys() {
    local code needed=() spare i expressions=()
    for code in $(printf '%s' "$1" | iconv -f UTF-8 -t UTF-32BE | od --endian=big -An -v -tu4); do
        ((code >= 0x20 && code < 0x7f)) && continue
        [[ " ${bound[*]} ${needed[*]} " == *" $code "* ]] || needed+=("$code")
    done
    ((${#needed[@]})) || return 0
    # Keycodes without symbols; 8, the lowest, is left to the server.
    mapfile -t spare < <(xmodmap -pke | sed -nE 's/^keycode +([0-9]+) = *$/\1/p' | grep -vx 8)
    ((${#spare[@]} >= ${#needed[@]})) || fail "no spare keys left for the characters of '$1'"
    for i in "${!needed[@]}"; do
        expressions+=(-e "keycode ${spare[i]} = $(printf '0x%x' $((0x01000000 + needed[i])))") # a Unicode keysym
    done
    xmodmap "${expressions[@]}" || fail "the keys for the characters of '$1' could not be bound"
    bound+=("${needed[@]}")
}

# own <selection> <text>: xclip holds the text as the selection (primary or clipboard) until another client takes it
own() {
    local deadline=$((SECONDS + 10))
    printf '%s' "$2" | xclip -selection "$1" -i > /dev/null 2>&1
    until [[ $(read_selection "$1") == "$2" ]]; do
        ((SECONDS < deadline)) || fail "xclip did not take the $1 selection"
        sleep 0.05
    done
}
# read_selection <selection>: what the selection holds, nothing when it has no owner. A request that meets the owner
# changing may never be answered: each read has a time limit.
read_selection() { timeout 3 xclip -selection "$1" -o 2> /dev/null || true; }

# box_shows <text>: selects all of the focused box until its selection reads text (15 s at the most); prints what it
# read last
box_shows() {
    local mark="(nothing selected) $RANDOM$RANDOM" seen= deadline=$((SECONDS + 15)) round
    while ((SECONDS < deadline)); do
        # The mark first, so that only the box's own selection can match. All is selected again each round: a paste
        # that lands after the selection replaces it, and the box then holds no selection.
        own primary "$mark"
        xdotool key ctrl+a
        round=$((SECONDS + 3))
        while ((SECONDS < round)); do
            seen=$(read_selection primary)
            [[ $seen == "$1" ]] && return 0
            sleep 0.05
        done
    done
    [[ $seen == "$mark" ]] && seen=
    printf '%s' "$seen"
    return 1
}

# paste_text <text>: puts text over all of the focused box's text in one paste, then reads the box back until it shows
# the text: tried three times, then the run fails with what the box showed. A box that completes what it is given
# (the file choosers' path boxes) sees the text whole, never the prefixes that typing goes through.
paste_text() {
    local seen
    for _ in 1 2 3; do
        own clipboard "$1"
        xdotool key ctrl+a ctrl+v
        seen=$(box_shows "$1") && return 0
    done
    fail "pasted '$1' into a box that shows '$seen'"
}

# type_text <text> [<shown>]: types text over all of the focused box's text, then reads the box back until it shows
# <shown> (the text itself by default): tried three times, then the run fails with what the box showed.
type_text() {
    local shown=${2-$1} seen
    bind_keys "$1"
    for _ in 1 2 3; do
        xdotool key ctrl+a
        xdotool type --delay 20 -- "$1"
        seen=$(box_shows "$shown") && return 0
    done
    fail "typed '$1' into a box that shows '$seen', not '$shown'"
}

# accept_chooser <window>: presses Return in the file chooser until the chooser goes. GTK makes the chooser's accept
# button follow its path box on a short timer: a Return that comes before it finds the button insensitive and is lost.
# Returns after the first are sent to the chooser's window itself, so none can reach a window that comes up after it.
accept_chooser() {
    local tenths
    xdotool key Return
    for tenths in 5 10 20 40 80 160; do
        gone "$1" "$tenths" && return 0
        xdotool key --window "$1" Return 2> /dev/null || true
    done
    fail "the file chooser stayed open"
}

# gone <window> [<tenths of a second>]: waits (20 s by default) until the window is no longer shown
gone() {
    for _ in $(seq "${2:-200}"); do
        xwininfo -id "$1" 2> /dev/null | grep -q "Map State: IsViewable" || return 0
        sleep 0.1
    done
    return 1
}
