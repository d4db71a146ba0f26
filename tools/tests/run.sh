#!/usr/bin/env bash
# tools/run's arguments, with a cmake on PATH that only logs what it is asked and programs that only tell where they
# started, so nothing is built:
#   tools/run sample FOLDER refuses a FOLDER without TslSmpl.tsl or MrlSmpl.mrl, naming what is missing, before it
#   configures or builds anything; names that differ only in case are accepted (the viewer finds them); the viewer
#   starts in FOLDER (relative to the caller's folder; sample/data by default) after only it was built; the editor
#   starts in the caller's folder after only it and its help were built.
set -euo pipefail
root=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$work/bin" "$work/builds/main/sample" "$work/builds/main/editor" "$work/caller"
cat > "$work/bin/cmake" << EOF
#!/usr/bin/env bash
echo "\$*" >> "$work/cmake.log"
EOF
for program in sample/TslSmpl editor/Tessaly; do
    cat > "$work/builds/main/$program" << EOF
#!/usr/bin/env bash
echo "$program \$PWD" > "$work/started"
EOF
done
chmod +x "$work/bin/cmake" "$work/builds/main/sample/TslSmpl" "$work/builds/main/editor/Tessaly"

# run <args...>: tools/run from the caller's folder; its status in $status, its messages in $work/err.
run() {
    rm -f "$work/cmake.log" "$work/started"
    status=0
    (cd "$work/caller" && PATH=$work/bin:$PATH TSL_BUILD_DIR=$work/builds "$root/tools/run" "$@") \
        > /dev/null 2> "$work/err" || status=$?
}

# Refused folders: <files in it, comma-separated>|<what the message must say>
while IFS='|' read -r files expect; do
    folder=$work/caller/$RANDOM$RANDOM
    mkdir -p "$folder"
    for f in ${files//,/ }; do touch "$folder/$f"; done
    run sample "$folder"
    ((status != 0)) || fail "[$files] the folder was accepted"
    grep -qF -- "$expect" "$work/err" || fail "[$files] the message does not say '$expect': $(cat "$work/err")"
    grep -qF "reads the map TslSmpl.tsl and the character MrlSmpl.mrl from the folder it starts in" "$work/err" ||
        fail "[$files] the message does not say what the viewer reads: $(cat "$work/err")"
    [[ ! -e $work/cmake.log && ! -e $work/started ]] || fail "[$files] something was built or started"
done << 'EOF'
|has no TslSmpl.tsl and MrlSmpl.mrl.
TslSmpl.tsl|has no MrlSmpl.mrl.
MrlSmpl.mrl,TslSmpl.tsl.bak|has no TslSmpl.tsl.
EOF

run sample "$work/caller/none"
((status != 0)) || fail "a missing folder was accepted"
grep -qF "no folder $work/caller/none" "$work/err" || fail "a missing folder: $(cat "$work/err")"
[[ ! -e $work/cmake.log && ! -e $work/started ]] || fail "a missing folder: something was built or started"

# A relative folder, with names as another system's case wrote them.
mkdir -p "$work/caller/my map"
touch "$work/caller/my map/tslsmpl.TSL" "$work/caller/my map/MRLSMPL.mrl"
run sample "my map"
((status == 0)) || fail "the folder with tslsmpl.TSL and MRLSMPL.mrl was refused: $(cat "$work/err")"
[[ $(cat "$work/started") == "sample/TslSmpl $work/caller/my map" ]] || fail "started: $(cat "$work/started")"
grep -qx -- "--build $work/builds/main -j [0-9]* --target TslSmpl" "$work/cmake.log" ||
    fail "the viewer's build: $(cat "$work/cmake.log")"

run sample
((status == 0)) || fail "the sample data was refused: $(cat "$work/err")"
[[ $(cat "$work/started") == "sample/TslSmpl $root/sample/data" ]] || fail "started: $(cat "$work/started")"

run
((status == 0)) || fail "the editor did not start: $(cat "$work/err")"
[[ $(cat "$work/started") == "editor/Tessaly $work/caller" ]] || fail "started: $(cat "$work/started")"
grep -qx -- "--build $work/builds/main -j [0-9]* --target Tessaly TessalyHelp" "$work/cmake.log" ||
    fail "the editor's build: $(cat "$work/cmake.log")"

run sample "$work/caller" extra
((status == 2)) || fail "a third argument was not refused"
grep -qF "usage: tools/run" "$work/err" || fail "no usage for a third argument: $(cat "$work/err")"
echo "ok: tools/run refuses folders without the viewer's files by name, builds only what it starts, starts it there"
