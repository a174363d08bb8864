#!/usr/bin/env bash
# Times the AAC plug-in through the player stand-in against the faac command-line tool on the same
# WAV at the same bitrate, in one run, and prints the ratio of the two (the glue should add
# nothing to the library's work). The writer allows mid/side coding where faac defaults to
# intensity stereo, so faac is told --joint 1: both then write the same bytes.
#   bench/enc_adts.sh [BUILD_DIR] [SHARED_DIR]   (default build/x64; the 32-bit libfaac cannot encode)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
name=enc_adts
source "$here/writer_race.sh"
writer_race_setup "${1:-$here/../build/x64}" "${2:-$here/../../shared}" faac

plugin_command=("$zhost" convert --plugins "$build/plugins" MUSIC.WAV --writer FAAC -faac_br 128)
peer_command=(faac --joint 1 -b 128 -o PEER.AAC MUSIC.WAV)
writer_race
[ -s MUSIC.AAC ] || { echo "enc_adts bench: the plug-in wrote no MUSIC.AAC" >&2; exit 1; }

awk -v p="$plugin" -v o="$peer" -v same="$(cmp -s MUSIC.AAC PEER.AAC && echo identical || echo different)" 'BEGIN {
  printf "enc_adts: plug-in %.3f s, faac --joint 1 -b 128 %.3f s of processor time, ratio %.3f (target <= 1.05); files %s\n",
         p, o, p / o, same }'
