#!/usr/bin/env bash
# Installs the built program into a scratch DESTDIR and checks it as a
# packager would: every file where it belongs, the desktop entry and the
# AppStream metadata valid, and the installed program running from there,
# with no source tree or build tree in reach.
#   bash tools/install_check.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
stage=$scratch/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
p=$stage/usr

fail=0
expect() { [[ -e $p/$1 ]] || { echo "missing: /usr/$1"; fail=1; }; }
expect bin/orvane
expect share/orvane/orvane.htm
expect share/orvane/sample/index.html
expect share/applications/org.orvane.Orvane.desktop
expect share/metainfo/org.orvane.Orvane.metainfo.xml
expect share/man/man1/orvane.1.gz
expect share/doc/orvane/copyright
expect share/doc/orvane/changelog.gz
expect share/doc/orvane/README.md.gz
expect share/lintian/overrides/orvane
for size in 16 24 32 48 64 128 256; do
  expect share/icons/hicolor/${size}x${size}/apps/org.orvane.Orvane.png
done

desktop-file-validate "$p/share/applications/org.orvane.Orvane.desktop" || fail=1
appstreamcli validate --no-net "$p/share/metainfo/org.orvane.Orvane.metainfo.xml" >/dev/null || {
  appstreamcli validate --no-net "$p/share/metainfo/org.orvane.Orvane.metainfo.xml"; fail=1; }
man -l "$p/share/man/man1/orvane.1.gz" >/dev/null 2>&1 || { echo "the manual page does not format"; fail=1; }
[[ ! -e $p/share/man/man1/orvane.1 ]] || { echo "the manual page is installed uncompressed too"; fail=1; }
# The system's libraries only: no run path into the install or the build tree.
if readelf -dW "$p/bin/orvane" | grep -Eq '\((RPATH|RUNPATH)\)'; then
  echo "bin/orvane carries a run path: $(readelf -dW "$p/bin/orvane" | grep -E 'R(UN)?PATH')"
  fail=1
fi

# The installed tree alone, moved somewhere else, run from a folder of its own.
moved=$scratch/elsewhere
mv "$p" "$moved"
work=$scratch/work
mkdir "$work"
cd "$work"
version=$("$moved/bin/orvane" --version)
[[ $version == "orvane "* ]] || { echo "--version printed: $version"; fail=1; }
printf '<html><body><a href="next.html" accesskey="1">next</a></body></html>\r\n' >page.html
"$moved/bin/orvane" convert --url http://example.invalid/dir/page.html -o out.htm page.html >keys.txt
grep -q 'http://example.invalid/dir/next.html' out.htm || { echo "convert did not make the link absolute"; fail=1; }
[[ -s keys.txt ]] || { echo "convert printed no access keys"; fail=1; }

if ((fail)); then
  echo "install check FAILED"
  exit 1
fi
echo "install check passed: $(find "$moved" -type f | wc -l) files"
