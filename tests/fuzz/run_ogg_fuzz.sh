#!/usr/bin/env bash
# Fuzzes the Opus and Speex decoder modules' slots with libFuzzer: builds both targets with clang
# in build/fuzz (AddressSanitizer and UndefinedBehaviorSanitizer), seeds them with the packets of
# short files that opusenc and speexenc make here, replays the seeds, then runs each with a fixed
# seed and a fixed number of runs, bounded to 12 seconds. Exit status 0 when nothing was found.
# Usage: tests/fuzz/run_ogg_fuzz.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
tree=$root/build/fuzz
runs=${1:-25000}
. tests/fuzz/fuzz_tree.sh
fuzz_tree_build ogg rfc6716_decoder_fuzz celp_decoder_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An Ogg file's packets as the targets read them: control bytes, then a 16-bit length and the
# bytes of each packet (at most 8191 bytes, as the targets take them).
records() { # control-bytes ogg-file out
  python3 - "$@" <<'PY'
import struct, sys
control, path, out = sys.argv[1], sys.argv[2], sys.argv[3]
data = open(path, 'rb').read()
packets, current, at = [], b'', 0
while at + 27 <= len(data) and data[at:at + 4] == b'OggS':
    count = data[at + 26]
    lacing = data[at + 27:at + 27 + count]
    body = at + 27 + count
    for size in lacing:
        current += data[body:body + size]
        body += size
        if size < 255:
            packets.append(current)
            current = b''
    at = body
with open(out, 'wb') as f:
    f.write(bytes(int(c, 16) for c in control.split(',')))
    for p in packets[:40]:
        p = p[:0x1FFF]
        f.write(struct.pack('<H', len(p)) + p)
PY
}
seeds=$tree/ogg-seeds
rm -rf "$seeds" && mkdir -p "$seeds/opus" "$seeds/speex"
sox -D -R -n -r 48000 -c 2 -b 16 "$work/s.wav" synth 0.4 sine 300-3000 sine 700 vol 0.5
sox -D -R -n -r 48000 -c 6 -b 16 "$work/six.wav" synth 0.3 sine 300 sine 500 sine 700 sine 60 sine 900 sine 1100 vol 0.3
sox -D -R -n -r 16000 -c 2 -b 16 "$work/w.wav" synth 0.4 sine 300-3000 sine 500 vol 0.5
sox -D -R -n -r 8000 -c 1 -b 16 "$work/n.wav" synth 0.4 sine 300-3000 vol 0.5
opusenc --quiet "$work/s.wav" "$work/s.opus" 2> /dev/null
opusenc --quiet "$work/six.wav" "$work/six.opus" 2> /dev/null
opusenc --quiet --bitrate 12 "$work/n.wav" "$work/n.opus" 2> /dev/null
records 22,c0 "$work/s.opus" "$seeds/opus/stereo"
records 66,c0 "$work/six.opus" "$seeds/opus/surround"
records 11,80 "$work/n.opus" "$seeds/opus/mono_no_head"
speexenc -w --stereo --nframes 2 "$work/w.wav" "$work/w.spx" 2> /dev/null
speexenc -n "$work/n.wav" "$work/n.spx" 2> /dev/null
sox "$work/s.wav" -r 32000 "$work/u.wav" && speexenc -u --vbr "$work/u.wav" "$work/u.spx" 2> /dev/null
records 00 "$work/w.spx" "$seeds/speex/wide_stereo"
records 03 "$work/n.spx" "$seeds/speex/narrow"
[ -s "$work/u.spx" ] && records 01 "$work/u.spx" "$seeds/speex/ultra_vbr"

for target in rfc6716 celp; do
  fuzzer=$tree/tests/fuzz/${target}_decoder_fuzz
  kind=$([ "$target" = rfc6716 ] && echo opus || echo speex)
  echo "== $target: replaying $(ls "$seeds/$kind" | wc -l) seeds"
  "$fuzzer" -runs=1 "$seeds/$kind"/* > "$tree/$target-replay.log" 2>&1 || { tail -n 60 "$tree/$target-replay.log"; exit 1; }
  echo "== $target: fuzzing, seed 1, $runs runs, at most 12 s"
  live=$tree/$target-corpus-live
  rm -rf "$live" && mkdir -p "$live"
  "$fuzzer" -seed=1 -runs="$runs" -max_total_time=12 -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$tree/$target-" "$live" "$seeds/$kind" > "$tree/$target-fuzz.log" 2>&1 ||
    { tail -n 60 "$tree/$target-fuzz.log"; echo "a finding is in $tree/ ($target-crash-*, $target-timeout-*)"; exit 1; }
  tail -n 2 "$tree/$target-fuzz.log"
done
echo "fuzzing found nothing"
