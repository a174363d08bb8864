#!/usr/bin/env bash
# Fuzzes the MPEG audio decoder's slots with libFuzzer: builds the target with clang in build/fuzz
# (AddressSanitizer and UndefinedBehaviorSanitizer), replays the committed corpus and seeds that
# lame and twolame make here, then runs with a fixed seed and a fixed number of runs, bounded to
# 60 seconds. Exit status 0 when nothing was found. Usage: tests/fuzz/run_mpeg_fuzz.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
tree=$root/build/fuzz
runs=${1:-4000}
. tests/fuzz/fuzz_tree.sh
fuzz_tree_build mpeg mpeg_decoder_fuzz
fuzzer=$tree/tests/fuzz/mpeg_decoder_fuzz

# Seeds: a few short streams of every kind, each behind the three bytes that choose how the
# player drives the module (see mpeg_decoder_fuzz.cpp).
seeds=$tree/seeds
rm -rf "$seeds" && mkdir -p "$seeds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox_free_wav() { # rate channels seconds out: a chirp written by python
  python3 - "$@" <<'PY'
import math, struct, sys, wave
rate, ch, secs, out = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
n = int(rate * secs)
with wave.open(out, 'wb') as w:
    w.setnchannels(ch); w.setsampwidth(2); w.setframerate(rate)
    data = bytearray()
    for i in range(n):
        t = i / rate
        for c in range(ch):
            v = 0.5 * math.sin(2 * math.pi * (200 * (c + 1) * t + 2000 * t * t)) + (0.6 if i % 3000 < 4 else 0)
            data += struct.pack('<h', int(v * 20000))
    w.writeframes(bytes(data))
PY
}
seed() { # name prefix-bytes file
  { printf "$2"; head -c 6000 "$3"; } > "$seeds/$1"
}
if command -v lame > /dev/null; then
  sox_free_wav 44100 2 0.2 "$work/a.wav"; sox_free_wav 22050 1 0.3 "$work/b.wav"; sox_free_wav 8000 2 0.5 "$work/c.wav"
  lame --quiet -b 128 -m j "$work/a.wav" "$work/a.mp3" && seed l3_mpeg1_joint '\001\010\003' "$work/a.mp3"
  lame --quiet -V 2 -m s -p "$work/a.wav" "$work/v.mp3" && seed l3_mpeg1_vbr_crc '\002\040\007' "$work/v.mp3"
  lame --quiet -b 32 -m m "$work/b.wav" "$work/b.mp3" && seed l3_mpeg2_mono '\000\002\001' "$work/b.mp3"
  lame --quiet -b 16 -m j "$work/c.wav" "$work/c.mp3" && seed l3_mpeg25_joint '\010\030\366' "$work/c.mp3"
fi
if command -v twolame > /dev/null; then
  sox_free_wav 48000 2 0.2 "$work/d.wav"; sox_free_wav 24000 2 0.3 "$work/e.wav"
  twolame --quiet -b 192 -m j "$work/d.wav" "$work/d.mp2" && seed l2_mpeg1_joint '\005\004\003' "$work/d.mp2"
  twolame --quiet -b 64 -m d "$work/e.wav" "$work/e.mp2" && seed l2_mpeg2_dual '\016\001\005' "$work/e.mp2"
fi

corpus=$root/tests/fuzz/corpus/mpeg
echo "== replaying $(ls "$corpus" | wc -l) corpus files and $(ls "$seeds" | wc -l) seeds"
"$fuzzer" -runs=1 "$corpus"/* "$seeds"/* > "$tree/replay.log" 2>&1 || { tail -n 60 "$tree/replay.log"; exit 1; }

echo "== fuzzing: seed 1, $runs runs, at most 60 s"
live=$tree/corpus-live
rm -rf "$live" && mkdir -p "$live"
"$fuzzer" -seed=1 -runs="$runs" -max_total_time=60 -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$tree/" "$live" "$seeds" "$corpus" > "$tree/fuzz.log" 2>&1 ||
  { tail -n 60 "$tree/fuzz.log"; echo "a finding is in $tree/ (crash-*, timeout-*): keep it in $corpus"; exit 1; }
tail -n 2 "$tree/fuzz.log"
echo "fuzzing found nothing"
