#!/usr/bin/env bash
# Times the Ogg Vorbis plug-in through the player stand-in against oggenc on the same WAV, in one
# run, and prints the ratio of the two (the glue should add nothing to the library's work).
#   bench/enc_vorbis.sh [BUILD_DIR] [SHARED_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
name=enc_vorbis
source "$here/writer_race.sh"
writer_race_setup "${1:-$here/../build/x64}" "${2:-$here/../../shared}" oggenc

plugin_command=("$zhost" convert --plugins "$build/plugins" MUSIC.WAV --writer OGGV -oggv_enq 0.4 -oggv_ccp)
peer_command=(oggenc -Q -q 4 -o PEER.OGG MUSIC.WAV)
writer_race
[ -s MUSIC.OGG ] || { echo "enc_vorbis bench: the plug-in wrote no MUSIC.OGG" >&2; exit 1; }

awk -v p="$plugin" -v o="$peer" 'BEGIN {
  printf "enc_vorbis: plug-in %.3f s, oggenc -q 4 %.3f s of processor time, ratio %.3f (target <= 1.05)\n", p, o, p / o }'
