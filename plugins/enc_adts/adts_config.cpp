#include "adts_config.h"

#include <faac.h>

#include "adts_options.h"
#include "common/text_path.h"

namespace zintaro::adts {

uint32_t aac_band_width(int32_t cut_off, uint32_t sample_rate) {
  const uint32_t half_rate = sample_rate / 2;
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
  if (faac_br != 0 && output.channels != 0) config.bitRate = static_cast<unsigned long>(faac_br / output.channels);
  config.bandWidth = aac_band_width(faac_co, output.sample_rate);
  if (faac_qq >= 1) config.quantqual = static_cast<unsigned long>(faac_qq);
  config.outputFormat = static_cast<unsigned>(faac_raw);
  config.inputFormat = FAAC_INPUT_FLOAT;
}

}  // namespace zintaro::adts
