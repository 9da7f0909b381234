#!/usr/bin/env bash
# The layer check on small trees of its own making: it passes a clean one
# and fails each kind of fault, a loop inside one folder among them.
set -uo pipefail
check=$(cd "$(dirname "$0")/../tools" && pwd)/check_layers.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# tree NAME "FILE:INCLUDED ..." — a src/ folder whose files include those headers.
tree() {
  local root=$scratch/$1 pair file included
  mkdir -p "$root"
  for pair in $2; do
    file=${pair%%:*} included=${pair#*:}
    mkdir -p "$root/$(dirname "$file")"
    touch "$root/$file"
    [ "$included" = "-" ] || echo "#include \"$included\"" >>"$root/$file"
  done
  echo "$root"
}
expect() { # expect pass|fail NAME TREE
  local want=$1 name=$2 root=$3 got
  if bash "$check" "$root" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "$name: expected the check to $want, it did $got" >&2
    failures=$((failures + 1))
  fi
}

expect pass "clean" "$(tree clean "core/A.h:- core/A.cpp:core/A.h platform/P.cpp:core/A.h platform/P.h:core/A.h")"
expect fail "upward" "$(tree upward "core/A.cpp:platform/P.h platform/P.h:-")"
expect fail "loop in a folder" "$(tree within "check/A.h:- check/A.cpp:check/B.h check/B.h:- check/B.cpp:check/A.h")"
expect fail "long loop in a folder" \
  "$(tree long "bookmarks/A.cpp:bookmarks/B.h bookmarks/B.h:- bookmarks/B.cpp:bookmarks/C.h bookmarks/C.h:- bookmarks/C.cpp:bookmarks/A.h bookmarks/A.h:-")"
exit $((failures > 0))
