#!/usr/bin/env bash
# Installs what is missing, builds the 64-bit tree and runs the player's road on a built-in
# default input: a few seconds of music-like signal made here (a chord with a drum-like noise
# burst, encoded by lame) is decoded through dec_mpegaudio and written through the disk
# writers, each result checked by the independent tool of its format.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build/x64 -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build/x64 -j "$(nproc)" > /dev/null
zhost=$PWD/build/x64/zhost
plugins=$PWD/build/x64/plugins
shopt -s nullglob

echo "== plug-ins found by the loader"
for so in "$plugins"/*.so; do
  "$zhost" info "$so" | head -n 3 | sed 's/^/  /'
done

demo=build/demo
rm -rf "$demo" && mkdir -p "$demo"
sox -D -n -r 44100 -c 2 -b 16 "$demo/chord.wav" synth 4 sine 220 sine 277 sine 330 vol 0.4
sox -D -n -r 44100 -c 2 -b 16 "$demo/burst.wav" synth 0.25 pinknoise fade 0 0.25 0.2 vol 0.3
sox -D -m "$demo/chord.wav" "$demo/burst.wav" "$demo/music.wav"
lame --quiet -V 2 --tt "Demo chord" --ta "Zintaro" "$demo/music.wav" "$demo/MUSIC.MP3"
echo "== input: $demo/MUSIC.MP3 ($(soxi -s "$demo/music.wav") samples per channel at 44100 Hz, made by lame -V 2)"

if [ -f "$plugins/dec_mpegaudio.so" ]; then
  "$zhost" decode "$demo/MUSIC.MP3" -o "$demo/music.decoded.wav"
  echo "== decoded through dec_mpegaudio: $demo/music.decoded.wav," \
       "$(soxi -s "$demo/music.decoded.wav") samples per channel, 32-bit float"
fi

# Each disk writer names its output after the source and creates it in the current directory.
cd "$demo"
write() { # writer name, output file, checking command...
  local writer=$1 out=$2; shift 2
  if "$zhost" --plugins "$plugins" convert MUSIC.MP3 --writer "$writer" --title "Demo chord" --artist "Zintaro" \
       > "$writer.log" 2>&1; then
    if "$@" > "$writer.check" 2>&1; then
      echo "== $writer wrote $demo/$out ($(stat -c %s "$out") bytes); checked by: $*"
    else
      echo "== $writer wrote $demo/$out but the check failed: $*"; cat "$writer.check"; exit 1
    fi
  else
    echo "== $writer failed:"; cat "$writer.log"; exit 1
  fi
}
[ -f "$plugins/enc_vorbis.so" ] && write OGGV MUSIC.OGG ogginfo MUSIC.OGG
[ -f "$plugins/enc_lossless.so" ] && write FLAC MUSIC.FLA flac -t -s MUSIC.FLA
[ -f "$plugins/enc_hybrid.so" ] && write WAVP MUSIC.WV wvunpack -q -v MUSIC.WV
[ -f "$plugins/enc_adts.so" ] && write FAAC MUSIC.AAC faad -i MUSIC.AAC
exit 0
