#!/usr/bin/env bash
# Layer II decoding and gapless trimming give the same bytes on both architectures. Decodes the
# layer II conformance streams, a twolame joint-stereo file and a lame VBR file with its LAME tag
# (trimmed at both ends) with each build's zhost and plug-in.
# Arguments: x86_build_dir x64_build_dir work_dir (run from the repository root by
# tests/cross_arch.sh, which exports ZINTARO_SHARED_DIR).
set -euo pipefail
x86=$1 x64=$2 work=$3/dec_mpegaudio_layer2
mkdir -p "$work"
[ -x "$x64/zhost" ] && [ -x "$x86/zhost" ] || { echo "zhost missing, layer II check skipped"; exit 0; }
shared=$ZINTARO_SHARED_DIR
. tests/material.sh
inputs=()
missing=$(material_missing conformance/mpeg-audio)
[ -z "$missing" ] || echo "layer II conformance streams skipped: $missing"
for name in l2-fl16 l2-test32; do
  [ -f "$shared/conformance/mpeg-audio/$name.bit" ] && rm -f "$work/$name.mp2" &&
    cp "$shared/conformance/mpeg-audio/$name.bit" "$work/$name.mp2" && inputs+=("$work/$name.mp2")
done
if command -v sox > /dev/null; then
  sox -n -r 48000 -c 2 -b 16 "$work/tone.wav" synth 2 sine 300-9000 sine 5000 remix 1 2 > /dev/null 2>&1 || true
  if [ -f "$work/tone.wav" ]; then
    command -v twolame > /dev/null && twolame --quiet -b 160 -m j "$work/tone.wav" "$work/tone.mp2" && inputs+=("$work/tone.mp2")
    command -v lame > /dev/null && lame --quiet -V 3 "$work/tone.wav" "$work/tone.mp3" && inputs+=("$work/tone.mp3")
  fi
fi
status=0
for input in "${inputs[@]}"; do
  for block in 4096 333; do
    for arch in x86 x64; do
      tree=$x86; [ $arch = x64 ] && tree=$x64
      "$tree/zhost" decode --plugins "$tree/plugins" "$input" -o "$input.$block.$arch.wav" --block $block \
        > /dev/null 2>&1 || true
    done
    cmp -s "$input.$block.x86.wav" "$input.$block.x64.wav" ||
      { echo "output differs between architectures: $(basename "$input") block $block"; status=1; }
  done
done
exit $status
