#!/usr/bin/env bash
# orvane against a plain web view loading the same page directly: page cycle
# (5 KB and 100 KB), start-up and memory, printed as one table. Build first:
#   cmake --build build -j2 --target orvane orvane_bench_cycle plain_view
# Environment: BUILD_DIR (default build), RUNS (timed cycles per size, 50),
# STARTUPS (launches per side, 10), KEEP_LOGS=1 keeps the programs' output.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${RUNS:-50}
startups=${STARTUPS:-10}
ours=$build/bench/orvane_bench_cycle
peer=$build/bench/plain_view
app=$build/src/orvane
for exe in "$ours" "$peer" "$app"; do
  [ -x "$exe" ] || { echo "missing $exe: build it first (see bench/README.md)" >&2; exit 1; }
done
for tool in Xvfb xev stdbuf; do
  command -v "$tool" >/dev/null || { echo "missing $tool: start-up is timed on a private X display (see bench/README.md)" >&2; exit 1; }
done

# Headless, as the tests run the web engine (start-up alone runs on Xvfb).
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_CHROMIUM_FLAGS=${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

logs=$(mktemp -d)
cleanup() { [ "${KEEP_LOGS:-}" = 1 ] && echo "logs kept in $logs" >&2 || rm -rf "$logs"; }
trap cleanup EXIT

step() { echo "[$(date +%T)] $*" >&2; }

# --- page cycle: each program starts its own server on 127.0.0.1
step "page cycle, orvane ($runs runs per size)"
"$ours" --runs="$runs" --trace >"$logs/ours_cycle" 2>"$logs/ours_cycle.err" || echo "orvane_bench_cycle failed" >&2
size=$(awk '$1 == "SCREEN" { print $2 }' "$logs/ours_cycle")
size=${size:-225x225}
step "page cycle, plain view at $size"
"$peer" --size="$size" --runs="$runs" >"$logs/peer_cycle" 2>"$logs/peer_cycle.err" || echo "plain_view failed" >&2
# The second peer: the same view loading our converted page from disk, with
# its pictures and font: what drawing the converted page costs by itself.
step "page cycle, plain view on the converted pages at $size"
"$peer" --converted --size="$size" --runs="$runs" >"$logs/conv_cycle" 2>"$logs/conv_cycle.err" || echo "plain_view --converted failed" >&2

# --- start-up: separate processes on a private X display, each in a scratch
# folder and settings store. Timed from outside: from the launch to the X
# server's MapNotify of the program's first top-level window, as xev on the
# root window reports it; then the program is ended.
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$logs/display" 2>/dev/null &
xvfb=$!
for ((i = 0; i < 100; i++)); do [ -s "$logs/display" ] && break; sleep 0.05; done
[ -s "$logs/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=:$(head -n 1 "$logs/display")
exec {events}< <(exec stdbuf -oL xev -display "$display" -root -event substructure 2>/dev/null)
xev_pid=$!
cleanup_x() { kill "$xev_pid" "$xvfb" 2>/dev/null || true; }
trap 'cleanup_x; cleanup' EXIT
sleep 0.5 # xev listening before the first launch

drain() { # drops the events of earlier launches
  local line
  while read -r -t 0.3 -u "$events" line; do :; done
}
launch() { # side -> ms from launch to its window mapped
  local side=$1 scratch t0 t1="" pid line
  scratch=$(mktemp -d)
  drain
  t0=$EPOCHREALTIME
  if [ "$side" = ours ]; then
    (cd "$scratch" && XDG_CONFIG_HOME=$scratch QT_QPA_PLATFORM=xcb DISPLAY=$display exec "$app") >/dev/null 2>&1 &
  else
    (cd "$scratch" && XDG_CONFIG_HOME=$scratch QT_QPA_PLATFORM=xcb DISPLAY=$display exec "$peer" --size="$size" --show) >/dev/null 2>&1 &
  fi
  pid=$!
  while read -r -t 30 -u "$events" line; do
    if [[ $line == MapNotify* ]]; then
      t1=$EPOCHREALTIME
      break
    fi
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$scratch"
  [ -n "$t1" ] || { echo "no window mapped by $side" >&2; return 1; }
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f\n", (b - a) * 1000 }'
}
step "start-up, $startups launches per side (alternating, after one untimed launch each)"
launch ours >/dev/null
launch peer >/dev/null
: >"$logs/ours_start"
: >"$logs/peer_start"
for ((i = 0; i < startups; i++)); do
  launch ours >>"$logs/ours_start"
  launch peer >>"$logs/peer_start"
done
cleanup_x

# --- memory: 400 cycles / loads, readings after 20, 200 and 400
step "memory, orvane (400 cycles)"
"$ours" --memory >"$logs/ours_mem" 2>"$logs/ours_mem.err" || echo "orvane_bench_cycle --memory failed" >&2
step "memory, plain view (400 loads)"
"$peer" --size="$size" --memory >"$logs/peer_mem" 2>"$logs/peer_mem.err" || echo "plain_view --memory failed" >&2

# --- the table
summarise() { # file of numbers -> "median p10 p90"
  sort -g "$1" | awk '{ v[NR] = $1 }
    function pct(p,  at, lo) { at = p * (NR - 1) + 1; lo = int(at); return v[lo] + (lo < NR ? (v[lo + 1] - v[lo]) * (at - lo) : 0) }
    END { printf "%.2f %.2f %.2f\n", pct(0.5), pct(0.1), pct(0.9) }'
}
result() { # file name -> "median p10 p90"
  awk -v n="$2" '$1 == "RESULT" && $2 == n { print $3, $4, $5 }' "$1"
}

growth() { # file from to kind -> percent
  awk -v a="mem_${4}_$2" -v b="mem_${4}_$3" '$2 == a { x = $3 } $2 == b { y = $3 } END { if (x > 0) printf "%.1f", (y - x) / x * 100 }' "$1"
}
{
  echo "figure ours peer goal"
  echo "cycle_5KB_ms|$(result "$logs/ours_cycle" cycle_5KB)|$(result "$logs/peer_cycle" cycle_5KB)|1.1"
  echo "cycle_100KB_ms|$(result "$logs/ours_cycle" cycle_100KB)|$(result "$logs/peer_cycle" cycle_100KB)|1.3"
  echo "vs_converted_5KB|$(result "$logs/ours_cycle" cycle_5KB)|$(result "$logs/conv_cycle" cycle_5KB)|1.1"
  echo "vs_converted_100KB|$(result "$logs/ours_cycle" cycle_100KB)|$(result "$logs/conv_cycle" cycle_100KB)|1.1"
  echo "startup_ms|$(summarise "$logs/ours_start")|$(summarise "$logs/peer_start")|1.1"
  for key in hwm_20 rss_20 rss_200 live_20 live_200 live_400 procs_20; do
    o=$(result "$logs/ours_mem" "mem_$key" | cut -d' ' -f1)
    p=$(result "$logs/peer_mem" "mem_$key" | cut -d' ' -f1)
    goal=-
    [ "$key" = hwm_20 ] && goal=1.1
    [ "$key" = rss_20 ] && goal=1.1
    echo "mem_${key}|$o|$p|$goal"
  done
  echo "growth_20_200_pct|$(growth "$logs/ours_mem" 20 200 rss)|$(growth "$logs/peer_mem" 20 200 rss)|<=peer"
  echo "live_20_200_pct|$(growth "$logs/ours_mem" 20 200 live)|$(growth "$logs/peer_mem" 20 200 live)|<=peer"
  echo "live_200_400_pct|$(growth "$logs/ours_mem" 200 400 live)|$(growth "$logs/peer_mem" 200 400 live)|<2%"
} >"$logs/rows"

echo
echo "orvane vs plain web view ($(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg))"
echo "times in ms: median [p10 p90]; memory in MiB summed over the process tree"
printf '%-20s %-26s %-26s %-7s %s\n' figure ours peer ratio goal
tail -n +2 "$logs/rows" | while IFS='|' read -r name o p goal; do
  om=${o%% *}; pm=${p%% *}
  ratio=$(awk -v a="$om" -v b="$pm" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  fmt() { set -- $1; if [ $# -ge 3 ]; then printf '%s [%s %s]' "$1" "$2" "$3"; else printf '%s' "$1"; fi; }
  verdict=""
  case $goal in
    -) ;;
    "<2%") verdict=$(awk -v x="$om" 'BEGIN { print (x != "" && x < 2) ? "met" : "MISSED" }'); ratio=- ;;
    "<=peer") verdict=$(awk -v x="$om" -v y="$pm" 'BEGIN { print (x != "" && y != "" && x <= y) ? "met" : "MISSED" }'); ratio=- ;;
    *) verdict=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r != "-" && r <= g) ? "met" : "MISSED" }'); goal="<= ${goal}x" ;;
  esac
  printf '%-20s %-26s %-26s %-7s %s %s\n' "$name" "$(fmt "$o")" "$(fmt "$p")" "$ratio" "$goal" "$verdict"
done
echo
echo "mem_hwm_20: sum of each process's peak (VmHWM) after 20 pages; mem_rss_N: sum of VmRSS after N pages;"
echo "mem_live_N: the same after a full garbage collection in the renderer (what is still held, whatever the"
echo "phase of its collection cycle); growth: rss from 20 to 200 pages, live from 20 to 200 and 200 to 400"
cat "$logs/ours_cycle" "$logs/ours_mem" | grep -h '^FAILURES' | sed 's/^/orvane: /' || true
cat "$logs/peer_cycle" "$logs/peer_mem" | grep -h '^FAILURES' | sed 's/^/plain view: /' || true
grep -h '^FAILURES' "$logs/conv_cycle" | sed 's/^/plain view, converted pages: /' || true
grep -h 'failed' "$logs"/*.err | sed 's/^/  /' || true
grep '^TRACE' "$logs/ours_cycle" || true
