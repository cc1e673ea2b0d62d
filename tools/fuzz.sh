#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs them all at once, each for
# FUZZ_SECONDS (default 60), starting from its seed corpus in tests/fuzz/corpus/<name>/.
# Prints each target's executions, executions per second and coverage (edges and features). Every target runs; the script fails
# when any of them had a finding, whose input is left in build-fuzz/findings/ (copy it into
# the target's corpus once fixed, so that the normal test run keeps it as a regression case).
# FUZZ_TARGETS="cards options" runs only those targets.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
out=$top/build-fuzz

# clang with its runtime libraries (Debian: clang-14 and libclang-rt-14-dev).
cc=${CC:-} cxx=${CXX:-}
if [ -z "$cxx" ]; then
  for v in "" -14; do
    if command -v "clang++$v" >/dev/null; then cc=clang$v cxx=clang++$v; break; fi
  done
fi
[ -n "$cxx" ] || { echo "clang++ not found (apt-get install clang-14 libclang-rt-14-dev)"; exit 1; }

mkdir -p "$out"
build_log=$out/build.log
if ! { CC=$cc CXX=$cxx cmake -S "$top" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEB_FUZZ=ON &&
       targets=$(cmake --build "$out" --target help | awk '/_fuzzer$/ {print $2}' | sort) &&
       [ -n "$targets" ]; } > "$build_log" 2>&1; then
  cat "$build_log"; echo "fuzz build: configuration failed or no fuzz targets"; exit 1
fi
targets=$(cmake --build "$out" --target help | awk '/_fuzzer$/ {print $2}' | sort)
if [ -n "${FUZZ_TARGETS:-}" ]; then
  wanted=""
  for name in $FUZZ_TARGETS; do
    echo "$targets" | grep -qx "${name}_fuzzer" || { echo "no fuzz target $name"; exit 1; }
    wanted="$wanted ${name}_fuzzer"
  done
  targets=$wanted
fi
# shellcheck disable=SC2086
if ! cmake --build "$out" -j "$jobs" --target $targets >> "$build_log" 2>&1; then
  tail -n 60 "$build_log"; echo "fuzz build failed (whole log: $build_log)"; exit 1
fi

mkdir -p "$out/findings"
# The targets' scratch directories go under one directory of this run (on the memory file
# system when there is one), removed at the end: a target that libFuzzer ends at a timeout or
# a memory limit never runs its own exit handler.
scratch_base=/dev/shm
[ -d "$scratch_base" ] && [ -w "$scratch_base" ] || scratch_base=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$scratch_base/zeb-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# Every target runs at the same time, each on one core, for the same FUZZ_SECONDS.
for t in $targets; do
  name=${t%_fuzzer}
  corpus=$out/corpus/$name
  mkdir -p "$corpus"
  seeds=$top/tests/fuzz/corpus/$name
  bin=$(find "$out" -type f -name "$t" -perm -u+x | head -n 1)
  mkdir -p "$scratch/$name"
  (
    if TMPDIR=$scratch/$name "$bin" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$out/findings/$name-" "$corpus" "$seeds" > "$out/$name.log" 2>&1; then
      echo ok > "$out/$name.result"
    else
      echo FINDING > "$out/$name.result"
    fi
  ) &
done
wait

status=0
printf '%-16s %-8s %12s %10s %8s %8s\n' target result executions exec/s coverage features
for t in $targets; do
  name=${t%_fuzzer}
  log=$out/$name.log
  result=$(cat "$out/$name.result")
  [ "$result" = ok ] || status=1
  execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  rate=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | awk '{print $2}')
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | awk '{print $2}')
  printf '%-16s %-8s %12s %10s %8s %8s\n' "$name" "$result" "${execs:-?}" "${rate:-?}" \
    "${cov:-?}" "${ft:-?}"
done
echo "($seconds s each, all at once; logs and findings in $out)"
for t in $targets; do
  name=${t%_fuzzer}
  if [ "$(cat "$out/$name.result")" != ok ]; then echo "--- $name"; tail -n 30 "$out/$name.log"; fi
done
exit $status
