#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the file readers with clang (build-fuzz/) and runs each
# from its kept seed corpus (fuzz/corpus/<name>), then prints the executions per harness.
#   fuzz/run.sh                 every harness for 5 seconds (the CI run)
#   fuzz/run.sh 600             every harness for 10 minutes
#   fuzz/run.sh 3600 bmp ani    the named harnesses for an hour each
# New inputs found go to build-fuzz/corpus/<name>, never into the repository; a finding is
# kept in build-fuzz/findings/ and makes the script fail.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-5}"
shift || true
build="$top/build-fuzz"

"$top/scripts/setup.sh"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is missing (packages clang and libclang-rt-14-dev)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DMIRELO_FUZZ=ON -DMIRELO_TESTS=OFF \
  -DMIRELO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(( $(nproc) > 6 ? 6 : $(nproc) ))" --target mirelo_fuzzers >/dev/null

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for dir in "$top"/fuzz/corpus/*/; do names+=("$(basename "$dir")"); done
fi

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:new_delete_type_mismatch=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/findings"
failed=0
printf '%-20s %14s %8s\n' harness executions seconds
for name in "${names[@]}"; do
  work="$build/corpus/$name"
  mkdir -p "$work"
  log="$build/fuzz_$name.log"
  status=0
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$name-" \
    "$work" "$top/fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  took="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)"
  printf '%-20s %14s %8s\n' "$name" "${runs:-?}" "${took:-$seconds}"
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "fuzz: $name failed (exit $status); its log:" >&2
    tail -40 "$log" >&2
  fi
done
exit "$failed"
