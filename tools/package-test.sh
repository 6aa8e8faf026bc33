#!/usr/bin/env bash
# Builds the .deb with CPack, installs the game into a fresh prefix (and unpacks the .deb as
# dpkg would), checks the desktop entry, icon and metainfo, and plays the installed game
# headless from the logo through the loader into the first level.
# Usage: BUILD_DIR=build tools/package-test.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
PACKAGE=1 "$root/tools/install-deps.sh"
# The game alone, in the build as configured (a reconfigure would change its flags).
if [ -f "$build/CMakeCache.txt" ]; then
  cmake --build "$build" --target noctel -j "${JOBS:-4}"
else
  BUILD_DIR="$build" "$root/tools/build.sh" --target noctel
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
id=org.noctel.Noctel

check_prefix() { # PREFIX
  local p="$1"
  for f in bin/noctel share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
           share/icons/hicolor/128x128/apps/$id.png share/noctel/assets/project.json; do
    [ -e "$p/$f" ] || { echo "package-test: $p/$f is missing" >&2; exit 1; }
  done
  grep -q '^Exec=noctel$' "$p/share/applications/$id.desktop"
  appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" >/dev/null
  # The first level a new game reaches: the loader starts one by itself on a first run.
  printf '14 dump %s/state.json\n14.1 quit\n' "$scratch" >"$scratch/run.script"
  rm -rf "$scratch/profile" "$scratch/state.json"
  (cd / && env -u NOCTEL_ASSETS "$p/bin/noctel" --headless --seconds 20 --script "$scratch/run.script" \
     --profile "$scratch/profile" >"$scratch/out.txt")
  scene=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["scene"])' "$scratch/state.json")
  [ "$scene" = Tutorial ] || { echo "package-test: the installed game reached $scene, not Tutorial" >&2; exit 1; }
  echo "package-test: $p plays into $scene"
}

echo "== cmake --install into a fresh prefix"
cmake --install "$build" --strip --prefix "$scratch/prefix" >/dev/null
check_prefix "$scratch/prefix"

echo "== cpack .deb, unpacked as dpkg would"
(cd "$build" && cpack -G DEB -B "$scratch/deb" >/dev/null)
deb=$(ls "$scratch"/deb/*.deb)
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Depends):'
dpkg-deb -x "$deb" "$scratch/root"
check_prefix "$scratch/root/usr"
if [ "$(id -u)" = 0 ] && [ "${PACKAGE_TEST_DPKG:-0}" = 1 ]; then
  dpkg -i "$deb" && check_prefix /usr && dpkg -r noctel
fi
echo "package-test: ok ($(basename "$deb"), $(du -k "$deb" | cut -f1) KiB)"
