#!/usr/bin/env bash
# src_coherent on both architectures: the pass-through hands on a 5.1 DTS file's frames as the same
# bytes. (The decoded PCM is libdca's floating point, which the two builds round differently.)
# Arguments: x86_build_dir x64_build_dir work_dir (run from the repository root by
# tests/cross_arch.sh).
set -euo pipefail
x86=$1 x64=$2 work=$3/src_coherent
[ -f "$x64/plugins/src_coherent.so" ] || exit 0
command -v ffmpeg > /dev/null || { echo "src_coherent pass-through skipped: ffmpeg not found"; exit 0; }
mkdir -p "$work"
ffmpeg -v error -y -f lavfi -i "aevalsrc=0.3*sin(2*PI*300*t)|0.3*sin(2*PI*500*t):s=48000:d=1" \
  -af "pan=5.1(side)|FL=c0|FR=c1|FC=c0|LFE=c1|SL=c0|SR=c1" -c:a dca -strict -2 "$work/movie.dts"
for arch in x86 x64; do
  tree=$x86; [ $arch = x64 ] && tree=$x64
  "$tree/zhost" decode --plugins "$tree/plugins" "$work/movie.dts" -o "$work/frames.$arch" --passthrough 2> /dev/null
done
cmp -s "$work/frames.x86" "$work/frames.x64" || { echo "src_coherent pass-through differs"; exit 1; }
[ -s "$work/frames.x64" ] || { echo "src_coherent pass-through gave nothing"; exit 1; }
