#!/usr/bin/env bash
# Sets up, builds and starts orvane on the sample i-mode site. The site is
# served on 127.0.0.1 by a small local server for as long as the program runs;
# the program works in run/, where it keeps work.htm, bookmark.dat and gif/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
mkdir -p run/gif
cp data/orvane.htm run/
[[ $(id -u) -eq 0 ]] && export QTWEBENGINE_DISABLE_SANDBOX=1
port=${ORVANE_SAMPLE_PORT:-8501}
python3 -m http.server "$port" --bind 127.0.0.1 --directory data/sample >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
sleep 0.5
cd run
../build/src/orvane "http://127.0.0.1:$port/index.html"
