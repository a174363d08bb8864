/*
 * Translates the option variables and the output's channel count and rate into the library's
 * configuration record. aac_fill_configuration does the writing and gets the object type,
 * bandwidth and channel order from the helpers above it. It reads the option globals directly, so
 * aac_bitrate_scale_once must already have turned faac_br into bit/s. The writer's open calls the
 * refusal and nearest-rate checks earlier, before the encoder exists.
 */
#include "adts_config.h"

#include <faac.h>

#include "adts_options.h"
#include "common/text_path.h"

namespace zintaro::adts {

namespace {

// Kept in ascending order, because the tie rule in aac_nearest_rate depends on it.
constexpr uint32_t AAC_RATES[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};

// For each AAC channel, the WAV channel it takes; null: the library's own order is already WAV's.
const int* wav_to_aac_order(uint32_t channels) {
  // The index is the AAC position and the value is the WAV channel read for it: position 0 (C)
  // takes WAV channel 2.
  static const int three[] = {2, 0, 1};           // L R C -> C L R
  static const int five[] = {2, 0, 1, 3, 4};      // L R C BL BR -> C L R BL BR
  static const int six[] = {2, 0, 1, 4, 5, 3};    // L R C LFE SL SR -> C L R SL SR LFE
  switch (channels) {
    case 3: return three;
    case 5: return five;
    case 6: return six;
    default: return nullptr;
  }
}

}  // namespace

uint32_t aac_nearest_rate(uint32_t rate) {
  uint32_t nearest = AAC_RATES[0];
  for (const uint32_t candidate : AAC_RATES) {
    // The smaller value is always subtracted from the larger, since an unsigned difference would
    // otherwise wrap to a huge distance.
    const uint32_t distance = candidate > rate ? candidate - rate : rate - candidate;
    const uint32_t best = nearest > rate ? nearest - rate : rate - nearest;
    // With <= a later, higher rate wins a tie: 46050 is 1950 from both 44100 and 48000, and ends
    // at 48000.
    if (distance <= best) nearest = candidate;
  }
  return nearest;
}

bool aac_channels_refused(uint32_t channels) { return channels == 4 || channels >= 7; }

uint32_t aac_band_width(int32_t cut_off, uint32_t sample_rate) {
  const uint32_t half_rate = sample_rate / 2;
  // At 44100 Hz, a cut-off of 0 gives 22050, 30000 is cut to 22050 by the next line, and -1 gives
  // 0.
  const uint32_t width = cut_off > 0 ? static_cast<uint32_t>(cut_off) : cut_off == 0 ? half_rate : 0;
  return width > half_rate ? half_rate : width;
}

aac_object_choice aac_object_type(const char* name) {
  if (name != nullptr && text_compare_nocase(name, "Main") == 0) return {AAC_OBJECT_MAIN, AAC_MPEG2};
  if (name != nullptr && text_compare_nocase(name, "LTP") == 0) return {AAC_OBJECT_LTP, AAC_MPEG4};
  return {AAC_OBJECT_LC, AAC_MPEG2};
}

void aac_fill_configuration(faacEncConfiguration& config, const aui& output) {
  const aac_object_choice object = aac_object_type(faac_obj);
  config.aacObjectType = object.object_type;
  config.mpegVersion = object.mpeg_version;
  config.useTns = static_cast<unsigned>(faac_tns);
  config.shortctl = SHORTCTL_NORMAL;
  if (output.channels >= 6) config.useLfe = 1;
  config.allowMidside = static_cast<unsigned>(faac_nms);
  // The library takes the rate per channel: 128000 bit/s over 2 channels becomes 64000. An unset
  // bitrate keeps the library's value.
  if (faac_br != 0 && output.channels != 0) config.bitRate = static_cast<unsigned long>(faac_br / output.channels);
  config.bandWidth = aac_band_width(faac_co, output.sample_rate);
  if (faac_qq >= 1) config.quantqual = static_cast<unsigned long>(faac_qq);
  config.outputFormat = static_cast<unsigned>(faac_raw);
  config.inputFormat = FAAC_INPUT_FLOAT;
  // A null order leaves the channel map as the library set it.
  if (const int* order = wav_to_aac_order(output.channels))
    for (uint32_t channel = 0; channel < output.channels; ++channel) config.channel_map[channel] = order[channel];
}

}  // namespace zintaro::adts
