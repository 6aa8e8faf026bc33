#!/usr/bin/env bash
# Fails when a source under src/ includes a header of a higher layer (see docs/architecture.md),
# naming the file and the include, or when a header of the platform or the game pulls in the
# whole JSON library. The layers, lowest first: the platform, the game folders in the order
# below, the app. A file may include its own folder and any lower one.
# tools/back-edges.txt lists the back edges not broken yet, one "FILE INCLUDE" a line; a new
# back edge fails, and so does a listed one that is gone (take it off the list).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
layers=(platform core ui meta player senses level enemies app)
known=tools/back-edges.txt

rank() {
  local i
  for i in "${!layers[@]}"; do
    if [ "${layers[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo -1
}

declare -A rankOf
for l in "${layers[@]}"; do rankOf[$l]=$(rank "$l"); done

declare -A allowed=()
while read -r file include; do
  [ -z "${file:-}" ] || [ "${file:0:1}" = "#" ] && continue
  allowed["$file $include"]=1
done <"$known"

fail=0
declare -A seen=()
while IFS=: read -r file line text; do
  include=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")
  from=$(cut -d/ -f2 <<<"$file")
  to=${include%%/*}
  [ -n "${rankOf[$to]:-}" ] || continue  # a header beside the file, or outside src/
  if [ "${rankOf[$to]}" -gt "${rankOf[$from]}" ]; then
    if [ -n "${allowed["$file $include"]:-}" ]; then
      seen["$file $include"]=1
    else
      echo "$file:$line: $from includes $include, of the higher layer $to"
      fail=1
    fi
  fi
done < <(git ls-files 'src/*.h' 'src/*.cpp' | xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"')

for edge in "${!allowed[@]}"; do
  if [ -z "${seen[$edge]:-}" ]; then
    echo "$known: \"$edge\" is no longer a back edge: take it off the list"
    fail=1
  fi
done

# Headers see the JSON library's declarations only (<nlohmann/json_fwd.hpp>); the app's map
# tools hold whole documents and are the one exception.
while IFS=: read -r file line _; do
  echo "$file:$line: a header includes the whole JSON library (use <nlohmann/json_fwd.hpp>)"
  fail=1
done < <(git ls-files 'src/*.h' ':!src/app/*' | xargs grep -nE '#[[:space:]]*include[[:space:]]*<nlohmann/json.hpp>' || true)

if [ "$fail" = 0 ]; then
  echo "layers: ${layers[*]} (lowest first); ${#allowed[@]} back edges still listed"
fi
exit "$fail"
