#!/usr/bin/env bash
# Times the Ogg Vorbis plug-in through the player stand-in against oggenc on the same WAV, in one
# run, and prints the ratio of the two (the glue should add nothing to the library's work).
#   bench/enc_vorbis.sh [BUILD_DIR] [SHARED_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/x64}" && pwd)
shared=$(cd "${2:-$here/../../shared}" && pwd)
zhost=$build/zhost
for tool in oggdec oggenc; do
  command -v $tool > /dev/null || { echo "enc_vorbis bench: $tool missing" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "enc_vorbis bench: /usr/bin/time missing" >&2; exit 1; }
[ -x "$zhost" ] || { echo "enc_vorbis bench: $zhost missing (build first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
oggdec -Q -b 16 -o MUSIC.WAV "$shared/material/music/sectoid-escape-from-chaosland.ogg"

# Processor time (user + system) of one command: steadier than wall time on a shared machine.
seconds() {
  /usr/bin/time -f "%U %S" -o "$work/time.txt" "$@" > /dev/null 2>&1 ||
    { echo "enc_vorbis bench: '$*' failed" >&2; exit 1; }
  awk '{ print $1 + $2 }' "$work/time.txt"
}
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# Alternating runs, the best of five each, so that a busy machine treats both alike.
plugin="" peer=""
for _ in 1 2 3 4 5; do
  plugin=$(smaller "$plugin" "$(seconds "$zhost" convert --plugins "$build/plugins" MUSIC.WAV --writer OGGV -oggv_enq 0.4 -oggv_ccp)")
  peer=$(smaller "$peer" "$(seconds oggenc -Q -q 4 -o PEER.OGG MUSIC.WAV)")
done
[ -s MUSIC.OGG ] || { echo "enc_vorbis bench: the plug-in wrote no MUSIC.OGG" >&2; exit 1; }

awk -v p="$plugin" -v o="$peer" 'BEGIN {
  printf "enc_vorbis: plug-in %.3f s, oggenc -q 4 %.3f s of processor time, ratio %.3f (target <= 1.05)\n", p, o, p / o }'
