#!/usr/bin/env bash
# Fails when the folders of src/ include each other round a loop, however
# long, when the classes of one folder do, or when a folder includes one
# above it in the order below. Each folder may include its own files and
# those of the folders listed before it.
#   check_layers.sh [SRC]   (SRC: the folder to check, src/ by default)
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"
order=(core platform source state pipeline check bookmarks about handset app)

rank() { local i; for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done; echo -1; }

# "from to file" for every include of another folder's header.
edges=$(grep -HoE '^#include "[a-z]+/[A-Za-z0-9_]+\.h"' */*.h */*.cpp |
  sed -E 's#^([a-z]+)/([^:]+):\#include "([a-z]+)/.*#\1 \3 \1/\2#' |
  awk '$1 != $2')

# "from to" for every include of another class's header within a folder:
# a class and the one it includes may not need each other back, however
# long the way round.
within=$(grep -HoE '^#include "[a-z]+/[A-Za-z0-9_]+\.h"' */*.h */*.cpp |
  sed -E 's#^([a-z]+)/([A-Za-z0-9_]+)\.(h|cpp):\#include "([a-z]+)/([A-Za-z0-9_]+)\.h"#\1/\2 \4/\5#' |
  awk '{ split($1, a, "/"); split($2, b, "/"); if (a[1] == b[1] && $1 != $2) print }' | sort -u)

status=0
if ! inner=$(tsort <<<"$within" 2>&1 >/dev/null) || [ -n "$inner" ]; then
  echo "include loop between classes of one folder of src/:" >&2
  echo "$inner" >&2
  status=1
fi
if ! loops=$(awk '{ print $1, $2 }' <<<"$edges" | sort -u | tsort 2>&1 >/dev/null) || [ -n "$loops" ]; then
  echo "include loop between folders of src/:" >&2
  echo "$loops" >&2
  status=1
fi
while read -r from to file; do
  [ -n "$from" ] || continue
  rf=$(rank "$from"); rt=$(rank "$to")
  if [ "$rf" -lt 0 ] || [ "$rt" -lt 0 ]; then
    echo "$file: folder $from or $to is not in the layer order of tools/check_layers.sh" >&2
    status=1
  elif [ "$rt" -ge "$rf" ]; then
    echo "$file includes $to/, which is not below $from/" >&2
    status=1
  fi
done <<<"$edges"
[ "$status" = 0 ] && echo "layers: ${order[*]} (no include points upward)"
exit "$status"
