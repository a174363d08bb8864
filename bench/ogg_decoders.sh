#!/usr/bin/env bash
# Times the Opus and Speex decoder plug-ins through the player stand-in against opusdec --float
# and speexdec on the same one-minute files, in one run, and prints the two ratios (the glue and
# the stand-in's Ogg road should add next to nothing to the libraries' work).
#   bench/ogg_decoders.sh [BUILD_DIR] [SHARED_DIR]
set -euo pipefail
. "$(dirname "$0")/writer_bench.sh"
bench_begin ogg_decoders "${1:-}" "${2:-}" sox opusenc opusdec speexenc speexdec
# A minute of the material's music (MUSIC.WAV), as a stereo Opus and a wide-band stereo Speex file.
sox MUSIC.WAV -r 48000 -c 2 -b 16 music.wav trim 0 60 repeat 3 trim 0 60 gain -3
sox music.wav -r 16000 voice.wav
opusenc --quiet --bitrate 128 music.wav MUSIC.OPUS 2> /dev/null
speexenc -w --stereo voice.wav VOICE.SPX 2> /dev/null

# Processor time of ten runs of one command, per run: a minute of Speex decodes in about 45 ms,
# too close to the timer's 10 ms resolution for a single run.
seconds() {
  bench_seconds bash -c 'for _ in 1 2 3 4 5 6 7 8 9 10; do "$@" || exit 1; done' ten "$@" | awk '{ print $1 / 10 }'
}

# Both write their samples to /dev/null (zhost 32-bit floats, speexdec 16-bit integers), so that
# the decoding is timed rather than the file system. Alternating runs, the best of five each, so
# that a busy machine treats both alike.
# First one run of each into a file, checked: a decoder that fails or delivers nothing ends the
# bench here.
for input in MUSIC.OPUS VOICE.SPX; do
  "$zhost" decode --plugins "$build/plugins" "$input" -o check.raw --raw ||
    { echo "ogg_decoders bench: zhost decode $input failed" >&2; exit 1; }
  [ -s check.raw ] || { echo "ogg_decoders bench: zhost decoded nothing from $input" >&2; exit 1; }
done
# Each time on its own line: a failure inside a substitution nested in another's arguments would
# be lost.
opus_ours="" opus_peer="" speex_ours="" speex_peer=""
for _ in 1 2 3 4 5; do
  spent=$(seconds "$zhost" decode --plugins "$build/plugins" MUSIC.OPUS -o /dev/null --raw)
  opus_ours=$(bench_smaller "$opus_ours" "$spent")
  spent=$(seconds opusdec --quiet --float --rate 48000 MUSIC.OPUS /dev/null)
  opus_peer=$(bench_smaller "$opus_peer" "$spent")
  spent=$(seconds "$zhost" decode --plugins "$build/plugins" VOICE.SPX -o /dev/null --raw)
  speex_ours=$(bench_smaller "$speex_ours" "$spent")
  spent=$(seconds speexdec VOICE.SPX /dev/null)
  speex_peer=$(bench_smaller "$speex_peer" "$spent")
done

awk -v p="$opus_ours" -v o="$opus_peer" 'BEGIN {
  printf "dec_rfc6716: zhost decode %.3f s, opusdec --float %.3f s of processor time, ratio %.3f (target <= 1.05)\n", p, o, p / o }'
awk -v p="$speex_ours" -v o="$speex_peer" 'BEGIN {
  printf "dec_celp:    zhost decode %.3f s, speexdec %.3f s of processor time, ratio %.3f (target <= 1.05)\n", p, o, p / o }'
