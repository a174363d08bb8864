#include "decode_road/decoder_stream.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "decode_road/infile_stream.h"
#include "formats/id3v2.h"
#include "formats/wav_channels.h"
#include "loader/plugin_library.h"

namespace zhost {

namespace {

constexpr size_t guard_floats = 64;
constexpr float guard_value = -12345.678f;
constexpr uint32_t most_channels = 8;
constexpr uint32_t largest_buffer = 64u << 20;
// Calls in a row that neither take input nor give output before the driver gives up.
constexpr unsigned idle_call_limit = 100000;

}  // namespace

decoder_stream::decoder_stream(const decoder_module_table& table, std::vector<uint8_t> input,
                               decoder_settings settings, plugin_library* owner)
    : table_(table), input_(std::move(input)), settings_(settings), owner_(owner),
      capacity_(std::max<uint32_t>(settings.block_bytes, 1)) {
  stream_start_ = leading_id3v2_bytes(input_.data(), input_.size());
  buffer_.resize(capacity_);
  // Room for the largest call of any module at up to 8 channels, or one compressed frame.
  const size_t samples = std::max<size_t>(table.max_frame_samples, 1) * most_channels;
  const size_t frame_floats = (std::max<size_t>(table.max_frame_bytes, 65536) + 3) / 4;
  pcm_floats_ = std::max(samples, frame_floats);
  if (settings_.pcm_block != 0)
    pcm_floats_ = size_t{settings_.pcm_block} * std::max({settings_.out_channels, settings_.channels, 1u});
  pcm_.assign(pcm_floats_ + guard_floats, guard_value);
}

decoder_stream::decoder_stream(const decoder_module_table& table, std::vector<input_packet> packets,
                               decoder_settings settings, plugin_library* owner)
    : decoder_stream(table, std::vector<uint8_t>{}, std::move(settings), owner) {
  packet_input_ = true;
  packets_ = std::move(packets);
}

decoder_stream::~decoder_stream() { close(); }

int32_t decoder_stream::open() {
  audio_ = audio_record{};
  audio_.codec_id = settings_.codec_id;
  audio_.decoder_options = settings_.passthrough ? DECODER_OPTION_PASSTHROUGH : 0;
  audio_.channel_mode = settings_.channel_mode;
  audio_.pcm_buffer = pcm_.data();
  audio_.channels = settings_.channels;
  audio_.out_channels = settings_.out_channels;
  audio_.pcm_block = settings_.pcm_block;
  // The record that an infile's in_open marked is the one the decoder module reads.
  stream_ = infile_ ? infile_->stream() : stream_record{};
  if (infile_) infile_->link_stream(stream_);
  stream_.buffer = buffer_.data();
  stream_.buffer_size = capacity_;
  if (!settings_.codec_private.empty()) {
    stream_.codec_private = settings_.codec_private.data();
    stream_.codec_private_size = static_cast<uint32_t>(settings_.codec_private.size());
  }
  opened_ = true;
  if (owner_) owner_->note_decoder_used(&table_);
  return table_.dec_open(&audio_, &stream_);
}

void decoder_stream::close() {
  if (!opened_ || closed_) return;
  closed_ = true;
  table_.dec_close(&audio_);
  if (!infile_) return;
  infile_->close();
  for (const std::string& fault : infile_->faults()) faults_.push_back("infile module: " + fault);
}

bool decoder_stream::offer_input() {
  if (packet_input_) return offer_packet();
  if (infile_) return offer_infile_bytes();
  const uint64_t left = input_.size() - position_;
  const uint32_t room = capacity_ - fill_;
  const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(left, room));
  if (count) {
    std::memcpy(buffer_.data() + fill_, input_.data() + position_, count);
    fill_ += count;
    position_ += count;
  }
  stream_.buffer = buffer_.data();
  stream_.buffer_size = capacity_;
  stream_.buffer_fill = fill_;
  stream_.bytes_used = 0;
  return count != 0;
}

bool decoder_stream::input_exhausted() const { return infile_ ? infile_ended_ : position_ >= input_.size(); }

// The packet due, alone in the player's buffer; an empty buffer when no packet is left.
bool decoder_stream::offer_packet() {
  packet_offered_ = next_packet_ < packets_.size();
  const bool fresh = packet_offered_ && loaded_packet_ != next_packet_;
  if (fresh) {
    buffer_.assign(packets_[next_packet_].bytes.begin(), packets_[next_packet_].bytes.end());
    loaded_packet_ = next_packet_;
  }
  fill_ = packet_offered_ ? static_cast<uint32_t>(packets_[next_packet_].bytes.size()) : 0;
  stream_.buffer = buffer_.data();
  stream_.buffer_size = fill_;
  stream_.buffer_fill = fill_;
  stream_.bytes_used = 0;
  return fresh;
}

