#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build/). SANITIZE=1 builds with ASan and UBSan,
# FUZZ=1 also builds the fuzz targets (clang: CXX=clang++; sanitized, no benchmarks), WERROR=1
# turns warnings into errors. CXX picks the compiler of a new build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" \
  -DNOCTEL_SANITIZE="$([ "${SANITIZE:-0}" = 1 ] && echo ON || echo OFF)" \
  -DNOCTEL_FUZZ="$([ "${FUZZ:-0}" = 1 ] && echo ON || echo OFF)" \
  -DNOCTEL_BENCH="$([ "${FUZZ:-0}" = 1 ] && echo OFF || echo ON)" \
  -DNOCTEL_WERROR="$([ "${WERROR:-0}" = 1 ] && echo ON || echo OFF)" >/dev/null
cmake --build "$build" -j "$(nproc)" "$@"
