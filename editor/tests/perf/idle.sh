#!/usr/bin/env bash
# A timed run: the editor idle on a new map (animation off) on a private X server for <seconds> (default 30); prints
# the CPU time it used as a share of one core. Usage: idle.sh <Tessaly> [seconds]
set -euo pipefail

program=$(realpath "$1")
seconds=${2:-30}
harness=$(cd "$(dirname "$0")/../../../testing/e2e" && pwd)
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
export XDG_CONFIG_HOME=$work/config

GDK_BACKEND=x11 "$program" > "$work/program.log" 2>&1 &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --pid "$pid" > /dev/null || { echo "no window appeared" >&2; exit 1; }
sleep 3 # start-up done

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; } # user + system, in clock ticks
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
awk -v t=$((after - before)) -v hz="$hz" -v a="$start" -v b="$end" -v rss="$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")" \
    'BEGIN { printf "idle: %.2f s CPU in %.1f s = %.2f%% of one core; resident %d KiB\n", t / hz, b - a, 100 * t / hz / (b - a), rss }'
