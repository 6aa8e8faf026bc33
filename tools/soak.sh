#!/usr/bin/env bash
# A bounded random-input soak: every shipped scene is played headless for SOAK_SECONDS of game
# time (default 120) under a seeded stream of swipes and touches, with the binary of BUILD_DIR
# (the sanitized build in CI). Any sanitizer report or abnormal exit fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-asan}"
seconds="${SOAK_SECONDS:-120}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
scenes=$(python3 -c 'import json,sys; print(" ".join(s["name"] for s in json.load(open(sys.argv[1]))["scenes"]))' "$root/assets/project.json")
failed=0
for scene in $scenes; do
  python3 - "$seconds" "$scene" >"$work/$scene.script" <<'PY'
import random, sys
seconds, scene = float(sys.argv[1]), sys.argv[2]
rng = random.Random(scene)  # the same stream for a scene on every run
t = 0.0
while t < seconds:
    t += rng.uniform(0.05, 1.5)
    kind = rng.random()
    if kind < 0.5:
        print(f"{t:.3f} swipe {rng.choice(['left', 'right', 'up', 'down'])}")
    else:
        x, y = rng.randint(0, 540), rng.randint(0, 960)
        print(f"{t:.3f} touch down {x} {y}")
        print(f"{t + 0.02:.3f} touch move {min(540, x + rng.randint(-80, 80))} {y}")
        print(f"{t + 0.04:.3f} touch up {x} {y}")
PY
  echo "== soak $scene for ${seconds}s of game time"
  set +e
  "$build/noctel" --headless --scene "$scene" --seconds "$seconds" --seed 7 --now "2026-03-01 10:00:00" \
    --profile "$work/profile-$scene" --script "$work/$scene.script" >"$work/$scene.out" 2>"$work/$scene.err"
  rc=$?
  set -e
  if [ $rc -ne 0 ] || grep -q "runtime error\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer" "$work/$scene.err"; then
    echo "soak of $scene failed (exit $rc):"
    tail -n 40 "$work/$scene.err"
    failed=1
  fi
done
exit $failed
