#!/usr/bin/env bash
# Times the AAC plug-in through the player stand-in against the faac command-line tool on the same
# WAV at the same bitrate, in one run, and prints the ratio of the two (the glue should add
# nothing to the library's work). The writer allows mid/side coding where faac defaults to
# intensity stereo, so faac is told --joint 1: both then write the same bytes.
#   bench/enc_adts.sh [BUILD_DIR] [SHARED_DIR]   (default build/x64; the 32-bit libfaac cannot encode)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/x64}" && pwd)
shared=$(cd "${2:-$here/../../shared}" && pwd)
zhost=$build/zhost
for tool in oggdec faac; do
  command -v $tool > /dev/null || { echo "enc_adts bench: $tool missing" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "enc_adts bench: /usr/bin/time missing" >&2; exit 1; }
[ -x "$zhost" ] || { echo "enc_adts bench: $zhost missing (build first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
oggdec -Q -b 16 -o MUSIC.WAV "$shared/material/music/sectoid-escape-from-chaosland.ogg"

# Processor time (user + system) of one command: steadier than wall time on a shared machine.
seconds() {
  /usr/bin/time -f "%U %S" -o "$work/time.txt" "$@" > /dev/null 2>&1 ||
    { echo "enc_adts bench: '$*' failed" >&2; exit 1; }
  awk '{ print $1 + $2 }' "$work/time.txt"
}
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# Alternating runs, the best of five each, so that a busy machine treats both alike.
plugin="" peer=""
for _ in 1 2 3 4 5; do
  plugin=$(smaller "$plugin" "$(seconds "$zhost" convert --plugins "$build/plugins" MUSIC.WAV --writer FAAC -faac_br 128)")
  peer=$(smaller "$peer" "$(seconds faac --joint 1 -b 128 -o PEER.AAC MUSIC.WAV)")
done
[ -s MUSIC.AAC ] || { echo "enc_adts bench: the plug-in wrote no MUSIC.AAC" >&2; exit 1; }

awk -v p="$plugin" -v o="$peer" -v same="$(cmp -s MUSIC.AAC PEER.AAC && echo identical || echo different)" 'BEGIN {
  printf "enc_adts: plug-in %.3f s, faac --joint 1 -b 128 %.3f s of processor time, ratio %.3f (target <= 1.05); files %s\n",
         p, o, p / o, same }'