void decoder_stream::take_used_bytes(int32_t result) {
  uint32_t used = stream_.bytes_used;
  if (used > fill_) {
    faults_.push_back("bytes_used " + std::to_string(used) + " beyond the " + std::to_string(fill_) + " offered");
    used = fill_;
  }
  if (packet_input_) {
    // An empty packet that a call leaves without samples cannot be taken by any later call.
    const bool taken = settings_.advance == packet_advance::every_call || used > 0 ||
                       result == MODULE_ERR_NO_OUTPUT || (fill_ == 0 && audio_.pcm_count == 0);
    if (packet_offered_ && taken) ++next_packet_;
    return;
  }
  std::memmove(buffer_.data(), buffer_.data() + used, fill_ - used);
  fill_ -= used;
}

// A module that waits for a whole packet larger than the buffer gets a larger buffer.
void decoder_stream::grow_buffer_if_stuck(int32_t result, uint32_t used) {
  if (result == MODULE_ERR_NO_DATA && used == 0 && fill_ == capacity_ && !input_exhausted() &&
      capacity_ < largest_buffer) {
    capacity_ *= 2;
    buffer_.resize(capacity_);
  }
}

void decoder_stream::check_output() {
  const bool passthrough = audio_.decoder_flags & DECODER_FLAG_PASSTHROUGH;
  const uint64_t bytes = passthrough ? audio_.pcm_count : uint64_t{audio_.pcm_count} * 4;
  if (bytes > pcm_floats_ * 4) faults_.push_back("pcm_count " + std::to_string(audio_.pcm_count) + " beyond the buffer");
  for (size_t i = pcm_floats_; i < pcm_.size(); ++i) {
    if (std::memcmp(&pcm_[i], &guard_value, sizeof guard_value) != 0) {
      faults_.push_back("the module wrote past pcm_buffer");
      std::fill(pcm_.begin() + static_cast<long>(pcm_floats_), pcm_.end(), guard_value);
      break;
    }
  }
}

int32_t decoder_stream::first_frame_call(bool* input_ended) {
  *input_ended = false;
  if (!has_first_frame()) return MODULE_OK;
  const bool fresh = offer_input();
  const int32_t result = table_.dec_first_frame(&audio_, &stream_);
  const uint32_t used = stream_.bytes_used;
  take_used_bytes(result);
  if (packet_input_) {
    // The header packet is handed over once, whatever the module made of it.
    if (packet_offered_ && next_packet_ == loaded_packet_) ++next_packet_;
    *input_ended = result == MODULE_ERR_NO_DATA && !packet_offered_;
    return result;
  }
  grow_buffer_if_stuck(result, used);
  *input_ended = result == MODULE_ERR_NO_DATA && !fresh && input_exhausted();
  return result;
}

int32_t decoder_stream::first_frame() {
  for (;;) {
    bool input_ended = false;
    const int32_t result = first_frame_call(&input_ended);
    if (result == MODULE_OK) return result;
    if (result != MODULE_ERR_NO_DATA || input_ended) return result;
  }
}

void decoder_stream::restart() {
  if (infile_) {
    if (!seek_infile(0, DEC_CLEAR_RESTART)) faults_.push_back("in_seek to the start failed");
    return;
  }
  if (!packet_input_) return seek_to_byte(stream_start_, DEC_CLEAR_RESTART);
  next_packet_ = 0;
  finished_ = false;
  link_position_ = 0;
  if (link_ != 0) return open_link(0);
  table_.dec_clear(&audio_, DEC_CLEAR_RESTART);
  if (!has_first_frame()) return;
  bool input_ended = false;
  if (const int32_t result = first_frame_call(&input_ended); result != MODULE_OK)
    faults_.push_back("dec_first_frame after the restart returned " + std::to_string(result));
}

void decoder_stream::seek_to_byte(uint64_t position, uint32_t flags) {
  table_.dec_clear(&audio_, flags);
  fill_ = 0;
  position_ = std::min<uint64_t>(position, input_.size());
  finished_ = false;
}

bool decoder_stream::byte_position_for_ms(uint64_t ms, uint64_t* position) const {
  if (audio_.bitrate_kbps == 0) return false;
  *position = stream_start_ + ms * audio_.bitrate_kbps / 8;  // kbit/s = bits per ms
  return true;
}

