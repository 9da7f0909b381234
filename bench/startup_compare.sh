#!/usr/bin/env bash
# Start-up of two builds of orvane side by side: each launched N times (default
# 10), alternating, after one untimed launch each, on a private X display, timed
# as run_all.sh times it: from the launch to the MapNotify of its first window.
#   bash bench/startup_compare.sh OLD/orvane NEW/orvane [N]
set -uo pipefail
A=$1; B=$2; N=${3:-10}
logs=$(mktemp -d)
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$logs/display" 2>/dev/null &
xvfb=$!
for ((i = 0; i < 100; i++)); do [ -s "$logs/display" ] && break; sleep 0.05; done
display=:$(head -n 1 "$logs/display")
exec {events}< <(exec stdbuf -oL xev -display "$display" -root -event substructure 2>/dev/null)
xev_pid=$!
sleep 0.5
drain() { local line; while read -r -t 0.3 -u "$events" line; do :; done; }
launch() {
  local exe=$1 scratch t0 t1="" pid line
  scratch=$(mktemp -d); drain; t0=$EPOCHREALTIME
  (cd "$scratch" && XDG_CONFIG_HOME=$scratch QT_QPA_PLATFORM=xcb DISPLAY=$display QTWEBENGINE_DISABLE_SANDBOX=1 exec "$exe") >/dev/null 2>&1 &
  pid=$!
  while read -r -t 30 -u "$events" line; do [[ $line == MapNotify* ]] && { t1=$EPOCHREALTIME; break; }; done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$scratch"
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
}
launch "$A" >/dev/null; launch "$B" >/dev/null
for ((i = 0; i < N; i++)); do launch "$A" >> "$logs/a"; launch "$B" >> "$logs/b"; done
kill "$xev_pid" "$xvfb" 2>/dev/null
echo "A median $(sort -g $logs/a | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'): $(tr '\n' ' ' < $logs/a)"
echo "B median $(sort -g $logs/b | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'): $(tr '\n' ' ' < $logs/b)"
rm -rf "$logs"
