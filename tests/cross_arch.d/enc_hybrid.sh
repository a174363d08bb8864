#!/usr/bin/env bash
# The WavPack writer must write the same bytes on both architectures for the same input and
# options, lossless and hybrid alike. Each tree's zhost drives its own plug-in.
# Arguments: x86_build_dir x64_build_dir work_dir (run from the repository root by
# tests/cross_arch.sh).
set -euo pipefail
. tests/cross_arch_writer.sh
cross_arch_writer_begin enc_hybrid "$1" "$2" "$3"

# Inputs in every sample form the writer takes, each a few seconds of tones and noise.
sox -n -r 44100 -c 2 -b 16 "$work/s16.wav" synth 3.1 sine 440 pinknoise gain -2
sox -n -r 22050 -c 1 -b 8 -e unsigned-integer "$work/u8.wav" synth 2.3 sine 300 brownnoise gain -2
sox -n -r 48000 -c 6 -b 24 "$work/s24.wav" synth 1.7 sine 440 sine 97 pinknoise square 55 brownnoise sine 3000 \
  gain -3
sox -n -r 44100 -c 2 -b 32 -e floating-point "$work/f32.wav" synth 2.1 sine 523 pinknoise gain -4

status=0
check() { # input, writer options...
  local input=$1; shift
  cross_arch_convert "$input" "$input.WV" WAVP "$@"
  if ! cmp -s "$work/x86/$input.WV" "$work/x64/$input.WV"; then
    echo "enc_hybrid: $input with '$*' differs between the architectures"
    status=1
  elif ! wvunpack -q -v "$work/x64/$input.WV" > /dev/null 2>&1; then
    echo "enc_hybrid: $input with '$*' does not pass wvunpack -v"
    status=1
  fi
}
for input in s16 u8 s24 f32; do
  check "$input"
  check "$input" -wv_m
  check "$input" -wv_b 128
done
check s16 -wv_f
check s16 -wv_h -wv_x 3
check s16 -wv_b 4.5 -wv_h
check f32 -wv_b 256 -wv_x 6
[ $status -eq 0 ] && echo "enc_hybrid: both architectures write identical files"
exit $status
