#include <cstdio>
#include <cstdlib>

#include "rfc6716_module.h"

const uint8_t rfc6716_channel_maps[6][8] = {
    {0, 2, 1, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E},  // 3: front left, centre, right
    {0, 1, 3, 4, 0x7E, 0x7E, 0x7E, 0x7E},     // 4: front pair, rear pair
    {0, 2, 1, 3, 4, 0x7E, 0x7E, 0x7E},        // 5
    {0, 2, 1, 3, 4, 5, 0x7E, 0x7E},           // 6: LFE last
    {0, 2, 1, 7, 8, 6, 5, 0x7E},              // 7: side pair, rear centre, LFE
    {0, 2, 1, 7, 8, 3, 4, 5},                 // 8: side pair, rear pair, LFE
};

void rfc6716_describe_channels(audio_record* audio) {
  if (audio->out_channels <= 2) return;
  if (audio->out_channels > rfc6716_most_channels) audio->out_channels = rfc6716_most_channels;
  const uint32_t n = audio->out_channels;
  audio->channel_map = const_cast<uint8_t*>(rfc6716_channel_maps[n - 3]);
  if (n < 5) return;
  char* text = static_cast<char*>(std::malloc(16));
  if (text == nullptr) return;  // the stream plays without a text
  const int full = n == 5 ? 5 : static_cast<int>(n) - 1;
  std::snprintf(text, 16, "%d.%d chan", full, n == 5 ? 0 : 1);
  audio->channel_text = text;
}
