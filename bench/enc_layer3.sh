#!/usr/bin/env bash
# Times the MP3 plug-in through the player stand-in against lame on the same WAV, in one run, and
# prints the ratio of the two (the library does the work; the glue and the tag-frame rewrite
# should add nothing measurable).
#   bench/enc_layer3.sh [BUILD_DIR] [SHARED_DIR]
set -euo pipefail
source "$(dirname "$0")/writer_bench.sh"
bench_begin enc_layer3 "${1:-}" "${2:-}" lame
plugin_command=("$zhost" convert --force --plugins "$build/plugins" MUSIC.WAV --writer LAME -lame_b 128)
peer_command=(lame --quiet -b 128 MUSIC.WAV PEER.MP3)
bench_compare "lame -b 128" MUSIC.MP3
