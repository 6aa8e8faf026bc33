#!/usr/bin/env bash
# Installs what is missing, builds, and plays: in a window when there is a display, otherwise
# the headless demo in a profile of its own (the player's saved game is left alone). Extra
# arguments go to the game. NOCTEL_BIN=path plays that binary as it is, without building.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
game="${NOCTEL_BIN:-}"
if [ -z "$game" ]; then
  BUILD_DIR="$build" "$root/tools/build.sh" --target noctel
  game="$build/noctel"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
cat >&2 <<MSG
No display, so no window. To play in a window without a display of your own, start a virtual one:
    xvfb-run -s '-screen 0 1366x768x24' tools/play.sh
To see a picture of the game instead, let it take a screenshot:
    $game --headless --scene Lvl1 --seconds 5 --profile "\$(mktemp -d)" --screenshot lvl1.png
Running the headless demo now, in a profile of its own.
MSG
demo="$(mktemp -d "${TMPDIR:-/tmp}/noctel-demo.XXXXXX")"
trap 'rm -rf "$demo"' EXIT
"$game" --headless --seconds 12 --script "$root/assets/demo.script" --profile "$demo" "$@"
