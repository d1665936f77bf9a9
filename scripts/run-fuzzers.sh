#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for the given seconds, each on its own corpus, and prints how many
# inputs each one tried. Fails on the first fuzzer that finds a fault or does not run at all.
set -euo pipefail

build=${1:?usage: run-fuzzers.sh BUILD SECONDS}
seconds=${2:?usage: run-fuzzers.sh BUILD SECONDS}

shopt -s nullglob
fuzzers=("$build"/bin/fuzz_*)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "no fuzzers in $build/bin" >&2
  exit 1
fi

summary=()
for f in "${fuzzers[@]}"; do
  name=$(basename "$f")
  corpus="$build/corpus/$name"
  log="$build/logs/$name.log"
  mkdir -p "$corpus" "$build/logs"
  echo "== $name (${seconds} s)"
  if ! "$f" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/" "$corpus" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$name failed; its log is $log" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ -z "$runs" ]; then
    tail -n 20 "$log"
    echo "$name did not report its executions; its log is $log" >&2
    exit 1
  fi
  summary+=("$(printf '%-18s %12s executions in %s s' "$name" "$runs" "$seconds")")
done

echo "== executions"
printf '%s\n' "${summary[@]}"
