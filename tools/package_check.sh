#!/usr/bin/env bash
# Builds the Debian package from a build (cpack, into a scratch folder) and
# holds it to Debian's standard: lintian with no error and no warning, each
# override in packaging/lintian-overrides with its reason on the line above
# and none left unused; the program hardened as dpkg-buildflags would have
# it, stripped, with no run path; the changelog's latest entry the package's
# version.
#   bash tools/package_check.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
for tool in cpack lintian readelf dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash tools/setup.sh installs it"; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
started=$SECONDS
fail=0

# An override without a reason hides a finding nobody can judge.
awk '/^[ \t]*$/ { last = ""; next }
     /^#/ { last = "comment"; next }
     last != "comment" { print "override without a reason on the line above it: " $0; bad = 1 }
     { last = "override" }
     END { exit bad }' "$root/packaging/lintian-overrides" || fail=1

(cd "$build" && cpack -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"
  echo "package check FAILED: cpack"
  exit 1
}
debs=("$scratch"/out/*.deb)
deb=${debs[0]}

# Info findings are shown too; they do not fail the check.
lintian_status=0
lintian --fail-on error,warning --display-info "$deb" >"$scratch/lintian.txt" 2>&1 ||
  lintian_status=$?
grep -v '^running with root privileges' "$scratch/lintian.txt" || true
if ((lintian_status)); then
  echo "lintian found errors or warnings (exit status $lintian_status)"
  fail=1
fi
if grep -Eq 'unused-override|mismatched-override' "$scratch/lintian.txt"; then
  echo "packaging/lintian-overrides holds an override that matches nothing"
  fail=1
fi

unpacked=$scratch/root
dpkg-deb -x "$deb" "$unpacked"
program=$unpacked/usr/bin/orvane
dynamic=$(readelf -dW "$program")
headers=$(readelf -lW "$program")
sections=$(readelf -SW "$program")
symbols=$(readelf --dyn-syms -W "$program")
problem() { echo "/usr/bin/orvane: $1"; fail=1; }
grep -Eq '\(FLAGS_1\).*\bPIE\b' <<<"$dynamic" || problem "not a position-independent executable"
grep -Eq '\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b' <<<"$dynamic" || problem "not linked with -z now"
grep -q GNU_RELRO <<<"$headers" || problem "not linked with -z relro"
grep -q __stack_chk_fail <<<"$symbols" || problem "no stack protector"
! grep -Eq '\((RPATH|RUNPATH)\)' <<<"$dynamic" || problem "carries a run path"
! grep -Eq ' \.(symtab|debug_info|comment) ' <<<"$sections" ||
  problem "not stripped as dh_strip would (.symtab, .debug_info or .comment left)"
# Fortified calls come with the optimiser only (a Debug build has none).
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
case $build_type in
  Release | RelWithDebInfo | MinSizeRel)
    grep -Eq '__[a-z0-9_]+_chk@' <<<"${symbols//__stack_chk_fail/}" ||
      problem "no fortified libc calls (_FORTIFY_SOURCE)"
    ;;
  *) echo "note: a $build_type build has no fortified calls; not checked" ;;
esac

# The unpacked package started as its menu entry starts it, on a display
# of its own: the start page, and the sample site from it with its logo and
# its dial keys.
if [[ -x $build/tests/e2e_start_tests ]]; then
  ORVANE_INSTALL_ROOT=$unpacked "$build/tests/e2e_start_tests" installedCopyFromTheMenuOpensOnIt \
    >"$scratch/start.log" 2>&1 || {
    grep -E '^(FAIL|   )' "$scratch/start.log"
    echo "the package's program, started from its menu entry, did not open on its start page"
    fail=1
  }
else
  echo "note: the end-to-end suite is not built; the package's start is not checked"
fi

version=$(dpkg-deb -f "$deb" Version)
latest=$(gzip -dc "$unpacked/usr/share/doc/orvane/changelog.gz" | head -n 1)
[[ $latest == "orvane ($version) "* ]] || {
  echo "the changelog's latest entry is \"$latest\", not version $version: add it to NEWS.md"
  fail=1
}

if ((fail)); then
  echo "package check FAILED: $(basename "$deb")"
  exit 1
fi
echo "package check passed: $(basename "$deb"), lintian clean, in $((SECONDS - started)) s"
