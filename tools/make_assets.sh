#!/usr/bin/env bash
# Makes every committed sprite and sound: tools/make_sprites.py, then tools/make_sounds.sh.
# Usage: tools/make_assets.sh           rewrites assets/sprites and assets/sounds
#        tools/make_assets.sh --check   makes them in a scratch folder and compares their
#                                       sha256 sums with the committed files (exit 1 if any differ)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

build() { # SPRITES_DIR SOUNDS_DIR
  python3 "$root/tools/make_sprites.py" "$1"
  bash "$root/tools/make_sounds.sh" "$2"
}

if [ "${1:-}" = "--check" ]; then
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  build "$scratch/sprites" "$scratch/sounds" >/dev/null
  status=0
  for kind in sprites sounds; do
    if ! diff <(cd "$root/assets/$kind" && sha256sum -- *.png *.wav 2>/dev/null) \
              <(cd "$scratch/$kind" && sha256sum -- *.png *.wav 2>/dev/null); then
      echo "assets/$kind differs from what the scripts make" >&2
      status=1
    fi
  done
  [ $status -eq 0 ] && echo "assets match the scripts"
  exit $status
fi

build "$root/assets/sprites" "$root/assets/sounds"
