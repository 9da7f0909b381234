#!/usr/bin/env bash
# Sets up, builds and runs every test. Works headless: the windows run on
# Qt's offscreen platform and the web engine without its sandbox (needed as root).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
ctest --test-dir build --output-on-failure --timeout 600
