#!/usr/bin/env bash
# Fuzzes the tracker-module infile with libFuzzer through the stand-in's infile road: builds the
# target with clang in build/fuzz (AddressSanitizer and UndefinedBehaviorSanitizer), replays the
# generated modules (and the real ones of the test material, when it is there), then runs with a
# fixed seed and a fixed number of runs, bounded to 25 seconds. Exit status 0 when nothing was
# found. Usage: tests/fuzz/run_tracker_fuzz.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
tree=$root/build/fuzz
runs=${1:-2500}
. tests/fuzz/fuzz_tree.sh
fuzz_tree_build tracker tracker_infile_fuzz write_tracker_seeds
fuzzer=$tree/tests/fuzz/tracker_infile_fuzz

# Seeds: the generated MOD, S3M, XM and ABC files and the hostile modules of the tests, each
# behind the two bytes that choose how the player drives the module (see tracker_infile_fuzz.cpp);
# the kept findings of earlier runs are replayed with them.
seeds=$tree/tracker-seeds
rm -rf "$seeds" && mkdir -p "$seeds"
"$tree/tests/fuzz/write_tracker_seeds" "$seeds"
replay=("$seeds"/*)
corpus=$root/tests/fuzz/corpus/tracker
[ -d "$corpus" ] && replay+=("$corpus"/*)
material=${ZINTARO_SHARED_DIR:-$root/../shared}/material/modules
if [ -d "$material" ]; then
  for module in "$material"/*; do
    { printf '\120\200'; cat "$module"; } > "$tree/tracker-replay-$(basename "$module")"
    replay+=("$tree/tracker-replay-$(basename "$module")")
  done
fi

export TMPDIR=${TMPDIR:-/tmp}
echo "== replaying ${#replay[@]} modules"
"$fuzzer" -runs=1 "${replay[@]}" > "$tree/tracker-replay.log" 2>&1 || { tail -n 60 "$tree/tracker-replay.log"; exit 1; }

echo "== fuzzing: seed 1, $runs runs, at most 25 s"
live=$tree/tracker-corpus-live
rm -rf "$live" && mkdir -p "$live"
"$fuzzer" -seed=1 -runs="$runs" -max_total_time=25 -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$tree/tracker-" "$live" "$seeds" "$corpus" > "$tree/tracker-fuzz.log" 2>&1 ||
  { tail -n 60 "$tree/tracker-fuzz.log"; echo "a finding is in $tree/ (tracker-crash-*, tracker-timeout-*): keep it in $corpus"; exit 1; }
tail -n 2 "$tree/tracker-fuzz.log"
echo "fuzzing found nothing"