bool decoder_stream::seek_to_ms(uint64_t ms) {
  if (infile_) return seek_infile(ms, 0);
  if (!packet_input_) {
    uint64_t position;
    if (!byte_position_for_ms(ms, &position)) return false;
    seek_to_byte(position, 0);
    return true;
  }
  // The module learns the stream from its header packets before the seek takes it elsewhere.
  while (next_packet_ < settings_.header_packets && !finished_) decode();
  table_.dec_clear(&audio_, 0);
  if (link_ != 0) open_link(0);
  const uint64_t lead = settings_.links.empty() ? 0 : settings_.links.front().lead_trim;
  next_packet_ = packet_for_granule(static_cast<int64_t>(ms * audio_.sample_rate / 1000 + lead));
  // The samples from there on follow the granule position of the page before.
  link_position_ = 0;
  for (size_t i = settings_.header_packets; i < next_packet_ && i < first_link_end(); ++i)
    if (packets_[i].granule >= 0) link_position_ = static_cast<uint64_t>(packets_[i].granule);
  finished_ = false;
  return true;
}

// The first link's packets end where the second begins.
size_t decoder_stream::first_link_end() const {
  return settings_.links.size() > 1 ? settings_.links[1].first_packet : packets_.size();
}

// The first packet of the first link's first page whose granule position (kept on its last
// packet) reaches the position; the end of that link when none does.
size_t decoder_stream::packet_for_granule(int64_t granule) const {
  const size_t end = first_link_end();
  size_t page_start = settings_.header_packets;
  for (size_t i = settings_.header_packets; i < end; ++i) {
    if (packets_[i].granule < 0) continue;
    if (packets_[i].granule >= granule) return page_start;
    page_start = i + 1;
  }
  return end;
}

// At the identification header of the next link: the decoder opened anew for it.
void decoder_stream::enter_link_due() {
  if (link_ + 1 < settings_.links.size() && next_packet_ == settings_.links[link_ + 1].first_packet)
    open_link(link_ + 1);
}

void decoder_stream::open_link(size_t link) {
  table_.dec_close(&audio_);
  link_ = link;
  link_position_ = 0;
  next_packet_ = settings_.links[link].first_packet;
  if (!settings_.codec_private.empty()) settings_.codec_private = packets_[next_packet_].bytes;
  if (const int32_t opened = open(); opened != MODULE_OK) {
    faults_.push_back("dec_open for link " + std::to_string(link + 1) + " returned " + std::to_string(opened));
    finished_ = true;
    return;
  }
  bool input_ended = false;
  if (has_first_frame() && first_frame_call(&input_ended) != MODULE_OK)
    faults_.push_back("dec_first_frame for link " + std::to_string(link + 1) + " failed");
}

// The samples of the link's lead and those past its end granule are not played.
void decoder_stream::trim_to_link(decode_step& step) {
  const uint32_t channels = output_channels();
  if (settings_.links.empty() || step.count == 0 || channels == 0 || (audio_.decoder_flags & DECODER_FLAG_PASSTHROUGH))
    return;
  const packet_link& link = settings_.links[link_];
  const uint64_t frames = step.count / channels;
  const uint64_t begin = link_position_ < link.lead_trim ? std::min(link.lead_trim - link_position_, frames) : 0;
  uint64_t end = frames;
  if (link.end_granule >= 0) {
    const auto end_at = static_cast<uint64_t>(link.end_granule);
    end = end_at > link_position_ ? std::min(end_at - link_position_, frames) : 0;
  }
  link_position_ += frames;
  end = std::max(end, begin);
  step.data = static_cast<const float*>(step.data) + begin * channels;
  step.count = static_cast<uint32_t>((end - begin) * channels);
}

decode_step decoder_stream::decode() {
  decode_step step;
  if (packet_input_ && settings_.advance == packet_advance::every_call && next_packet_ >= packets_.size())
    finished_ = true;
  if (packet_input_ && !finished_) enter_link_due();  // a link that fails to open ends the stream
  if (finished_) {
    step.result = MODULE_ERR_NO_DATA;
    step.end = true;
    return step;
  }
  const bool fresh = offer_input();
  audio_.pcm_buffer = pcm_.data();
  audio_.pcm_count = 0;
  step.result = table_.dec_decode(&audio_, &stream_);
  const uint32_t used = stream_.bytes_used;
  take_used_bytes(step.result);
  check_output();
  step.data = audio_.pcm_buffer;
  step.count = audio_.pcm_count;
  const bool exhausted = input_exhausted();
  if (packet_input_) {
    finished_ = settings_.advance == packet_advance::every_call ? next_packet_ >= packets_.size()
                                                                 : !packet_offered_ && step.count == 0;
  } else if (step.result == MODULE_ERR_NO_DATA && !fresh && exhausted) {
    finished_ = true;
  }
  grow_buffer_if_stuck(step.result, used);
  idle_calls_ = (fresh || used || step.count) ? 0 : idle_calls_ + 1;
  if (idle_calls_ >= idle_call_limit) {
    faults_.push_back("the module makes no progress");
    finished_ = true;
  }
  step.end = finished_;
  if (packet_input_) trim_to_link(step);
  return step;
}

