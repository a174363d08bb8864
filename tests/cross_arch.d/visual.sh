#!/usr/bin/env bash
# The visuals on both architectures: the same frames, byte for byte, from zhost visual's dump
# (the C library's unseeded rand() and the simulated timer are the same on both).
# Arguments: x86_build_dir x64_build_dir work_dir (run from the repository root).
set -euo pipefail
x86=$1 x64=$2 work=$3/visual
mkdir -p "$work"
status=0
for run in "scope_tiles 80x25" "scope_tiles 132x60" "scope_dark 80x25"; do
  set -- $run
  for arch in x86 x64; do
    tree=$x86; [ $arch = x64 ] && tree=$x64
    "$tree/zhost" visual --plugins "$tree/plugins" "$1" --size "$2" --frames 300 --dump "$work/$1.$2.$arch" 2> /dev/null
  done
  cmp -s "$work/$1.$2.x86" "$work/$1.$2.x64" || { echo "zhost visual frames differ: $1 at $2"; status=1; }
done
exit $status
