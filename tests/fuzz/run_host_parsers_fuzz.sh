#!/usr/bin/env bash
# Fuzzes the stand-in's own parsers of outside files with libFuzzer: the WAV reader, the Ogg page
# and packet parser with the comment-tag reader, the ID3v2/ID3v1 tag readers and the MPEG
# frame-end finder. Builds the four targets with clang in build/fuzz (AddressSanitizer and
# UndefinedBehaviorSanitizer), seeds them with real files that sox, lame, twolame, opusenc and
# speexenc make here, replays the seeds and the committed findings, then runs each with a fixed
# seed and a fixed number of runs, bounded to 10 seconds. Exit status 0 when nothing was found.
# Usage: tests/fuzz/run_host_parsers_fuzz.sh [RUNS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
tree=$root/build/fuzz
runs=${1:-100000}
seconds=${2:-10}
targets=(wav_reader ogg_packets id3_tags mpeg_frame_end)
# Undefined behaviour is a finding, as a crash is (test.sh sets the same).
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
. tests/fuzz/fuzz_tree.sh
fuzz_tree_build host-parsers "${targets[@]/%/_fuzz}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeds=$tree/host-parser-seeds
rm -rf "$seeds" && mkdir -p "$seeds"/{wav_reader,ogg_packets,id3_tags,mpeg_frame_end}
tone() { sox -D -R -n "$@" synth 0.05 sine 300-3000 vol 0.5; }
# WAV: every width, float, more channels (WAVE_FORMAT_EXTENSIBLE), a cut data chunk, a file
# with a chunk before its data.
tone -r 8000 -c 1 -b 8 -e unsigned "$seeds/wav_reader/u8.wav"
tone -r 44100 -c 2 -b 16 "$seeds/wav_reader/s16.wav"
tone -r 48000 -c 2 -b 24 "$seeds/wav_reader/s24.wav"
tone -r 22050 -c 1 -b 32 "$seeds/wav_reader/s32.wav"
tone -r 44100 -c 2 -e float -b 32 "$seeds/wav_reader/f32.wav"
tone -r 48000 -c 6 -b 16 "$seeds/wav_reader/six.wav"
head -c 300 "$seeds/wav_reader/s16.wav" > "$seeds/wav_reader/cut.wav"
python3 - "$seeds/wav_reader/s16.wav" "$seeds/wav_reader/list_chunk.wav" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
at = data.index(b'data')
info = b'LIST' + struct.pack('<I', 13) + b'INFOISFT' + struct.pack('<I', 1) + b'z\0'  # odd size, padded
out = data[:at] + info + data[at:]
open(sys.argv[2], 'wb').write(out[:4] + struct.pack('<I', len(out) - 8) + out[8:])
PY
# Ogg: Opus with tags, a surround Opus, Speex, and one cut inside a page.
tone -r 48000 -c 2 -b 16 "$work/s.wav"
tone -r 48000 -c 6 -b 16 "$work/six.wav"
tone -r 16000 -c 1 -b 16 "$work/w.wav"
opusenc --quiet --title "Žluťoučký" --artist A --album B --date 2001 --comment DESCRIPTION=c "$work/s.wav" \
  "$seeds/ogg_packets/tags.opus" 2> /dev/null
opusenc --quiet "$work/six.wav" "$seeds/ogg_packets/six.opus" 2> /dev/null
speexenc -w --author A --title T "$work/w.wav" "$seeds/ogg_packets/wide.spx" 2> /dev/null
head -c 2000 "$seeds/ogg_packets/tags.opus" > "$seeds/ogg_packets/cut.opus"
# MPEG: layer III with ID3v2 and ID3v1 tags, MPEG-2 with a v2.4 tag, layer II, a cut stream.
tone -r 44100 -c 2 -b 16 "$work/a.wav"
tone -r 22050 -c 1 -b 16 "$work/b.wav"
lame --quiet -b 128 --add-id3v2 --tt "Žluťoučký" --ta A --tl B --ty 2001 --tc c --tn 3 --tg Rock \
  "$work/a.wav" "$work/tagged.mp3"
lame --quiet -V 2 --id3v1-only --tt T --ta A --tn 7 "$work/b.wav" "$work/v1.mp3"
twolame --quiet -b 192 "$work/a.wav" "$work/a.mp2"
python3 - "$work/b.wav" "$work/v24.mp3" "$work/v1.mp3" <<'PY'
import sys
# An ID3v2.4 tag of UTF-8 and UTF-16 frames with a grouped frame, before an MPEG-2 stream.
def syncsafe(n): return bytes([(n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127])
def frame(id, body, flags=b'\0\0'): return id + syncsafe(len(body)) + flags + body
body = frame(b'TIT2', b'\x03' + 'Žluťoučký'.encode()) + frame(b'TPE1', b'\x01' + 'Ä'.encode('utf-16')) \
     + frame(b'COMM', b'\x03eng\0text') + frame(b'TALB', b'\x01' + b'\x00\x03\x00\x00a', b'\x00\x40')
open(sys.argv[2], 'wb').write(b'ID3\x04\0\0' + syncsafe(len(body)) + body + open(sys.argv[3], 'rb').read())
PY
for f in tagged.mp3 v1.mp3 v24.mp3 a.mp2; do
  head -c 12000 "$work/$f" > "$seeds/mpeg_frame_end/$f"
  { head -c 3000 "$work/$f"; tail -c 200 "$work/$f"; } > "$seeds/id3_tags/$f"
done
head -c 905 "$work/v1.mp3" > "$seeds/mpeg_frame_end/cut.mp3"

for target in "${targets[@]}"; do
  fuzzer=$tree/tests/fuzz/${target}_fuzz
  corpus=$root/tests/fuzz/corpus/$target
  replay=("$seeds/$target"/*)
  [ -d "$corpus" ] && replay+=("$corpus"/*)
  echo "== $target: replaying ${#replay[@]} seeds and findings"
  "$fuzzer" -runs=1 "${replay[@]}" > "$tree/$target-replay.log" 2>&1 || { tail -n 60 "$tree/$target-replay.log"; exit 1; }
  echo "== $target: fuzzing, seed 1, $runs runs, at most $seconds s"
  live=$tree/$target-corpus-live
  rm -rf "$live" && mkdir -p "$live"
  "$fuzzer" -seed=1 -runs="$runs" -max_total_time="$seconds" -max_len=16384 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$tree/$target-" "$live" "$seeds/$target" > "$tree/$target-fuzz.log" 2>&1 ||
    { tail -n 60 "$tree/$target-fuzz.log"; echo "a finding is in $tree/ ($target-crash-*, $target-timeout-*): keep it in $corpus"; exit 1; }
  tail -n 2 "$tree/$target-fuzz.log"
done
echo "fuzzing found nothing"
