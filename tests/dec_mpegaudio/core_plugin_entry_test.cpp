// The plug-in as the player loads it: one export, one decoder module "DecMpegAudio" with every
// slot of its table filled, its limits and its codec list; the entry may be called again.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

#include "boundary/decoder.h"
#include "boundary/module.h"

namespace {

TEST(MpegPlugin, DescriptorOffersTheDecoderModule) {
  void* library = dlopen(ZINTARO_PLUGIN_DIR "/dec_mpegaudio.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto entry = reinterpret_cast<zintaro_entry_fn>(dlsym(library, "zintaro_dll_entrypoint"));
  ASSERT_NE(entry, nullptr);
  unsigned char runtime[HOST_RUNTIME_BLOCK_BYTES] = {};
  const module_descriptor* descriptor = entry(nullptr, runtime);
  ASSERT_NE(descriptor, nullptr);
  EXPECT_EQ(entry(nullptr, runtime), descriptor);
  EXPECT_EQ(descriptor->interface_version, 0x150u);
  ASSERT_NE(descriptor->module_list[0], nullptr);
  EXPECT_EQ(descriptor->module_list[1], nullptr);

  const module_entry& module = *descriptor->module_list[0];
  EXPECT_EQ(module.module_type, 0x600u);
  EXPECT_EQ(module.type_version, 0x154u);
  EXPECT_EQ(module.reserved, 0u);
  EXPECT_STREQ(module.module_name, "DecMpegAudio");
  const auto& table = *static_cast<const decoder_module_table*>(module.module_table);
  EXPECT_TRUE(table.dec_deinit && table.dec_open && table.dec_close && table.dec_first_frame && table.dec_decode &&
              table.dec_clear && table.dec_set_analyzer && table.dec_set_equalizer);
  EXPECT_EQ(table.reserved_00, nullptr);
  EXPECT_EQ(table.reserved_0c, nullptr);
  EXPECT_EQ(table.reserved_18, nullptr);
  EXPECT_EQ(table.max_frame_bytes, 1792u);
  EXPECT_EQ(table.max_frame_samples, 1152u);
  EXPECT_EQ(table.codec_list[0].codec_id, 0x50u);
  EXPECT_STREQ(table.codec_list[0].codec_name, "MP2");
  EXPECT_EQ(table.codec_list[1].codec_id, 0x55u);
  EXPECT_STREQ(table.codec_list[1].codec_name, "MP3");
  EXPECT_EQ(table.codec_list[2].codec_id, 0u);
  EXPECT_EQ(table.codec_list[2].codec_name, nullptr);

  // Open and close without input, then release the module-wide tables.
  audio_record audio{};
  stream_record stream{};
  audio.channel_mode = 1;
  EXPECT_EQ(table.dec_open(&audio, &stream), MODULE_OK);
  EXPECT_EQ(audio.decoder_flags, DECODER_FLAG_OPEN | DECODER_FLAG_LAYER3);
  EXPECT_EQ(audio.bits_per_sample, 16u);
  table.dec_close(&audio);
  audio_record empty{};
  table.dec_close(&empty);  // nothing open: nothing happens
  table.dec_deinit();
  dlclose(library);
}

}  // namespace
