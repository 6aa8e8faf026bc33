#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and play. Idempotent: it only
# touches apt when something is missing.
set -euo pipefail
PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libopenal-dev libopenal-data
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev libtweeny-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-nanum
  xvfb xauth sox espeak-ng python3
)
# The fuzz targets (tools/fuzz.sh) build with clang and its sanitizer runtimes.
if [ "${FUZZ:-0}" = 1 ]; then PACKAGES+=(clang libclang-rt-14-dev); fi
# The package test (tools/package-test.sh) makes a .deb and checks the AppStream metainfo.
if [ "${PACKAGE:-0}" = 1 ]; then PACKAGES+=(dpkg-dev appstream); fi
# The format check (tools/check-format.sh) pins clang-format 14, so every machine agrees.
if [ "${FORMAT:-0}" = 1 ]; then PACKAGES+=(clang-format-14); fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && $cmd" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
$cmd
