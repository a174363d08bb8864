#!/usr/bin/env bash
# Layer III decoding gives the same bytes on both architectures: the extended-precision path is
# the same x87 arithmetic in both builds. Decodes the layer III conformance streams and a lame
# joint-stereo file in every channel mode with each build's zhost and plug-in.
# Arguments: x86_build_dir x64_build_dir work_dir (run from the repository root by
# tests/cross_arch.sh, which exports ZINTARO_SHARED_DIR).
set -euo pipefail
x86=$1 x64=$2 work=$3/dec_mpegaudio_layer3
mkdir -p "$work"
[ -x "$x64/zhost" ] && [ -x "$x86/zhost" ] || { echo "zhost missing, layer III check skipped"; exit 0; }
shared=$ZINTARO_SHARED_DIR
. tests/material.sh
inputs=()
missing=$(material_missing conformance/mpeg-audio)
[ -z "$missing" ] || echo "layer III conformance streams skipped: $missing"
for name in l3-compl l3-he_mode l3-sin1k0db; do
  [ -f "$shared/conformance/mpeg-audio/$name.bit" ] && rm -f "$work/$name.mp3" && cp "$shared/conformance/mpeg-audio/$name.bit" "$work/$name.mp3" &&
    inputs+=("$work/$name.mp3")
done
if command -v lame > /dev/null && command -v sox > /dev/null; then
  sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 3 sine 440 sine 1250 remix 1 2 > /dev/null 2>&1 &&
    lame --quiet -b 96 -m j "$work/tone.wav" "$work/tone.mp3" && inputs+=("$work/tone.mp3")
fi
status=0
for input in "${inputs[@]}"; do
  for mode in 0 1 2; do
    for arch in x86 x64; do
      tree=$x86; [ $arch = x64 ] && tree=$x64
      "$tree/zhost" decode --plugins "$tree/plugins" "$input" -o "$input.$mode.$arch.wav" --channel-mode $mode \
        > /dev/null 2>&1 || true
    done
    cmp -s "$input.$mode.x86.wav" "$input.$mode.x64.wav" ||
      { echo "layer III output differs between architectures: $(basename "$input") channel mode $mode"; status=1; }
  done
done
exit $status
