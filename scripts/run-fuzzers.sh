#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for the given seconds, each on its own corpus, and prints how many
# inputs each one tried. Fails on the first fuzzer that finds a fault or does not run at all.
# Each run starts from the seeds kept in tests/fuzz/corpus/<fuzzer> (new inputs go to the build's own
# corpus, never to the repository), with tests/fuzz/<fuzzer>.dict as its dictionary and the flags of
# tests/fuzz/<fuzzer>.flags where those exist. FUZZERS="fuzz_m3u fuzz_wire" runs only those.
set -euo pipefail

build=${1:?usage: run-fuzzers.sh BUILD SECONDS}
seconds=${2:?usage: run-fuzzers.sh BUILD SECONDS}
sources=$(cd "$(dirname "$0")/../tests/fuzz" && pwd)

shopt -s nullglob
fuzzers=("$build"/bin/fuzz_*)
if [ -n "${FUZZERS:-}" ]; then
  fuzzers=()
  for name in $FUZZERS; do fuzzers+=("$build/bin/$name"); done
fi
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "no fuzzers in $build/bin" >&2
  exit 1
fi

summary=()
for f in "${fuzzers[@]}"; do
  name=$(basename "$f")
  corpus="$build/corpus/$name"
  log="$build/logs/$name.log"
  seeds="$sources/corpus/$name"
  mkdir -p "$corpus" "$build/logs"
  options=()
  if [ -f "$sources/$name.dict" ]; then options+=("-dict=$sources/$name.dict"); fi
  if [ -f "$sources/$name.flags" ]; then read -r -a flags <"$sources/$name.flags"; options+=("${flags[@]}"); fi
  corpora=("$corpus")
  if [ -d "$seeds" ]; then corpora+=("$seeds"); else echo "$name has no seeds in $seeds" >&2; exit 1; fi
  echo "== $name (${seconds} s) ${options[*]}"
  if ! "$f" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/" "${options[@]}" \
      "${corpora[@]}" >"$log" 2>&1; then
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
