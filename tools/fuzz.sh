#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan) and runs each for FUZZ_SECONDS (default 60)
# from seeds made of the shipped assets, with a fixed random seed (FUZZ_SEED, default 1) so that a
# run repeats. A crash fails the run; its input is printed in base64.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
# The same folder as CI's clang build: it has them built already.
CXX=clang++ FUZZ=1 BUILD_DIR="$build" "$root/tools/build.sh"

# Seeds: the shipped files each target reads.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{scene,project,table,script,store,animation,recording}
cp "$root"/assets/scenes/*.json "$root"/assets/prefabs/*.json "$seeds/scene/"
cp "$root"/assets/project.json "$seeds/project/"
cp "$root"/assets/text/*.csv "$seeds/table/"
cp "$root"/assets/*.script "$seeds/script/"
cp "$root"/assets/animations/*.json "$seeds/animation/"
cp "$root"/assets/services.json "$seeds/store/"
printf '%s' '{"lastId": 3, "channels": [{"id": "channel_default", "name": "Noctel", "importance": 3}], "notifications": [{"id": 3, "channel": "channel_default", "title": "t", "fireTime": "2026-01-02 12:00:00"}]}' >"$seeds/store/book.json"
printf '%s' '2026-01-01 12:00:00' >"$seeds/store/date.txt"
printf 'noctel-recording 1\nscene Lvl1\nseed 0\nnow 2026-01-01 12:00:00\nlang en\nplatform desktop\nscreen 540 960\nwindow 1\nhash-every 2\nstore string ssss Zq%%20q\nframes\ntap Shop%%20Button\ntouch down 0 270 480\nkey down LeftArrow\nf 0.016667\nmouse move 1.5 2\npause\nresume\nscreen 800 600\nf\nh 2 0123456789abcdef\nad finished\nend 2 fedcba9876543210\n' >"$seeds/recording/session.rec"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
printf '%-10s %10s %10s %s\n' target runs exec/s result >"$build/fuzz-summary.txt"
for target in scene project table script store animation recording; do
  echo "== fuzz_$target for ${seconds}s"
  work="$build/corpus/$target" && mkdir -p "$work"
  artifacts="$build/crashes/$target/" && rm -rf "$artifacts" && mkdir -p "$artifacts"
  log="$build/fuzz-$target.log"
  set +e
  (cd "$work" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -seed="${FUZZ_SEED:-1}" -print_final_stats=1 -close_fd_mask=3 \
    -max_len=65536 -rss_limit_mb=2048 -artifact_prefix="$artifacts" "$work" "$seeds/$target") >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  if [ $rc -ne 0 ]; then
    failed=1
    tail -n 60 "$log"
    for crash in "$artifacts"*; do
      [ -f "$crash" ] || continue
      echo "-- input that failed fuzz_$target ($crash), base64:"
      base64 "$crash"
    done
    printf '%-10s %10s %10s %s\n' "$target" "$runs" "$rate" "FAILED" >>"$build/fuzz-summary.txt"
  else
    printf '%-10s %10s %10s %s\n' "$target" "$runs" "$rate" "ok" >>"$build/fuzz-summary.txt"
  fi
done
cat "$build/fuzz-summary.txt"
exit $failed
