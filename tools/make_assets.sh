#!/usr/bin/env bash
# Makes every committed sprite and sound: tools/make_sprites.py, tools/make_sounds.sh, then the
# spoken texts with tools/make_speech.py.
# Usage: tools/make_assets.sh           rewrites assets/sprites, assets/sounds and assets/speech
#        tools/make_assets.sh --check   makes them in a scratch folder and compares their
#                                       sha256 sums with the committed files (exit 1 if any differ)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

build() { # SPRITES_DIR SOUNDS_DIR SPEECH_DIR
  python3 "$root/tools/make_sprites.py" "$1"
  bash "$root/tools/make_sounds.sh" "$2"
  python3 "$root/tools/make_speech.py" "$3"
}

if [ "${1:-}" = "--check" ]; then
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  build "$scratch/sprites" "$scratch/sounds" "$scratch/speech" >/dev/null
  status=0
  for kind in sprites sounds speech; do
    if ! diff <(cd "$root/assets/$kind" && sha256sum -- *.png *.wav */*.wav 2>/dev/null) \
              <(cd "$scratch/$kind" && sha256sum -- *.png *.wav */*.wav 2>/dev/null); then
      echo "assets/$kind differs from what the scripts make" >&2
      status=1
    fi
  done
  [ $status -eq 0 ] && echo "assets match the scripts"
  exit $status
fi

build "$root/assets/sprites" "$root/assets/sounds" "$root/assets/speech"
