#!/usr/bin/env bash
# Sets up, builds and runs every test. Works headless: the windows run on
# Qt's offscreen platform and the web engine without its sandbox (needed as root).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# The test build treats any compiler warning as an error.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_WERROR=ON >/dev/null
bash tools/build.sh
# Webrecorder's warcio, at a pinned version, for the test that compares its
# WARC index with ours; where npm is missing, that test says so and skips.
if command -v npm >/dev/null && [ ! -x build/warcio/node_modules/.bin/warcio ]; then
  npm install --no-audit --no-fund --silent --prefix build/warcio warcio@2.4.11 >/dev/null ||
    echo "warning: warcio could not be installed; its comparison is skipped" >&2
fi
# The core library on its own under the sanitizers, in build-fuzz/ (clang):
# its unit tests, the kept fuzz inputs, then each fuzz target for 20 s. A
# failure here fails the run, after the main tests have had their say. Two
# at a time, one a core.
sanitized=0
{ bash tools/fuzz.sh --build && ctest --test-dir build-fuzz --output-on-failure --timeout 600 -j2; } || sanitized=$?
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
# Two at a time, but each end-to-end suite alone: it times what it sees on
# a real display.
ctest --test-dir build --output-on-failure --timeout 600 -j2
exit "$sanitized"
