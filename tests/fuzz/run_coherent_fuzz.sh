#!/usr/bin/env bash
# Fuzzes the DTS infile and decoder modules with libFuzzer in the clang tree build/fuzz
# (AddressSanitizer and UndefinedBehaviorSanitizer), seeded with short streams that ffmpeg's
# DTS encoder makes here, with a fixed seed and a fixed number of runs, bounded to 30 seconds.
# Exit status 0 when nothing was found. Usage: tests/fuzz/run_coherent_fuzz.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
tree=$root/build/fuzz
runs=${1:-3000}
. tests/fuzz/fuzz_tree.sh
fuzz_tree_build coherent coherent_fuzz
fuzzer=$tree/tests/fuzz/coherent_fuzz

# Seeds: a few frames of each layout, behind the byte that chooses how the player drives them
# (see coherent_fuzz.cpp).
seeds=$tree/coherent-seeds
rm -rf "$seeds" && mkdir -p "$seeds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seed() { # name mode-byte layout
  ffmpeg -v error -y -f lavfi -i "aevalsrc=0.3*sin(2*PI*(300+200*random(0))*t):s=48000:d=0.1" \
    -af "aformat=channel_layouts=$3" -c:a dca -strict -2 "$work/$1.dts" &&
    { printf "$2"; head -c 12000 "$work/$1.dts"; } > "$seeds/$1"
}
if command -v ffmpeg > /dev/null; then
  seed mono '\001' mono
  seed stereo_pass '\042' stereo
  seed surround_first '\023' '5.1(side)'
  seed quad_seek '\304' 'quad(side)'
fi

# Findings kept as regression inputs, when there are any.
corpus=$root/tests/fuzz/corpus/coherent
kept=()
[ -d "$corpus" ] && kept=("$corpus")
echo "== replaying ${#kept[@]} corpus folder(s) and $(ls "$seeds" | wc -l) seeds"
"$fuzzer" -runs=1 "${kept[@]}" "$seeds" > "$tree/coherent-replay.log" 2>&1 || { tail -n 60 "$tree/coherent-replay.log"; exit 1; }

echo "== fuzzing: seed 1, $runs runs, at most 30 s"
live=$tree/coherent-live
rm -rf "$live" && mkdir -p "$live"
"$fuzzer" -seed=1 -runs="$runs" -max_total_time=30 -max_len=16384 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$tree/coherent-" "$live" "$seeds" "${kept[@]}" > "$tree/coherent-fuzz.log" 2>&1 ||
  { tail -n 60 "$tree/coherent-fuzz.log"; echo "a finding is in $tree/ (coherent-crash-*, coherent-timeout-*): keep it in $corpus"; exit 1; }
tail -n 2 "$tree/coherent-fuzz.log"
echo "fuzzing found nothing"
