# Sourced by the writer benchmarks, which set `name` first and, after the set-up, the arrays
# `plugin_command` (zhost convert of MUSIC.WAV through the writer) and `peer_command` (the peer
# tool on the same file).
#   writer_race_setup BUILD_DIR SHARED_DIR TOOL...  checks the tools and the build, moves into a
#       scratch folder removed at exit, and decodes the music there into MUSIC.WAV (16-bit)
#   writer_race                                     sets $plugin and $peer to the best times
set -euo pipefail

writer_race_setup() {
  build=$(cd "$1" && pwd)
  shared=$(cd "$2" && pwd)
  shift 2
  zhost=$build/zhost
  local tool
  for tool in oggdec "$@"; do
    command -v "$tool" > /dev/null || { echo "$name bench: $tool missing" >&2; exit 1; }
  done
  [ -x /usr/bin/time ] || { echo "$name bench: /usr/bin/time missing" >&2; exit 1; }
  [ -x "$zhost" ] || { echo "$name bench: $zhost missing (build first)" >&2; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work"
  oggdec -Q -b 16 -o MUSIC.WAV "$shared/material/music/sectoid-escape-from-chaosland.ogg"
}

# Processor time (user + system) of one command: steadier than wall time on a shared machine.
seconds() {
  /usr/bin/time -f "%U %S" -o "$work/time.txt" "$@" > /dev/null 2>&1 ||
    { echo "$name bench: '$*' failed" >&2; exit 1; }
  awk '{ print $1 + $2 }' "$work/time.txt"
}
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# Alternating runs, the best of five each, so that a busy machine treats both alike.
writer_race() {
  plugin="" peer=""
  for _ in 1 2 3 4 5; do
    plugin=$(smaller "$plugin" "$(seconds "${plugin_command[@]}")")
    peer=$(smaller "$peer" "$(seconds "${peer_command[@]}")")
  done
}
