#!/usr/bin/env bash
# Installs what is missing, builds, and plays: in a window when there is a display, otherwise
# the headless demo. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
BUILD_DIR="$build" "$root/tools/build.sh" --target noctel
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/noctel" "$@"
fi
echo "No display: running the headless demo." >&2
exec "$build/noctel" --headless --seconds 12 --script "$root/assets/demo.script" "$@"
