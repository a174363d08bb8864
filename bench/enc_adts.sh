#!/usr/bin/env bash
# Times the AAC plug-in through the player stand-in against the faac command-line tool on the same
# WAV at the same bitrate, in one run, and prints the ratio of the two (the glue should add
# nothing to the library's work). The writer allows mid/side coding where faac defaults to
# intensity stereo, so faac is told --joint 1: both then write the same bytes.
#   bench/enc_adts.sh [BUILD_DIR] [SHARED_DIR]   (default build/x64; in build/x86 the plug-in carries
#   libfaac 1.31 built from source without SSE2, and the files differ from the tool's)
set -euo pipefail
source "$(dirname "$0")/writer_bench.sh"
bench_begin enc_adts "${1:-}" "${2:-}" faac
plugin_command=("$zhost" convert --force --plugins "$build/plugins" MUSIC.WAV --writer FAAC -faac_br 128)
peer_command=(faac --joint 1 -b 128 -o PEER.AAC MUSIC.WAV)
bench_compare "faac --joint 1 -b 128" MUSIC.AAC
echo "enc_adts: the two files are $(cmp -s MUSIC.AAC PEER.AAC && echo identical || echo different)"
