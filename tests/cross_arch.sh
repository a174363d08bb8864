#!/usr/bin/env bash
# Runs the same jobs through the 32-bit and the 64-bit build and requires identical results
# where the system promises them (integer outputs, and the plug-in descriptors).
set -euo pipefail
x86=$1 x64=$2
# The shared test material the trees were configured with, for the checks in cross_arch.d.
ZINTARO_SHARED_DIR=$(sed -n 's/^ZINTARO_SHARED_DIR:[A-Z]*=//p' "$x64/CMakeCache.txt" 2> /dev/null || true)
export ZINTARO_SHARED_DIR
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
shopt -s nullglob
for so in "$x64"/plugins/*.so; do
  name=$(basename "$so" .so)
  [ -f "$x86/plugins/$name.so" ] || { echo "missing in $x86: $name"; status=1; continue; }
  if [ -x "$x64/zhost" ] && [ -x "$x86/zhost" ]; then
    "$x86/zhost" info "$x86/plugins/$name.so" > "$work/$name.x86" 2>&1 || true
    "$x64/zhost" info "$x64/plugins/$name.so" > "$work/$name.x64" 2>&1 || true
    cmp -s "$work/$name.x86" "$work/$name.x64" || { echo "descriptors differ: $name"; diff "$work/$name.x86" "$work/$name.x64" | head; status=1; }
  fi
done
# Later deliverables add their own comparisons here as executable scripts.
for check in tests/cross_arch.d/*.sh; do
  [ -x "$check" ] || continue
  "$check" "$x86" "$x64" "$work" || { echo "cross-architecture check failed: $check"; status=1; }
done
[ $status -eq 0 ] && echo "architectures agree"
exit $status
