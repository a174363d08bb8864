#!/usr/bin/env bash
# zhost itself on both architectures: the test plug-ins' descriptors print the same text, and
# the scripted decoder's stream decodes to the same bytes.
# Arguments: x86_build_dir x64_build_dir work_dir (run from the repository root).
set -euo pipefail
x86=$1 x64=$2 work=$3/host
mkdir -p "$work"
status=0
for plugin in host_test_plugin host_broken_plugin; do
  for arch in x86 x64; do
    tree=$x86; [ $arch = x64 ] && tree=$x64
    "$tree/zhost" info "$tree/tests/plugins/$plugin.so" > "$work/$plugin.$arch" 2>&1 || true
  done
  cmp -s "$work/$plugin.x86" "$work/$plugin.x64" || { echo "zhost info differs: $plugin"; status=1; }
done
# Two frames of the test codec, named .mp3 so that the scripted decoder takes them.
printf 'ZTFA\002\003\001ZTFA\002\002\376' > "$work/fake.mp3"
for arch in x86 x64; do
  tree=$x86; [ $arch = x64 ] && tree=$x64
  "$tree/zhost" decode --plugins "$tree/tests/plugins" "$work/fake.mp3" -o "$work/fake.$arch.wav" 2> "$work/calls.$arch"
done
cmp -s "$work/fake.x86.wav" "$work/fake.x64.wav" || { echo "zhost decode output differs"; status=1; }
cmp -s "$work/calls.x86" "$work/calls.x64" || { echo "zhost decode calling order differs"; status=1; }
exit $status
