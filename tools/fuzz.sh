#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for FUZZ_SECONDS
# (default 60), starting from its seed corpus. Prints each target's executions per second and
# total executions; fails on the first finding, leaving the crashing input in build-fuzz/findings.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
out=$top/build-fuzz
CC=clang CXX=clang++ cmake -S "$top" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEB_FUZZ=ON >/dev/null
targets=$(cd "$out" && cmake --build . --target help | awk '/_fuzzer$/ {print $2}' | sort)
[ -n "$targets" ] || { echo "no fuzz targets"; exit 1; }
# shellcheck disable=SC2086
cmake --build "$out" -j "$jobs" --target $targets
mkdir -p "$out/findings"
status=0
for t in $targets; do
  name=${t%_fuzzer}
  corpus=$out/corpus/$name
  mkdir -p "$corpus"
  seeds=$top/tests/fuzz/corpus/$name
  bin=$(find "$out" -type f -name "$t" -perm -u+x | head -n 1)
  log=$out/$name.log
  if "$bin" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$out/findings/$name-" "$corpus" "$seeds" > "$log" 2>&1; then
    result=ok
  else
    result=FINDING
    status=1
  fi
  execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  rate=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log")
  printf '%-16s %-8s %12s executions %10s exec/s  (%s s)\n' "$name" "$result" "${execs:-?}" "${rate:-?}" "$seconds"
  if [ "$result" != ok ]; then tail -n 30 "$log"; fi
done
exit $status
