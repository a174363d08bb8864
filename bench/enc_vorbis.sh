#!/usr/bin/env bash
# Times the Ogg Vorbis plug-in through the player stand-in against oggenc on the same WAV, in one
# run, and prints the ratio of the two (the glue should add nothing to the library's work).
#   bench/enc_vorbis.sh [BUILD_DIR] [SHARED_DIR]
set -euo pipefail
source "$(dirname "$0")/writer_bench.sh"
bench_begin enc_vorbis "${1:-}" "${2:-}" oggenc
plugin_command=("$zhost" convert --force --plugins "$build/plugins" MUSIC.WAV --writer OGGV -oggv_enq 0.4 -oggv_ccp)
peer_command=(oggenc -Q -q 4 -o PEER.OGG MUSIC.WAV)
bench_compare "oggenc -q 4" MUSIC.OGG
