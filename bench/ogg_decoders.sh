#!/usr/bin/env bash
# Times the Opus and Speex decoder plug-ins through the player stand-in against opusdec --float
# and speexdec on the same one-minute files, in one run, and prints the two ratios (the glue and
# the stand-in's Ogg road should add next to nothing to the libraries' work).
#   bench/ogg_decoders.sh [BUILD_DIR] [SHARED_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/x64}" && pwd)
shared=${2:-$here/../../shared}
zhost=$build/zhost
for tool in sox opusenc opusdec speexenc speexdec; do
  command -v $tool > /dev/null || { echo "ogg decoders bench: $tool missing" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "ogg decoders bench: /usr/bin/time missing" >&2; exit 1; }
[ -x "$zhost" ] || { echo "ogg decoders bench: $zhost missing (build first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# A minute of music where the material is there, else of a signal sox makes.
music=$shared/material/music/sectoid-escape-from-chaosland.ogg
if [ -f "$music" ] && command -v oggdec > /dev/null; then
  oggdec -Q -b 16 -o full.wav "$music"
  sox full.wav -r 48000 -c 2 -b 16 music.wav trim 0 60 repeat 3 trim 0 60 gain -3
else
  sox -D -R -n -r 48000 -c 2 -b 16 music.wav synth 60 pinknoise sine 200-4000 vol 0.4
fi
sox music.wav -r 16000 voice.wav
opusenc --quiet --bitrate 128 music.wav MUSIC.OPUS 2> /dev/null
speexenc -w --stereo voice.wav VOICE.SPX 2> /dev/null

# Processor time (user + system) of ten runs of one command, per run: steadier than wall time on
# a shared machine, and above the timer's 10 ms resolution.
seconds() {
  /usr/bin/time -f "%U %S" -o "$work/time.txt" bash -c 'for _ in 1 2 3 4 5 6 7 8 9 10; do "$@" || exit 1; done' \
    bench "$@" > /dev/null 2>&1 || { echo "ogg decoders bench: '$*' failed" >&2; exit 1; }
  awk '{ print ($1 + $2) / 10 }' "$work/time.txt"
}
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# Both write their samples to /dev/null (zhost 32-bit floats, speexdec 16-bit integers), so that
# the decoding is timed rather than the file system. Alternating runs, the best of five each, so
# that a busy machine treats both alike.
opus_ours="" opus_peer="" speex_ours="" speex_peer=""
for _ in 1 2 3 4 5; do
  opus_ours=$(smaller "$opus_ours" "$(seconds "$zhost" decode --plugins "$build/plugins" MUSIC.OPUS -o /dev/null --raw)")
  opus_peer=$(smaller "$opus_peer" "$(seconds opusdec --quiet --float --rate 48000 MUSIC.OPUS /dev/null)")
  speex_ours=$(smaller "$speex_ours" "$(seconds "$zhost" decode --plugins "$build/plugins" VOICE.SPX -o /dev/null --raw)")
  speex_peer=$(smaller "$speex_peer" "$(seconds speexdec VOICE.SPX /dev/null)")
done

awk -v p="$opus_ours" -v o="$opus_peer" 'BEGIN {
  printf "dec_rfc6716: zhost decode %.3f s, opusdec --float %.3f s of processor time, ratio %.3f (target <= 1.05)\n", p, o, p / o }'
awk -v p="$speex_ours" -v o="$speex_peer" 'BEGIN {
  printf "dec_celp:    zhost decode %.3f s, speexdec %.3f s of processor time, ratio %.3f (target <= 1.05)\n", p, o, p / o }'
