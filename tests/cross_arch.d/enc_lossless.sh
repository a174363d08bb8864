#!/usr/bin/env bash
# The FLAC writer must write the same bytes on both architectures: its predictor search is in
# IEEE double with fixed roundings. Each tree's zhost drives its own plug-in at every level.
# Arguments: x86_build_dir x64_build_dir work_dir (run from the repository root by
# tests/cross_arch.sh, which exports ZINTARO_SHARED_DIR).
set -euo pipefail
. tests/cross_arch_writer.sh
cross_arch_writer_begin enc_lossless "$1" "$2" "$3"
shared=$ZINTARO_SHARED_DIR
. tests/material.sh

# Inputs: a real recording, and a synthetic 6-channel stream whose length ends in a short block.
inputs=(six)
missing=$(material_missing material/music)
if [ -z "$missing" ]; then
  flac -d -s -f -o "$work/amen.wav" "$shared/material/music/sonicpi-loop_amen_full.flac"
  inputs=(amen six)
else
  echo "enc_lossless real recording skipped: $missing"
fi
sox -n -r 48000 -c 6 -b 16 "$work/six.wav" synth 2.013 sine 440 sine 97 pinknoise square 55 brownnoise sine 3000 \
  gain -3

status=0
for input in "${inputs[@]}"; do
  for level in 1 2 3 4 5 6 7 8 9 10 11 12; do
    case $input in six) case $level in 1|5|8|12) ;; *) continue ;; esac ;; esac
    cross_arch_convert "$input" "$input.FLA" FLAC -flac_c "$level"
    if ! cmp -s "$work/x86/$input.FLA" "$work/x64/$input.FLA"; then
      echo "enc_lossless: $input at level $level differs between the architectures"
      status=1
    elif ! flac -t -s -w "$work/x64/$input.FLA"; then
      echo "enc_lossless: $input at level $level does not pass flac -t"
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "enc_lossless: both architectures write identical files"
exit $status