bool decoder_stream::set_analyzer(uint32_t band_count, int32_t* levels) {
  if (table_.dec_set_analyzer == nullptr || !opened_ || closed_) return false;
  table_.dec_set_analyzer(&audio_, band_count, levels);
  return true;
}

bool decoder_stream::set_equalizer(uint32_t band_count, const uint32_t* frequencies, const float* gains) {
  if (table_.dec_set_equalizer == nullptr || !opened_ || closed_) return false;
  table_.dec_set_equalizer(&audio_, band_count, frequencies, gains);
  return true;
}

void decoder_stream::unit_samples(const decode_step& step, std::vector<float>& out) const {
  const double gain = settings_.links.empty() ? 1.0 : settings_.links[link_].gain;
  const double scale = std::ldexp(1.0, -(static_cast<int>(audio_.bits_per_sample) - 1)) * gain;
  const float* samples = static_cast<const float*>(step.data);
  const size_t count = std::min<size_t>(step.count, pcm_floats_);
  out.resize(count);
  // A power of two that a float holds scales a float to the same float in float arithmetic as
  // in double, and that loop vectorises.
  if (const float float_scale = static_cast<float>(scale); float_scale == scale) {
    for (size_t i = 0; i < count; ++i) out[i] = samples[i] * float_scale;
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<float>(samples[i] * scale);
  }
  const uint32_t channels = output_channels();
  if (channels > 2) wav_order_of_map(audio_.channel_map, channels).apply(out.data(), count / channels);
}

uint32_t decoder_stream::channel_mask() const {
  return wav_order_of_map(audio_.channel_map, output_channels()).mask;
}

// The infile form: an infile module that hands a compressed stream fills the player's
// stream_record, which the decoder module reads and takes bytes_used from.
decoder_stream::decoder_stream(const decoder_module_table& table, std::unique_ptr<infile_stream> infile,
                               decoder_settings settings, plugin_library* owner)
    : decoder_stream(table, std::vector<uint8_t>{}, std::move(settings), owner) {
  infile_ = std::move(infile);
}

// in_read, which fills the player's buffer only when the decoder module has emptied it.
bool decoder_stream::offer_infile_bytes() {
  stream_.buffer = buffer_.data();
  stream_.buffer_size = capacity_;
  stream_.buffer_fill = fill_;
  stream_.bytes_used = 0;
  const infile_step read = infile_->read();
  if (read.result != MODULE_OK && read.result != MODULE_ERR_NO_DATA)
    faults_.push_back("in_read returned " + std::to_string(read.result));
  infile_ended_ = read.end;
  if (stream_.buffer_fill > capacity_) {
    faults_.push_back("in_read filled " + std::to_string(stream_.buffer_fill) + " bytes into a buffer of " +
                      std::to_string(capacity_));
    stream_.buffer_fill = capacity_;
  }
  const bool fresh = stream_.buffer_fill > fill_;
  fill_ = stream_.buffer_fill;
  return fresh;
}

// The player's seek: in_seek, dec_clear, and its own stream_record emptied, since the infile
// refills only an empty one. The position scale is the play time in ms at the stream's bit rate.
// The play time comes from the bytes a second of the stream takes in the file: a frame's bytes
// (frame_bytes) for its pcm_block samples where the decoder reported both, which also holds for a
// stream packed in 14-bit words (16/14 of the bytes its bit rate gives); else the bit rate.
bool decoder_stream::seek_infile(uint64_t ms, uint32_t flags) {
  const auto file_size = static_cast<uint64_t>(std::max<int64_t>(infile_->info().file_size, 0));
  uint64_t play_ms = audio_.bitrate_kbps ? file_size * 8 / audio_.bitrate_kbps : 0;
  if (stream_.frame_bytes != 0 && audio_.pcm_block != 0 && audio_.sample_rate != 0)
    play_ms = file_size * 1000 * audio_.pcm_block / (uint64_t{stream_.frame_bytes} * audio_.sample_rate);
  if (ms != 0 && play_ms == 0) return false;
  const auto total_frames = static_cast<int32_t>(std::clamp<uint64_t>(play_ms, 1, INT32_MAX));
  if (!infile_->seek(static_cast<int32_t>(std::min<uint64_t>(ms, INT32_MAX)), total_frames)) return false;
  table_.dec_clear(&audio_, flags);
  fill_ = 0;
  stream_.buffer_fill = 0;
  finished_ = false;
  return true;
}

}  // namespace zhost
