#!/usr/bin/env bash
# Installs what is missing, builds the 64-bit tree and runs the player's road on a built-in
# default input: what each plug-in offers, as the player's loader finds it, then a stream made
# here (a two-tone signal encoded by lame) decoded through dec_mpegaudio into a float WAV.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build/x64 -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build/x64 -j "$(nproc)" > /dev/null
zhost=build/x64/zhost
shopt -s nullglob
for so in build/x64/plugins/*.so; do
  echo "== $(basename "$so")"
  "$zhost" info "$so"
done

if [ -f build/x64/plugins/dec_mpegaudio.so ]; then
  demo=build/demo
  mkdir -p "$demo"
  sox -D -n -r 44100 -c 2 -b 16 "$demo/tones.wav" synth 3 sine 440 sine 660 vol 0.5
  lame --quiet -V 2 "$demo/tones.wav" "$demo/tones.mp3"
  echo "== decoding $demo/tones.mp3 through dec_mpegaudio"
  "$zhost" decode "$demo/tones.mp3" -o "$demo/tones.decoded.wav"
  echo "source:  $(soxi -s "$demo/tones.wav") samples per channel at $(soxi -r "$demo/tones.wav") Hz"
  echo "decoded: $(soxi -s "$demo/tones.decoded.wav") samples per channel, $(soxi -c "$demo/tones.decoded.wav")" \
       "channels, 32-bit float, peak $(sox "$demo/tones.decoded.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')"
  echo "wrote $demo/tones.decoded.wav"
fi
