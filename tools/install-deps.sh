#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine.
# Non-interactive and idempotent: returns at once when everything is present.
set -euo pipefail

libs="libmodplug-dev libopus-dev libspeex-dev libdca-dev libmp3lame-dev libvorbis-dev libogg-dev
      libwavpack-dev libfaac-dev libmpg123-dev libsoxr-dev libgtest-dev libgmock-dev libfftw3-dev"
native="g++-multilib pkg-config cmake clang libclang-rt-14-dev python3
        lame mpg123 flac ffmpeg vorbis-tools opus-tools speex wavpack faad twolame gnuplot-nox
        valgrind"
# The faac tool (non-free, like libfaac) is the AAC writer's peer in its tests and benchmark.
native="$native faac"
with_recommends="sox"

wanted() {
  for p in $libs; do echo "$p:amd64"; echo "$p:i386"; done
  for p in $native $with_recommends; do echo "$p"; done
}

missing() {
  wanted | while read -r p; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

todo=$(missing)
[ -z "$todo" ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "install-deps: missing packages and not root:" $todo >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive

# libfaac lives in Debian's non-free component: derive an entry from the machine's own
# Debian sources with only the components changed.
enable_non_free() {
  local out=/etc/apt/sources.list.d/zintaro-non-free.sources
  [ -f "$out" ] && return 0
  if grep -rqs -E '^Components:.*\bnon-free\b' /etc/apt/sources.list.d/*.sources ||
     grep -qs -E '^deb .* non-free( |$)' /etc/apt/sources.list; then
    return 0
  fi
  local src
  for src in /etc/apt/sources.list.d/*.sources; do
    [ -f "$src" ] || continue
    # Keep every stanza that carries Debian's main component, swapping its components.
    awk 'BEGIN{RS=""; ORS="\n\n"} /\nComponents:[^\n]*main/ || /^Components:[^\n]*main/ {
           gsub(/Components:[^\n]*/, "Components: non-free"); print }' "$src" >> "$out.tmp" || true
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | grep -E ' main( |$)' |
      sed -E 's/^(deb +(\[[^]]*\] +)?[^ ]+ +[^ ]+) .*/\1 non-free/' > "$out.list.tmp" || true
    if [ -s "$out.list.tmp" ]; then mv "$out.list.tmp" /etc/apt/sources.list.d/zintaro-non-free.list; else rm -f "$out.list.tmp"; fi
  fi
  if [ -s "$out.tmp" ]; then mv "$out.tmp" "$out"; else rm -f "$out.tmp"; fi
}

dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
enable_non_free
apt-get update -qq
plain=$(echo "$todo" | grep -v -x -F "$with_recommends" || true)
# shellcheck disable=SC2086
[ -n "$plain" ] && apt-get install -y -qq --no-install-recommends $plain
if echo "$todo" | grep -q -x -F "$with_recommends"; then
  apt-get install -y -qq $with_recommends
fi
todo=$(missing)
if [ -n "$todo" ]; then
  echo "install-deps: still missing:" $todo >&2
  exit 1
fi
