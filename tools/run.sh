#!/usr/bin/env bash
# Sets up, builds and starts orvane on the sample i-mode site, opened as a
# site folder; the program works in run/, where it keeps work.htm,
# bookmark.dat and gif/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
mkdir -p run/gif
cp data/orvane.htm run/
[[ $(id -u) -eq 0 ]] && export QTWEBENGINE_DISABLE_SANDBOX=1
cd run
../build/src/orvane ../data/sample
