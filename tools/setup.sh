#!/usr/bin/env bash
# Installs the Debian packages listed in debian-packages.txt (skips the
# install when they are all present already).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t packages < <(grep -Ev '^\s*(#|$)' debian-packages.txt)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
