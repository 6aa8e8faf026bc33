#!/usr/bin/env bash
# A long played session, recorded and replayed: plays Lvl1 in the window (under a virtual X
# display when there is none) for SESSION_SECONDS (default 600) of seeded random swipes, touches
# and keys, then replays the recording headless. Prints the recording's size and the replay's
# time against the play time. BUILD_DIR picks the binary (default build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
seconds="${SESSION_SECONDS:-600}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 - "$seconds" >"$work/play.script" <<'PY'
import random, sys
seconds = float(sys.argv[1])
rng = random.Random(16)
t = 0.5
while t < seconds:
    kind = rng.random()
    if kind < 0.6:
        print(f"{t:.3f} swipe {rng.choice(['left', 'right', 'up', 'down'])}")
    elif kind < 0.8:
        print(f"{t:.3f} key {rng.choice(['left', 'right', 'up', 'down'])}")
    else:
        x, y = rng.randint(0, 540), rng.randint(0, 960)
        print(f"{t:.3f} touch down {x} {y}")
        print(f"{t + 0.05:.3f} touch move {min(540, x + rng.randint(-200, 200))} {y}")
        print(f"{t + 0.1:.3f} touch up {x} {y}")
    t += rng.uniform(0.2, 1.2)
print(f"{seconds:.3f} quit")
PY
run=("$build/noctel" --scene Lvl1 --size 540x960 --seed 3 --profile "$work/p" --record "$work/session.rec"
     --frames 100000000 --script "$work/play.script")
start=$(date +%s.%N)
if [ -n "${DISPLAY:-}" ]; then SDL_AUDIODRIVER=dummy "${run[@]}" 2>"$work/play.err"
else SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1080x1920x24' "${run[@]}" 2>"$work/play.err"; fi
played=$(python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$start" "$(date +%s.%N)")
start=$(date +%s.%N)
"$build/noctel" --replay "$work/session.rec" >"$work/replay.out" 2>"$work/replay.err" || {
  tail -n 5 "$work/replay.err"; exit 1; }
replayed=$(python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$start" "$(date +%s.%N)")
frames=$(grep -cE '^f( |$)' "$work/session.rec")
bytes=$(stat -c %s "$work/session.rec")
gz=$(gzip -9c "$work/session.rec" | wc -c)
printf 'played %.1f s of wall time, %d frames\n' "$played" "$frames"
printf 'recording %d bytes (%.1f bytes a frame), %d gzipped\n' "$bytes" "$(echo "$bytes / $frames" | bc -l)" "$gz"
printf 'replayed headless in %.1f s: %.1f times faster than playing\n' "$replayed" "$(echo "$played / $replayed" | bc -l)"
tail -n 1 "$work/replay.err"
