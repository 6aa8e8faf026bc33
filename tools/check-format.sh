#!/usr/bin/env bash
# Fails when a C++ file strays from .clang-format. `FIX=1` rewrites the files instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
FORMAT=1 tools/install-deps.sh
fmt=clang-format-14
command -v "$fmt" >/dev/null || fmt=clang-format
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${FIX:-0}" = 1 ]; then
  "$fmt" -i "${files[@]}"
else
  "$fmt" --dry-run -Werror "${files[@]}"
  echo "format: ${#files[@]} files follow .clang-format"
fi
