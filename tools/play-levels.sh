#!/usr/bin/env bash
# Plays every level's winning script (docs/levels/*.win.script and docs/win-route.script)
# through the real binary, headless, each from a fresh profile, and checks the win: the
# level-end event in the analytics log and the next level in the store.
# A script names what it proves in a comment line: "# wins LEVEL, stores NEXT"; the last level
# says "stores nothing" (its win ends the story with the credits, and no level follows). Lines
# "# earns NAME" name achievements the run must earn.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${NOCTEL_BIN:-$root/build/noctel}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for script in "$root"/docs/levels/*.win.script; do
  read -r level next < <(sed -n 's/^# wins \([A-Za-z0-9]*\), stores \([A-Za-z0-9]*\).*/\1 \2/p' "$script")
  if [[ -z "${level:-}" ]]; then
    echo "FAIL $script: no \"# wins LEVEL, stores NEXT\" line"
    failed=1
    continue
  fi
  profile="$work/$level"
  mkdir -p "$profile"
  code=0
  "$bin" --headless --scene "$level" --seconds 240 --script "$script" --profile "$profile" \
    --log "$profile/run.log" >/dev/null 2>"$profile/stderr.txt" || code=$?
  won=no
  grep -q "\"event\": \"Story_LevelEnd\", \"winOrLoose\": \"_${level}_" "$profile/analytics.jsonl" 2>/dev/null && won=yes
  stored="$("$bin" prefs get level --profile "$profile" 2>/dev/null || true)"
  expected="\"$next\""
  [[ $next == nothing ]] && expected=""
  # "# earns NAME" lines: achievements the win must report to the game services.
  missing=""
  while read -r name; do
    grep -q "\"id\":\"$name\",\"percent\":100" "$profile/gameservices.jsonl" 2>/dev/null ||
      missing+=" $name"
  done < <(sed -n 's/^# earns \([A-Za-z0-9]*\).*/\1/p' "$script")
  if [[ $code -ne 0 ]]; then
    echo "FAIL $level: the game exited with $code ($script)"
    tail -5 "$profile/stderr.txt"
    failed=1
  elif grep -q "script line" "$profile/stderr.txt"; then
    # A tap that found no button, or an answer with no video: the script is out of step.
    echo "FAIL $level: the script was refused ($script)"
    grep "script line" "$profile/stderr.txt" | head -5
    failed=1
  elif [[ -n $missing ]]; then
    echo "FAIL $level: not earned:$missing ($script)"
    failed=1
  elif [[ $won == yes && $stored == "$expected" ]]; then
    echo "ok   $level won, stores $next ($(basename "$script"))"
  else
    echo "FAIL $level: win event: $won; stored level: ${stored:-none}, expected \"$next\" ($script)"
    tail -5 "$profile/run.log" 2>/dev/null || true
    failed=1
  fi
done
exit $failed
