#!/usr/bin/env bash
# Reading WARC archives, once per figure, printed as one table: orvane index
# against zcat on the same file, its peak memory; opening an indexed archive
# with its contents page, and the memory after browsing it; the page cycle
# on an archive's page against the same page from a local server. The
# archives are generated once and kept (bench-warc/ in the build folder).
# Build first:
#   cmake --build build -j2 --target orvane warc_generate warc_open_bench orvane_bench_cycle
# Environment: BUILD_DIR (default build), SIZES (MiB of the archives, default
# "100 1024"), CYCLE_SIZE (the archive the page cycle reads, default the
# largest), RUNS (page cycles per side, 20), BROWSE (pages browsed, 200),
# KEEP_LOGS=1 keeps the programs' output.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
read -r -a sizes <<<"${SIZES:-100 1024}"
runs=${RUNS:-20}
browse=${BROWSE:-200}
smallest=$(printf '%s\n' "${sizes[@]}" | sort -n | head -n 1)
largest=$(printf '%s\n' "${sizes[@]}" | sort -n | tail -n 1)
cycle_size=${CYCLE_SIZE:-$largest}
app=$build/src/orvane
gen=$build/bench/warc_generate
opener=$build/bench/warc_open_bench
cycle=$build/bench/orvane_bench_cycle
for exe in "$app" "$gen" "$opener" "$cycle"; do
  [ -x "$exe" ] || { echo "missing $exe: build it first (see bench/README.md)" >&2; exit 1; }
done
# Peak memory of a child as the kernel counts it (GNU time, Debian package "time").
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time: apt-get install time" >&2; exit 1; }

export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_CHROMIUM_FLAGS=${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

data=$build/bench-warc
mkdir -p "$data"
logs=$(mktemp -d)
cleanup() { [ "${KEEP_LOGS:-}" = 1 ] && echo "logs kept in $logs" >&2 || rm -rf "$logs"; }
trap cleanup EXIT
step() { echo "[$(date +%T)] $*" >&2; }
seconds_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }'; }
result() { # file name -> median of a RESULT line
  awk -v n="$2" '$1 == "RESULT" && $2 == n { print $3 }' "$1"
}
rows=$logs/rows
: >"$rows"
row() { # name|value|goal|detail; goal: ">= X", "<= X", "<= Xx NAME" (ratio to NAME's value) or "-"
  echo "$1|$2|$3|$4" >>"$rows"
}

for size in "${sizes[@]}"; do
  archive=$data/archive-$size.warc.gz
  if [ ! -s "$archive" ]; then
    step "generating $archive ($size MiB)"
    t0=$EPOCHREALTIME
    "$gen" "$archive" "$size" >"$logs/gen-$size" || { echo "warc_generate failed" >&2; exit 1; }
    row "generate_${size}MB_s" "$(seconds_since "$t0")" - "$(cut -d: -f2- "$logs/gen-$size")"
  fi
  # Both read the file from the page cache.
  cat "$archive" >/dev/null
  step "zcat, $size MiB"
  t0=$EPOCHREALTIME
  zcat "$archive" >/dev/null
  zcat_s=$(seconds_since "$t0")
  step "orvane index, $size MiB"
  rm -f "$archive.cdxj"
  t0=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$logs/index-$size.rss" "$app" index "$archive" >"$logs/index-$size" 2>"$logs/index-$size.err" \
    || echo "orvane index failed: $(tr '\r' '\n' <"$logs/index-$size.err" | tail -n 2)" >&2
  index_s=$(seconds_since "$t0")
  ratio=$(awk -v z="$zcat_s" -v i="$index_s" 'BEGIN { if (i > 0) printf "%.2f", z / i }')
  row "index_vs_zcat_${size}MB" "$ratio" ">= 0.8" "zcat $zcat_s s, index $index_s s; $(cut -d: -f2- "$logs/index-$size")"
  goal=-
  [ "$size" != "$smallest" ] && goal="<= 1.2x index_peak_rss_${smallest}MB_MiB"
  row "index_peak_rss_${size}MB_MiB" "$(awk '{ v = $1 } END { printf "%.1f", v / 1024 }' "$logs/index-$size.rss")" "$goal" ""

  step "open and browse $browse pages, $size MiB"
  "$opener" "$archive" --pages="$browse" >"$logs/open-$size" 2>"$logs/open-$size.err" \
    || echo "warc_open_bench failed: $(tail -n 3 "$logs/open-$size.err")" >&2
  row "open_contents_${size}MB_s" "$(awk -v x="$(result "$logs/open-$size" open_contents_ms)" 'BEGIN { if (x != "") printf "%.3f", x / 1000 }')" "<= 0.3" \
    "open $(result "$logs/open-$size" open_ms) ms, contents page $(result "$logs/open-$size" contents_ms) ms"
  goal=-
  [ "$size" != "$smallest" ] && goal="<= 1.2x browsed_peak_rss_${smallest}MB_MiB"
  row "browsed_peak_rss_${size}MB_MiB" "$(result "$logs/open-$size" peak_rss_mib)" "$goal" \
    "after $browse pages (page median $(result "$logs/open-$size" page_ms) ms, failed: $(grep -h '^FAILURES' "$logs/open-$size" | cut -d' ' -f3-)); of it anonymous $(result "$logs/open-$size" rss_anon_mib), archive mapped $(result "$logs/open-$size" rss_archive_mib), index mapped $(result "$logs/open-$size" rss_index_mib) MiB"
done

archive=$data/archive-$cycle_size.warc.gz
step "page cycle, archive of $cycle_size MiB against the local server ($runs cycles per side)"
"$cycle" --warc="$archive" --runs="$runs" --trace >"$logs/cycle" 2>"$logs/cycle.err" \
  || echo "orvane_bench_cycle --warc failed: $(tail -n 3 "$logs/cycle.err")" >&2
spread() { awk -v n="$2" '$1 == "RESULT" && $2 == n { printf "%s [%s %s]", $3, $4, $5 }' "$1"; }
row "cycle_warc_minus_live_ms" "$(result "$logs/cycle" cycle_warc_minus_live)" "<= 20" \
  "archive $(spread "$logs/cycle" cycle_warc), live $(spread "$logs/cycle" cycle_live); $(grep -h '^FAILURES' "$logs/cycle" | cut -d' ' -f2- | paste -sd, -)"

echo
echo "reading WARC archives ($(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-32s %-9s %-40s %s\n' figure value goal verdict
while IFS='|' read -r name value goal detail; do
  verdict=""
  case $goal in
    -) ;;
    *x\ *)
      factor=${goal#<= }; factor=${factor%%x *}
      ref=$(awk -F'|' -v n="${goal##* }" '$1 == n { print $2 }' "$rows")
      verdict=$(awk -v v="$value" -v r="$ref" -v f="$factor" 'BEGIN { if (v == "" || r == "" || r <= 0) print "-"; else printf "%.2fx %s", v / r, (v <= f * r) ? "met" : "MISSED" }') ;;
    ">= "*) verdict=$(awk -v v="$value" -v g="${goal#>= }" 'BEGIN { print (v != "" && v >= g) ? "met" : "MISSED" }') ;;
    "<= "*) verdict=$(awk -v v="$value" -v g="${goal#<= }" 'BEGIN { print (v != "" && v <= g) ? "met" : "MISSED" }') ;;
  esac
  printf '%-32s %-9s %-40s %s\n' "$name" "${value:--}" "$goal" "$verdict"
  [ -n "$detail" ] && printf '    %s\n' "$detail"
done <"$rows"
grep -h '^TRACE' "$logs/cycle" || true
grep -h '^PAGE' "$logs/cycle" || true
