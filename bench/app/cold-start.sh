#!/usr/bin/env bash
# Cold start of the app: `tallyfern --headless` from exec to the Home tab showing ten stored
# channels refreshed from the local sample API, with its peak resident memory (/usr/bin/time), as
# the median of RUNS starts.   usage: bench/app/cold-start.sh [BUILD] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-5}"
bin="$(cd "$build/bin" && pwd)"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (scripts/install-deps installs it)" >&2; exit 1; }

# shellcheck source=../sample-api.sh
source "$(dirname "$0")/../sample-api.sh" tallyfern-start

"$bin/seed-store" UCFBmANGxCWPEhjRhvqcitqB UCTHYXvprq3H6Hy3CA0q_VFr UCQEZRqLbgxWKzJxMrkN8EU2 \
    UC97qZ8N-nNnGZsTr32bZwKo UCM_XOhazHoWJL0pq_Pkw_5F UCDntw7QGhicD3IfitnAZIYL UCLFExFWerrkYLM2ma-AP-8s \
    UCZNhwN-d5qB1ZJrLs-D8RtS UCKMl4bPq57CuuFgvDh4D9x2 UCatG_Yx-fEANvSUYmw9zFWk >/dev/null
# The list shows once it has been refreshed (a spinner until then).
printf 'await "Pebble & Pine" 60\n' >"$home/home.script"

for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$home/run" "$bin/tallyfern" --headless --script "$home/home.script" >/dev/null
    tail -n 1 "$home/run" >>"$home/runs"
done
median() { sort -n | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }
seconds="$(cut -d' ' -f1 "$home/runs" | median)"
kib="$(cut -d' ' -f2 "$home/runs" | median)"
awk -v s="$seconds" -v kib="$kib" -v runs="$runs" 'BEGIN {
    printf "cold start to the Home tab with 10 channels: %.0f ms (median of %d)\n", s * 1000, runs
    printf "peak resident memory: %.1f MiB (median)\n", kib / 1024
}'
