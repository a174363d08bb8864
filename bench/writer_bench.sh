# Helpers of the writer benchmarks, sourced by bench/enc_*.sh (and by bench/ogg_decoders.sh): the
# build and material folders, a work folder holding a piece of music as a 16-bit WAV, and the timing
# of the plug-in (plugin_command) against its peer tool (peer_command) in alternating runs of one
# invocation. bench_seconds and bench_smaller need only bench_name and a work folder in $work.

# bench_begin NAME BUILD_DIR SHARED_DIR TOOL...: empty folders mean the defaults beside bench/.
bench_begin() {
  bench_name=$1
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  build=$(cd "${2:-$here/../build/x64}" && pwd)
  shared=$(cd "${3:-$here/../../shared}" && pwd)
  zhost=$build/zhost
  shift 3
  local tool
  for tool in oggdec "$@"; do
    command -v "$tool" > /dev/null || { echo "$bench_name bench: $tool missing" >&2; exit 1; }
  done
  [ -x "$zhost" ] || { echo "$bench_name bench: $zhost missing (build first)" >&2; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work"
  oggdec -Q -b 16 -o MUSIC.WAV "$shared/material/music/sectoid-escape-from-chaosland.ogg"
}

# Processor time (user + system, to the millisecond) of one command: steadier than wall time on a
# shared machine. A command that fails ends the bench with its output, never with a figure.
bench_seconds() {
  local TIMEFORMAT='%3U %3S'
  { time "$@" > "$work/run.log" 2>&1; } 2> "$work/time.txt" ||
    { echo "$bench_name bench: '$*' failed:" >&2; cat "$work/run.log" >&2; exit 1; }
  awk '{ print $1 + $2 }' "$work/time.txt"
}
bench_smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# bench_compare PEER_LABEL OUTPUT: the best of five alternating runs each, so that a busy machine
# treats both alike; OUTPUT is the file the plug-in must have written.
bench_compare() {
  local plugin="" peer="" seconds
  for _ in 1 2 3 4 5; do
    # A failed run ends the bench here: its error inside $(...) would only end the subshell.
    seconds=$(bench_seconds "${plugin_command[@]}") || exit 1
    plugin=$(bench_smaller "$plugin" "$seconds")
    seconds=$(bench_seconds "${peer_command[@]}") || exit 1
    peer=$(bench_smaller "$peer" "$seconds")
  done
  [ -s "$2" ] || { echo "$bench_name bench: the plug-in wrote no $2" >&2; exit 1; }
  awk -v n="$bench_name" -v l="$1" -v p="$plugin" -v o="$peer" 'BEGIN {
    printf "%s: plug-in %.3f s, %s %.3f s of processor time, ratio %.3f (target <= 1.05)\n", n, p, l, o, p / o }'
}
