#!/usr/bin/env bash
# Times the WavPack plug-in through the player stand-in against the wavpack tool on the same WAV,
# in one run, at each pair of equal settings, and prints the ratios (the glue should add nothing
# to the library's work).
#   bench/enc_hybrid.sh [BUILD_DIR] [SHARED_DIR]
set -euo pipefail
source "$(dirname "$0")/writer_bench.sh"
bench_begin enc_hybrid "${1:-}" "${2:-}" wavpack wvunpack
compare() { # writer options, then the peer's, as single words
  local ours=$1 theirs=$2
  # shellcheck disable=SC2206
  plugin_command=("$zhost" convert --force --plugins "$build/plugins" MUSIC.WAV --writer WAVP $ours)
  # shellcheck disable=SC2206
  peer_command=(wavpack -q -y $theirs MUSIC.WAV -o PEER.WV)
  bench_name="enc_hybrid ${ours:-(no options)}" bench_compare "wavpack ${theirs:-(no options)}" MUSIC.WV
  wvunpack -q -v MUSIC.WV > /dev/null 2>&1 || { echo "enc_hybrid bench: MUSIC.WV does not verify" >&2; exit 1; }
  echo "  $(stat -c %s MUSIC.WV) bytes, wavpack's $(stat -c %s PEER.WV)"
}
compare "" ""
compare "-wv_f" "-f"
compare "-wv_h" "-hh"
compare "-wv_x 3" "-x3"
compare "-wv_m" "-m"
compare "-wv_b 128" "-b128"
