#!/usr/bin/env bash
# `orvane shot --screen handset` over a folder of pages: pictures per
# second, one run of the command over all of them (goal: at least 200).
# The pages are the sample site's, copied to make a folder of many. Build
# first: cmake --build build -j2 --target orvane
# Environment: BUILD_DIR (default build), PAGES (how many, 1000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
app=$build/src/orvane
[ -x "$app" ] || { echo "missing $app: build it first" >&2; exit 1; }
pages=${PAGES:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pages" "$work/out"
samples=("$root"/data/sample/*.html)
for ((k = 0; k < pages; k++)); do
  cp "${samples[k % ${#samples[@]}]}" "$work/pages/p$k.html"
done
cp -r "$root"/data/sample/img "$work/pages/" 2>/dev/null || true
export QT_QPA_PLATFORM=offscreen
cd "$work"
t0=$EPOCHREALTIME
"$app" shot --screen handset -o "$work/out" "$work"/pages/*.html
t1=$EPOCHREALTIME
made=$(find "$work/out" -name '*.png' | wc -l)
awk -v n="$made" -v a="$t0" -v b="$t1" 'BEGIN {
  s = b - a; r = n / s
  printf "orvane shot --screen handset: %d pictures in %.2f s, %.0f per second (goal >= 200: %s)\n", n, s, r, (r >= 200) ? "met" : "MISSED"
}'
