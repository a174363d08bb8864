#!/usr/bin/env bash
# The AAC writer must encode on both architectures. The two trees carry different builds of
# libfaac (Debian's in the 64-bit one, one compiled from source in the 32-bit one), so their bytes
# may differ: each file must decode in faad, to the same length in both trees, covering the input.
# Arguments: x86_build_dir x64_build_dir work_dir (run from the repository root by
# tests/cross_arch.sh).
set -euo pipefail
. tests/cross_arch_writer.sh
command -v faad > /dev/null || { echo "enc_adts decoding check skipped: faad not found"; exit 0; }
cross_arch_writer_begin enc_adts "$1" "$2" "$3"

sox -n -r 44100 -c 2 -b 16 "$work/s16.wav" synth 3.1 sine 440 pinknoise gain -2
sox -n -r 32000 -c 1 -b 16 "$work/mono.wav" synth 2.3 sine 300-3000 brownnoise gain -2
sox -n -r 48000 -c 6 -b 32 -e floating-point "$work/f32.wav" synth 1.7 sine 440 sine 97 pinknoise sine 55 \
  brownnoise sine 3000 gain -3
sox -n -r 44100 -c 2 -b 16 "$work/short.wav" synth 1s sine 440

status=0
decoded_frames() { # file.AAC: the frames faad decodes from it, or nothing when it fails
  faad -q -o "${1%.AAC}.decoded.wav" "$1" > /dev/null 2>&1 && soxi -s "${1%.AAC}.decoded.wav"
}
check() { # input, writer options...
  local input=$1 x86_frames x64_frames input_frames
  shift
  cross_arch_convert "$input" "$input.AAC" FAAC "$@"
  input_frames=$(soxi -s "$work/$input.wav")
  x86_frames=$(decoded_frames "$work/x86/$input.AAC" || true)
  x64_frames=$(decoded_frames "$work/x64/$input.AAC" || true)
  if [ -z "$x86_frames" ] || [ -z "$x64_frames" ]; then
    echo "enc_adts: $input with '$*' does not decode in faad (x86: '$x86_frames', x64: '$x64_frames')"
    status=1
  elif [ "$x86_frames" != "$x64_frames" ] || [ "$x64_frames" -lt "$input_frames" ]; then
    echo "enc_adts: $input with '$*' decodes to $x86_frames frames (x86) and $x64_frames (x64) of $input_frames"
    status=1
  fi
}
for input in s16 mono f32 short; do
  check "$input"
done
check s16 -faac_br 96 -faac_tns
check s16 -faac_qq 150 -faac_nms
[ $status -eq 0 ] && echo "enc_adts: both architectures write files that faad decodes to the same length"
exit $status
