#!/usr/bin/env bash
# The proofs that every level can be won. Each script docs/levels/*.win.script (and
# docs/win-route.script) has a recording beside it (the same name ending in .rec) that replays the
# script's win through the real binary.
#
#   tools/play-levels.sh            replays every recording, headless, each into a fresh profile,
#                                   and checks the win (run by .ci/run)
#   tools/play-levels.sh --record   plays every script from a fresh profile, checks the win the same
#                                   way and writes its recording (after an edit of a level, a script
#                                   or the game that changes the play)
#
# A script names what it proves in comment lines: "# wins LEVEL, stores NEXT" (the last level and
# a run that saves nothing say "stores nothing"), optionally "# starts SCENE" (a scene the win
# leads into) and "# earns NAME" (an achievement the run must report to the game services).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${NOCTEL_BIN:-$root/build/noctel}"
record=0
[[ ${1:-} == --record ]] && record=1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A fixed clock and language, so that a remade recording is the same file.
now="2026-05-01 09:00:00"
remake="tools/play-levels.sh --record"
failed=0

# The script's fingerprint, written into its recording: a script edited since is caught.
fingerprint() { sha256sum "$1" | cut -c1-16; }

# The checks of a finished run in PROFILE against what SCRIPT says it proves; 0 when all hold.
check_win() {
  local script=$1 profile=$2 name=$3 level next expected stored missing
  read -r level next < <(sed -n 's/^# wins \([A-Za-z0-9]*\), stores \([A-Za-z0-9]*\).*/\1 \2/p' "$script")
  grep -q "\"event\": \"Story_LevelEnd\", \"winOrLoose\": \"_${level}_" "$profile/analytics.jsonl" 2>/dev/null || {
    echo "FAIL $name: no win event for $level in the analytics"
    return 1
  }
  stored="$("$bin" prefs get level --profile "$profile" 2>/dev/null || true)"
  expected="\"$next\""
  [[ $next == nothing ]] && expected=""
  [[ $stored == "$expected" ]] || {
    echo "FAIL $name: stored level: ${stored:-none}, expected \"$next\""
    return 1
  }
  while read -r scene; do
    grep -q "\"event\": \"Story_LevelStart\", \"startScene\": \"_${scene}_" "$profile/analytics.jsonl" || {
      echo "FAIL $name: $scene did not start after the win"
      return 1
    }
  done < <(sed -n 's/^# starts \([A-Za-z0-9]*\).*/\1/p' "$script")
  # "# earns NAME" lines: achievements the win must report to the game services.
  missing=""
  while read -r achievement; do
    grep -q "\"id\":\"$achievement\",\"percent\":100" "$profile/gameservices.jsonl" 2>/dev/null ||
      missing+=" $achievement"
  done < <(sed -n 's/^# earns \([A-Za-z0-9]*\).*/\1/p' "$script")
  [[ -z $missing ]] || {
    echo "FAIL $name: not earned:$missing"
    return 1
  }
  echo "ok   $name: $level won, stores $next"
}

# Plays SCRIPT from a fresh profile, checks the win and writes the recording beside it.
record_one() {
  local script=$1 name=$2 rec=$3 level profile code=0
  level="$(sed -n 's/^# wins \([A-Za-z0-9]*\),.*/\1/p' "$script")"
  profile="$work/$name"
  mkdir -p "$profile"
  # The run's own folder: a script's screenshots land there.
  (cd "$profile" && "$bin" --headless --scene "$level" --seconds 240 --script "$script" \
    --profile "$profile" --lang en --now "$now" --record "$profile/run.rec" \
    --log "$profile/run.log" >/dev/null 2>"$profile/stderr.txt") || code=$?
  if [[ $code -ne 0 ]]; then
    echo "FAIL $name: the game exited with $code ($script)"
    tail -5 "$profile/stderr.txt"
    return 1
  fi
  if grep -q "script line" "$profile/stderr.txt"; then
    # A tap that found no button, or an answer with no video: the script is out of step.
    echo "FAIL $name: the script was refused ($script)"
    grep "script line" "$profile/stderr.txt" | head -5
    return 1
  fi
  check_win "$script" "$profile" "$name" || return 1
  {
    head -1 "$profile/run.rec"
    echo "# made by $remake from ${script#"$root"/} ($(fingerprint "$script"))"
    tail -n +2 "$profile/run.rec"
  } >"$rec"
}

# Replays REC into a fresh profile and checks the win.
replay_one() {
  local script=$1 name=$2 rec=$3 profile code=0
  profile="$work/$name"
  mkdir -p "$profile"
  if [[ ! -f $rec ]]; then
    echo "FAIL $name: no recording ${rec#"$root"/}; make it with $remake"
    return 1
  fi
  if ! grep -q "^# made by .* ($(fingerprint "$script"))\$" "$rec"; then
    echo "FAIL $name: ${script#"$root"/} changed since ${rec#"$root"/} was made; remake it with $remake"
    return 1
  fi
  "$bin" --replay "$rec" --profile "$profile" --log "$profile/run.log" >/dev/null \
    2>"$profile/stderr.txt" || code=$?
  if [[ $code -eq 3 ]]; then
    echo "FAIL $name: the replay drifted from ${rec#"$root"/}:"
    grep "differs" "$profile/stderr.txt" | head -3
    echo "     The level or the game now plays differently. If the change was meant, play the scripts"
    echo "     again and remake the recordings with $remake (then check that each still wins)."
    return 1
  elif [[ $code -ne 0 ]]; then
    echo "FAIL $name: the replay exited with $code (${rec#"$root"/})"
    tail -5 "$profile/stderr.txt"
    return 1
  fi
  check_win "$script" "$profile" "$name"
}

for script in "$root"/docs/levels/*.win.script "$root"/docs/win-route.script; do
  name="$(basename "$script" .script)"
  rec="${script%.script}.rec"
  if ! grep -q '^# wins [A-Za-z0-9]*, stores [A-Za-z0-9]*' "$script"; then
    echo "FAIL $script: no \"# wins LEVEL, stores NEXT\" line"
    failed=1
    continue
  fi
  if [[ $record -eq 1 ]]; then
    record_one "$script" "$name" "$rec" || failed=1
  else
    replay_one "$script" "$name" "$rec" || failed=1
  fi
done
exit $failed
