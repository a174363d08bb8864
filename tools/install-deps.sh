#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine, and the libfaac source
# that the 32-bit build compiles.
# Non-interactive and idempotent: returns at once when everything is present.
set -euo pipefail

libs="libmodplug-dev libopus-dev libspeex-dev libdca-dev libmp3lame-dev libvorbis-dev libogg-dev
      libwavpack-dev libmpg123-dev libsoxr-dev libgtest-dev libgmock-dev libfftw3-dev"
# Debian's i386 libfaac cannot encode (its SSE2 quantiser stores aligned into a 4-byte aligned
# stack array), so only the 64-bit trees link Debian's; the 32-bit one builds it from source.
native_libs="libfaac-dev"
native="g++-multilib pkg-config cmake clang libclang-rt-14-dev python3 dpkg-dev
        lame mpg123 flac ffmpeg vorbis-tools opus-tools speex wavpack faad twolame gnuplot-nox
        valgrind"
# The faac tool (non-free, like libfaac) is the AAC writer's peer in its tests and benchmark.
native="$native faac"
# valgrind runs the 32-bit zhost only with the i386 C library's debug symbols.
native="$native libc6-dbg:i386"
with_recommends="sox"

# The libfaac source of the 32-bit build: the faac source package of the Debian release that serves
# it (bookworm's non-free sources are not served), unpacked where cmake/faac.cmake looks for it.
faac_suite=trixie
faac_version=1.31.1+dfsg
faac_source=/usr/local/src/faac-$faac_version
faac_source_present() { [ -f "$faac_source/libfaac/frame.c" ] && [ -f "$faac_source/include/faac.h" ]; }

wanted() {
  for p in $libs; do echo "$p:amd64"; echo "$p:i386"; done
  for p in $native_libs $native $with_recommends; do echo "$p"; done
}

missing() {
  wanted | while read -r p; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

todo=$(missing)
[ -z "$todo" ] && faac_source_present && exit 0

if [ "$(id -u)" != 0 ]; then
  [ -n "$todo" ] && echo "install-deps: missing packages and not root:" $todo >&2
  faac_source_present || echo "install-deps: $faac_source missing and not root" >&2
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

# The deb-src entries for $faac_suite's non-free component, on standard output: the machine's own
# stanzas (or lines) that carry the main component of a release (not of its -updates or -security
# suites), with their types, suite and components swapped.
faac_source_entries() {
  local src
  for src in /etc/apt/sources.list.d/*.sources; do
    [ -f "$src" ] || continue
    awk -v suite="$faac_suite" 'BEGIN { RS = ""; ORS = "\n\n" }
      { n = split($0, lines, "\n"); main = 0; release = 0; out = ""
        for (i = 1; i <= n; i++) {
          line = lines[i]
          if (line ~ /^Components:/ && line ~ /[ \t]main([ \t]|$)/) main = 1
          if (line ~ /^Suites:/) {
            m = split(substr(line, 8), words, /[ \t]+/)
            for (j = 1; j <= m; j++) if (words[j] != "" && words[j] !~ /-/) release = 1
            line = "Suites: " suite
          } else if (line ~ /^Types:/) line = "Types: deb-src"
          else if (line ~ /^Components:/) line = "Components: non-free"
          out = out line "\n"
        }
        if (main && release) print out }' "$src"
  done > "$1/sources.list.d/faac.sources"
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | grep -E ' main( |$)' |
      sed -nE "s/^deb +((\[[^]]*\] +)?[^ ]+) +[^ -]+ .*/deb-src \1 $faac_suite non-free/p" || true
  fi > "$1/sources.list"
}

# Downloads the faac source package through apt with a private state of its own (the machine's
# sources and lists stay as they are, and no lock is shared) and unpacks it into $faac_source.
fetch_faac_source() {
  local tmp
  tmp=$(mktemp -d)
  mkdir -p "$tmp/sources.list.d" "$tmp/lists/partial" "$tmp/cache/archives/partial" "$tmp/get"
  faac_source_entries "$tmp"
  local apt=(apt-get -q -o "Dir::Etc::SourceList=$tmp/sources.list" -o "Dir::Etc::SourceParts=$tmp/sources.list.d"
             -o "Dir::State::Lists=$tmp/lists" -o "Dir::Cache=$tmp/cache" -o APT::Sandbox::User=root)
  if ! { "${apt[@]}" update && (cd "$tmp/get" && "${apt[@]}" source --download-only faac); } > "$tmp/log" 2>&1 ||
     [ ! -f "$tmp/get/faac_$faac_version.orig.tar.xz" ] ||
     ! dpkg-source -x "$tmp"/get/faac_*.dsc "$tmp/faac" >> "$tmp/log" 2>&1; then
    rm -rf "$tmp"
    echo "install-deps: the faac $faac_version source package is not to be had from Debian $faac_suite's non-free sources" >&2
    exit 1
  fi
  mkdir -p "$(dirname "$faac_source")"
  rm -rf "$faac_source"
  mv "$tmp/faac" "$faac_source"
  rm -rf "$tmp"
}

if [ -n "$todo" ]; then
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
fi
faac_source_present || fetch_faac_source
