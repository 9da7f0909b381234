#!/usr/bin/env bash
# Brings translations/orvane_ja.ts up to date with the texts of src/: new
# texts come in unfinished (translate them with Qt Linguist or by hand),
# texts gone from the code go.
#   update_translations.sh           update the committed file
#   update_translations.sh --check   update a scratch copy and fail when it
#                                    gains a text or has one unfinished or gone
# LUPDATE names the lupdate to run (Qt 6's, from qt6-l10n-tools, by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ts=$root/translations/orvane_ja.ts
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
if [ ! -x "$lupdate" ]; then
  echo "no lupdate at $lupdate (Debian's qt6-l10n-tools has it; LUPDATE names another)" >&2
  exit 1
fi

run_lupdate() { # ts-file [options]
  local out=$1
  shift
  # The core has no Qt: it marks its texts with its own macro; the
  # commands translate before the application object exists.
  "$lupdate" -silent -locations none -source-language en -target-language ja \
    -tr-function-alias QT_TRANSLATE_NOOP+=ORVANE_TRANSLATE_NOOP,Q_DECLARE_TR_FUNCTIONS+=ORVANE_DECLARE_TR_FUNCTIONS \
    "$@" "$root/src" -ts "$out"
}

if [ "${1:-}" != --check ]; then
  run_lupdate "$ts" -no-obsolete
  exit 0
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$ts" "$scratch/orvane_ja.ts"
run_lupdate "$scratch/orvane_ja.ts"
# Entries that are not plainly translated: new or changed texts
# (unfinished) and texts the code no longer has (vanished, obsolete).
stale=$(python3 - "$scratch/orvane_ja.ts" <<'PY'
import sys
import xml.etree.ElementTree as ET
for context in ET.parse(sys.argv[1]).getroot().iter('context'):
    name = context.findtext('name')
    for message in context.iter('message'):
        translation = message.find('translation')
        kind = translation.get('type') if translation is not None else 'unfinished'
        if kind or not (translation.text or '').strip():
            print(f"{kind or 'empty'}: {name}: {message.findtext('source')!r}")
PY
)
if [ -n "$stale" ]; then
  echo "translations/orvane_ja.ts is out of step with src/ (run tools/update_translations.sh and translate):" >&2
  echo "$stale" >&2
  exit 1
fi
echo "translations/orvane_ja.ts: every text of src/ translated"
