#!/usr/bin/env bash
# Runs one fuzz target for a while over its seed corpus and kept inputs.
#   run.sh BINARY TARGET SECONDS WORKDIR [libFuzzer options...]
# New inputs go to WORKDIR/corpus/TARGET (the corpus in the repository is
# only read), crashing inputs to WORKDIR/artifacts/TARGET/.
set -euo pipefail
bin=$1 target=$2 seconds=$3 work=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work/corpus/$target" "$work/artifacts/$target"
dict=()
[[ -f $here/$target.dict ]] && dict=(-dict="$here/$target.dict")
dirs=("$work/corpus/$target")
for d in "$here/corpus/$target" "$here/regressions/$target"; do
  [[ -d $d ]] && dirs+=("$d")
done
exec nice -n 10 "$bin" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/$target/" "${dict[@]}" "$@" "${dirs[@]}"
