#!/usr/bin/env bash
# Builds the fuzz targets of the core library into build-fuzz/ (clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and runs one
# of them for a while:
#   bash tools/fuzz.sh TARGET [SECONDS [libFuzzer options...]]
#   bash tools/fuzz.sh --build        configure and build everything, run nothing
# Targets: converter, urlbases, bookmarks, content, pagecheck, warc,
# warcreplay, handset. SECONDS defaults to 600. New
# inputs are kept in build-fuzz/work/corpus/TARGET, crashing ones in
# build-fuzz/work/artifacts/TARGET/ (fuzz/README.md: keeping a finding).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ORVANE_FUZZ_BUILD:-build-fuzz}
[[ -f $build/build.ninja ]] \
  || cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [[ ${1:-} == --build ]]; then
  cmake --build "$build" -j2
  exit
fi
target=${1:-}
case $target in
  converter | urlbases | bookmarks | content | pagecheck | warc | warcreplay | handset) ;;
  *)
    echo "usage: $0 converter|urlbases|bookmarks|content|pagecheck|warc|warcreplay|handset [SECONDS [libFuzzer options...]] | --build" >&2
    exit 2
    ;;
esac
seconds=${2:-600}
shift $(($# < 2 ? $# : 2))
cmake --build "$build" -j2 --target "fuzz_$target"
exec bash fuzz/run.sh "$build/fuzz_$target" "$target" "$seconds" "$build/work" "$@"
