#!/usr/bin/env bash
# Encodes the same music with the FLAC writer (through zhost, as the player drives it) at every
# level and with the reference flac at -5 and -8, and prints the size and speed ratios.
# Usage: bench/enc_lossless.sh [BUILD_DIR] [RUNS]   (default build/x64, best of 3 runs)
set -euo pipefail
source "$(dirname "$0")/writer_bench.sh"
bench_name=enc_lossless
tree=$(cd "${1:-build/x64}" && pwd)
runs=${2:-3}
shared=$(sed -n 's/^ZINTARO_SHARED_DIR:PATH=//p' "$tree/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The eight CC0 recordings joined: 57 s of 16-bit stereo at 44.1 kHz.
ls "$shared"/material/music/sonicpi-*.flac > /dev/null || { echo "enc_lossless bench: no recordings in $shared/material/music" >&2; exit 1; }
for f in "$shared"/material/music/sonicpi-*.flac; do
  flac -d -s -f --force-raw-format --endian=little --sign=signed -o "$work/$(basename "$f" .flac).raw" "$f"
done
cat "$work"/sonicpi-*.raw > "$work/music.raw"
sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/music.raw" "$work/music.wav"
wav_bytes=$(stat -c %s "$work/music.wav")

# Least processor time of the runs, in seconds (bench_seconds). The command's output file is left
# in place.
best_time() {
  local best="" spent
  for _ in $(seq "$runs"); do
    spent=$(bench_seconds "$@") || exit 1
    best=$(bench_smaller "$best" "$spent")
  done
  echo "$best"
}

flac_time() { # level
  best_time flac -s -f "-$1" --no-padding --no-seektable -o "$work/ref$1.flac" "$work/music.wav"
}
ref5_time=$(flac_time 5)
ref5_size=$(stat -c %s "$work/ref5.flac")
ref8_time=$(flac_time 8)
ref8_size=$(stat -c %s "$work/ref8.flac")

echo "input: the sonic-pi recordings joined, $wav_bytes bytes of WAV; processor seconds, best of $runs runs"
printf "flac -5: %d bytes (%.1f %% of the WAV), %.3f s\n" "$ref5_size" "$(awk -v a="$ref5_size" -v b="$wav_bytes" 'BEGIN{print 100*a/b}')" "$ref5_time"
printf "flac -8: %d bytes (%.1f %% of the WAV), %.3f s\n" "$ref8_size" "$(awk -v a="$ref8_size" -v b="$wav_bytes" 'BEGIN{print 100*a/b}')" "$ref8_time"
echo
printf "%-6s %10s %8s %8s %9s %9s %9s\n" level bytes "vs -5" "vs -8" seconds "speed/-5" "speed/-8"
mkdir -p "$work/out"
for level in 1 2 3 4 5 6 7 8 9 10 11 12; do
  # Every level writes its own file anew (--force replaces the last run's).
  rm -f "$work/out/music.FLA"
  elapsed=$(cd "$work/out" && best_time "$tree/zhost" convert --force --plugins "$tree/plugins" "$work/music.wav" --writer FLAC -flac_c "$level")
  size=$(stat -c %s "$work/out/music.FLA")
  flac -t -s -w "$work/out/music.FLA"
  # The writer keeps 4096 bytes of padding; the reference runs had none.
  audio=$((size - 4096 - 4))
  awk -v l="$level" -v s="$audio" -v r5="$ref5_size" -v r8="$ref8_size" -v t="$elapsed" -v t5="$ref5_time" -v t8="$ref8_time" \
    'BEGIN { printf "%-6d %10d %8.4f %8.4f %9.3f %9.2f %9.2f\n", l, s, s / r5, s / r8, t, t5 / t, t8 / t }'
done
echo "(bytes without the writer's 4096-byte padding block; speed/-N above 1 means faster than flac -N)"
