/*
 * Carries encoded audio from libvorbis through an Ogg stream into the output file. Packets go into
 * the stream, and the pages they complete are written before the next packet is fetched. Stream,
 * page and packet live in the caller's state and carry over between calls. The headers must come
 * first, since that call initialises the stream which draining then feeds.
 */
#include "vorbis_pages.h"

#include <cstdlib>
#include <ctime>

#include "common/writer_services.h"

namespace zintaro::vorbis {

namespace {

bool write_page(const vorbis_writer_state& state, const ogg_page& page) {
  return writer_write_all(state.file_handle, page.header, static_cast<uint32_t>(page.header_len)) &&
         writer_write_all(state.file_handle, page.body, static_cast<uint32_t>(page.body_len));
}

// False when a write came back short.
bool write_finished_pages(vorbis_writer_state& state) {
  while (!state.end_page_written && ogg_stream_pageout(&state.stream, &state.page) != 0) {
    if (ogg_page_eos(&state.page) != 0) state.end_page_written = true;
    if (!write_page(state, state.page)) return false;
  }
  return true;
}

}  // namespace

int32_t vorbis_writer_headers(vorbis_writer_state& state) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  ogg_stream_init(&state.stream, std::rand() & 0x7FFF);

  ogg_packet identification, comments, codebooks;
  vorbis_analysis_headerout(&state.dsp, &state.comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&state.stream, &identification);
  ogg_stream_packetin(&state.stream, &comments);
  ogg_stream_packetin(&state.stream, &codebooks);

  // Flushing forces out a part-filled page, so audio packets begin on a fresh one.
  while (ogg_stream_flush(&state.stream, &state.page) != 0)
    if (!write_page(state, state.page)) return -1;
  return 0;
}

void vorbis_writer_drain(vorbis_writer_state& state) {
  // Pages and a packet left behind by a short write go out first.
  if (!write_finished_pages(state)) return;
  for (;;) {
    // A block may yield no packet at once, so the queue is emptied before the next block.
    while (vorbis_bitrate_flushpacket(&state.dsp, &state.packet) != 0) {
      ogg_stream_packetin(&state.stream, &state.packet);
      if (!write_finished_pages(state)) return;
    }
    if (vorbis_analysis_blockout(&state.dsp, &state.block) != 1) return;
    vorbis_analysis(&state.block, nullptr);
    vorbis_bitrate_addblock(&state.block);
  }
}

}  // namespace zintaro::vorbis
