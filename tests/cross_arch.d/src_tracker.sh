#!/usr/bin/env bash
# src_tracker on both architectures: the real modules of the test material (when it is there)
# render to the same 16-bit WAV bytes.
# Arguments: x86_build_dir x64_build_dir work_dir (run from the repository root).
set -euo pipefail
x86=$1 x64=$2 work=$3/src_tracker
modules=${ZINTARO_SHARED_DIR:-../shared}/material/modules
[ -f "$x64/plugins/src_tracker.so" ] && [ -d "$modules" ] || exit 0
mkdir -p "$work"
status=0
for module in "$modules"/*.s3m "$modules"/*.it; do
  [ -f "$module" ] || continue
  name=$(basename "$module")
  for arch in x86 x64; do
    tree=$x86; [ $arch = x64 ] && tree=$x64
    "$tree/zhost" decode --plugins "$tree/plugins" "$module" -o "$work/$name.$arch.wav" 2> /dev/null
  done
  cmp -s "$work/$name.x86.wav" "$work/$name.x64.wav" || { echo "src_tracker renders differ: $name"; status=1; }
done
exit $status
