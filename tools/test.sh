#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Window tests run under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
BUILD_DIR="$build" "$root/tools/build.sh"
cd "$build"
exec ctest --output-on-failure -j "$(nproc)" --timeout 300 "$@"
