#!/usr/bin/env bash
# src_tracker on both architectures: the real modules of the test material render to the same
# 16-bit WAV bytes.
# Arguments: x86_build_dir x64_build_dir work_dir (run from the repository root by
# tests/cross_arch.sh, which exports ZINTARO_SHARED_DIR).
set -euo pipefail
x86=$1 x64=$2 work=$3/src_tracker
[ -f "$x64/plugins/src_tracker.so" ] || exit 0
. tests/material.sh
missing=$(material_missing material/modules)
[ -z "$missing" ] || { echo "src_tracker real modules skipped: $missing"; exit 0; }
mkdir -p "$work"
status=0
for module in "${ZINTARO_SHARED_DIR:-../shared}"/material/modules/*; do
  name=$(basename "$module")
  for arch in x86 x64; do
    tree=$x86; [ $arch = x64 ] && tree=$x64
    "$tree/zhost" decode --plugins "$tree/plugins" "$module" -o "$work/$name.$arch.wav" 2> /dev/null
  done
  cmp -s "$work/$name.x86.wav" "$work/$name.x64.wav" || { echo "src_tracker renders differ: $name"; status=1; }
done
exit $status
