#!/usr/bin/env bash
# Peak resident memory of the widget extension's work for one widget: `countbloom timeline` and
# `countbloom render` of a small widget against the local sample API, measured with /usr/bin/time.
# The phone's limit for a widget extension is 30 MB.   usage: bench/extension/memory.sh [BUILD]
set -euo pipefail
build="${1:-build}"
bin="$(cd "$build/bin" && pwd)"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (scripts/install-deps installs it)" >&2; exit 1; }

# shellcheck source=../sample-api.sh
source "$(dirname "$0")/../sample-api.sh" countbloom-memory

channel="$("$bin/seed-store" UCFBmANGxCWPEhjRhvqcitqB)"
widget="$("$bin/countbloom" place --kind SubscriberCount --family systemSmall)"
"$bin/countbloom" configure "$widget" --channel "$channel" >/dev/null

peak() { # label, command...
    local label="$1"
    shift
    /usr/bin/time -f "%M" -o "$home/peak" "$@" >/dev/null
    local kib
    kib="$(tail -n 1 "$home/peak")"
    awk -v label="$label" -v kib="$kib" 'BEGIN { printf "%-30s %6.1f MiB (%d KiB)\n", label, kib / 1024, kib }'
}
peak "countbloom timeline" "$bin/countbloom" timeline "$widget"
peak "countbloom render (scale 2)" "$bin/countbloom" render "$widget" -o "$home/small.png" --scale 2
echo "limit on the phone: 30 MB"
