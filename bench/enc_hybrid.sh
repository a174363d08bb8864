#!/usr/bin/env bash
# Times the WavPack plug-in through the player stand-in against the wavpack tool on the same WAV
# at the same settings, in one run, and prints the ratio for each setting (the glue should add
# nothing to the library's work).
#   bench/enc_hybrid.sh [BUILD_DIR] [SHARED_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/x64}" && pwd)
shared=$(cd "${2:-$here/../../shared}" && pwd)
zhost=$build/zhost
for tool in flac sox wavpack wvunpack; do
  command -v $tool > /dev/null || { echo "enc_hybrid bench: $tool missing" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "enc_hybrid bench: /usr/bin/time missing" >&2; exit 1; }
[ -x "$zhost" ] || { echo "enc_hybrid bench: $zhost missing (build first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The eight CC0 recordings joined, four times over: 3.8 minutes of 16-bit stereo at 44.1 kHz, long
# enough that the timer's resolution does not matter.
for f in "$shared"/material/music/sonicpi-*.flac; do
  flac -d -s -f --force-raw-format --endian=little --sign=signed -o "$(basename "$f" .flac).raw" "$f"
done
cat sonicpi-*.raw sonicpi-*.raw sonicpi-*.raw sonicpi-*.raw > music.raw
sox -t raw -r 44100 -e signed -b 16 -c 2 music.raw MUSIC.WAV

# Processor time (user + system) of one command: steadier than wall time on a shared machine.
seconds() {
  /usr/bin/time -f "%U %S" -o "$work/time.txt" "$@" > /dev/null 2>&1 ||
    { echo "enc_hybrid bench: '$*' failed" >&2; exit 1; }
  awk '{ print $1 + $2 }' "$work/time.txt"
}
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

echo "input: the sonic-pi recordings joined four times, $(stat -c %s MUSIC.WAV) bytes of WAV; processor seconds, best of 5 alternating runs"
printf "%-18s %-10s %9s %9s %10s %10s %7s\n" "writer options" "wavpack" plug-in wavpack "bytes" "peer bytes" ratio
bench() { # writer options, then the peer's
  local ours=$1 theirs=$2 plugin="" peer=""
  for _ in 1 2 3 4 5; do
    # shellcheck disable=SC2086
    plugin=$(smaller "$plugin" "$(seconds "$zhost" convert --plugins "$build/plugins" MUSIC.WAV --writer WAVP $ours)")
    # shellcheck disable=SC2086
    peer=$(smaller "$peer" "$(seconds wavpack -q -y $theirs MUSIC.WAV -o PEER.WV)")
  done
  wvunpack -q -v MUSIC.WV > /dev/null 2>&1 || { echo "enc_hybrid bench: MUSIC.WV does not verify" >&2; exit 1; }
  awk -v o="$ours" -v t="$theirs" -v p="$plugin" -v r="$peer" -v b="$(stat -c %s MUSIC.WV)" -v pb="$(stat -c %s PEER.WV)" \
    'BEGIN { printf "%-18s %-10s %9.3f %9.3f %10d %10d %7.3f\n", (o == "" ? "(none)" : o), (t == "" ? "(none)" : t), p, r, b, pb, p / r }'
}
bench "" ""
bench "-wv_f" "-f"
bench "-wv_h" "-hh"
bench "-wv_x 3" "-x3"
bench "-wv_m" "-m"
bench "-wv_b 128" "-b128"
echo "(ratio: the plug-in's time over wavpack's; target <= 1.05)"
