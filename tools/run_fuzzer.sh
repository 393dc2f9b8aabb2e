#!/bin/sh
# Runs one native fuzzer as a test (tests/CMakeLists.txt): usage
#   run_fuzzer.sh FUZZER CORPUS SEEDS FLOOR
# CORPUS, under the build tree, is kept from run to run: what a run finds is added to it and the
# next run starts from there as well as from the seed files in SEEDS. The random seed differs
# each run and is printed; PICTOVA_FUZZ_SEED gives one to repeat a run. At the lowest priority,
# so that beside the programs that drive windows it takes only idle time: 40 s, and when that
# left it fewer than FLOOR new inputs (past the corpus it read first), up to 120 s more to reach
# them. A run that still executed fewer fails: it did not fuzz, whatever it found.
set -u
fuzzer=$1 corpus=$2 seeds=$3 floor=$4
seed=${PICTOVA_FUZZ_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
echo "fuzz seed: $seed (PICTOVA_FUZZ_SEED=$seed repeats this run); corpus kept in $corpus"
mkdir -p "$corpus"
log="$corpus.log"

# Runs the fuzzer with the extra options given; prints the end of its output (its finding, if
# any, and its statistics) and sets `fuzzed` to the inputs it executed past the corpus.
fuzz() {
  status=0
  nice -n 19 "$fuzzer" -seed="$seed" -timeout=10 -malloc_limit_mb=128 -rss_limit_mb=1024 -print_final_stats=1 \
    "$@" "$corpus" "$seeds" > "$log" 2>&1 || status=$?
  tail -n 40 "$log"
  [ "$status" -eq 0 ] || exit "$status"
  executed=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  inited=$(sed -n 's/^#\([0-9]*\)[[:space:]]*INITED.*/\1/p' "$log" | head -n 1)
  fuzzed=$(( ${executed:-0} - ${inited:-0} ))
}

fuzz -max_total_time=40
total=$fuzzed
if [ "$total" -lt "$floor" ]; then
  echo "$total new inputs in 40 s; going on towards the floor of $floor"
  seed=$(( (seed + 1) % 4294967296 ))
  echo "fuzz seed: $seed (the second part)"
  # -runs counts the inputs read first as well (every file of the corpus and the seeds); a whole
  # floor more leaves room for those libFuzzer counts otherwise.
  files=$(( $(ls "$corpus" | wc -l) + $(ls "$seeds" | wc -l) ))
  fuzz -max_total_time=120 -runs=$(( floor + files ))
  total=$(( total + fuzzed ))
fi
if [ "$total" -lt "$floor" ]; then
  echo "the fuzzer executed $total new inputs, fewer than the floor of $floor"
  exit 1
fi
echo "executed $total new inputs (floor $floor)"
