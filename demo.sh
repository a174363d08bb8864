#!/usr/bin/env bash
# Installs what is missing, builds the 64-bit tree and runs the player's road on a built-in
# default input: what each plug-in offers, as the player's loader finds it.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build/x64 -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build/x64 -j "$(nproc)" > /dev/null
zhost=build/x64/zhost
shopt -s nullglob
for so in build/x64/plugins/*.so; do
  echo "== $(basename "$so")"
  "$zhost" info "$so"
done
