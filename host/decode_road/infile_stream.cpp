/*
 * Drives one infile module through its calls and checks what it leaves behind. info_ is the record
 * passed to the module each time, and it points to the audio and stream records kept in the same
 * object. The flags opened_, open_ok_ and closed_ decide which calls may still reach the module,
 * and misbehaviour is collected in faults_ instead of stopping the road.
 */
#include "decode_road/infile_stream.h"

#include <algorithm>
#include <climits>

#include "services/path_translation.h"

namespace zhost {

namespace {

constexpr size_t guard_bytes = 256;
constexpr uint8_t guard_value = 0xA5;

}  // namespace

infile_stream::infile_stream(const infile_module_table& table, std::string host_path, uint32_t pcm_block)
    : table_(table), host_path_(std::move(host_path)), dos_name_(dos_path_from_host(host_path_)),
      pcm_block_(std::max<uint32_t>(pcm_block, 1)) {
  // The bytes after pcm_block_ hold a known pattern, so a write past the block shows up in
  // check_output() and lands in memory that belongs to this buffer.
  pcm_.assign(pcm_block_ + guard_bytes, guard_value);
}

infile_stream::~infile_stream() { close(); }

int32_t infile_stream::open() {
  info_ = infile_info{};
  info_.tag_callback = collect_tag;
  info_.total_frames = 0;  // the play time is not known before the open
  info_.stream = &stream_;
  info_.audio = &audio_;
  audio_ = audio_record{};
  audio_.pcm_block = pcm_block_;
  audio_.pcm_buffer = pcm_.data();
  stream_ = stream_record{};
  // Set before the call so that close() runs in_close even when in_open fails.
  opened_ = true;
  const int32_t result = table_.in_open(infile_callbacks(), handle_of(file_), dos_name_.c_str(), &info_, 0);
  open_ok_ = result == MODULE_OK;
  return result;
}

void infile_stream::close() {
  if (!opened_ || closed_) return;
  closed_ = true;
  table_.in_close(infile_callbacks(), handle_of(file_), &info_);
  if (file_.is_open()) faults_.push_back("in_close left the file open");
}

void infile_stream::check_output() {
  // Multiplied in 64 bits, so that a huge pcm_count cannot wrap round to a small size and pass.
  if (uint64_t{audio_.pcm_count} * bytes_per_sample() > pcm_block_)
    faults_.push_back("pcm_count " + std::to_string(audio_.pcm_count) + " beyond the pcm_block of " +
                      std::to_string(pcm_block_) + " bytes");
  if (std::any_of(pcm_.begin() + pcm_block_, pcm_.end(), [](uint8_t b) { return b != guard_value; })) {
    faults_.push_back("the module wrote past pcm_buffer");
    // The pattern is restored so that one overrun is not reported again after each later read.
    std::fill(pcm_.begin() + pcm_block_, pcm_.end(), guard_value);
  }
}

infile_step infile_stream::read() {
  infile_step step;
  if (!open_ok_ || closed_) {
    step.result = MODULE_ERR_NO_DATA;
    step.end = true;
    return step;
  }
  // Set anew for each call, since the module can change the record it is given.
  audio_.pcm_buffer = pcm_.data();
  audio_.pcm_count = 0;
  step.result = table_.in_read(infile_callbacks(), handle_of(file_), &info_);
  check_output();
  step.data = pcm_.data();
  const uint64_t bytes = uint64_t{audio_.pcm_count} * bytes_per_sample();
  // A count beyond the block is cut to it, so the caller never reads the guard bytes: 1500 samples
  // of 4 bytes give 4096, not 6000.
  step.bytes = static_cast<uint32_t>(std::min<uint64_t>(bytes, pcm_block_));
  step.end = step.result != MODULE_OK;
  return step;
}

bool infile_stream::seek_ms(uint64_t ms) {
  if (info_.play_time_ms <= 0) return false;
  // The play time is the scale, so 30000 of 180000 asks for the point one sixth of the way in.
  return seek(static_cast<int32_t>(std::min<uint64_t>(ms, INT32_MAX)), info_.play_time_ms);
}

bool infile_stream::seek(int32_t frame, int32_t total_frames) {
  if (!open_ok_ || closed_) return false;
  info_.total_frames = total_frames;
  // The module must answer with the very frame asked for; another value counts as failure and
  // in_seek_apply is skipped.
  if (table_.in_seek(infile_callbacks(), handle_of(file_), &info_, frame) != frame) return false;
  if (table_.in_seek_apply) table_.in_seek_apply(infile_callbacks(), handle_of(file_), &info_);
  return true;
}

std::optional<std::string> infile_stream::title() {
  if (!open_ok_ || closed_ || table_.in_get_tags == nullptr) return std::nullopt;
  title_.reset();
  in_tags_ = true;
  // The context is this object, which collect_tag() casts back to reach title_.
  table_.in_get_tags(infile_callbacks(), this, &info_);
  in_tags_ = false;
  return title_;
}

int32_t infile_stream::collect_tag(void* context, uint32_t code, const char* text, int32_t*) {
  auto* self = static_cast<infile_stream*>(context);
  if (!self->in_tags_) {
    self->faults_.push_back("tag_callback called outside in_get_tags");
    return 0;
  }
  if (code == TITLE_TAG_CODE && text != nullptr && *text != '\0') self->title_ = text;
  return 0;
}

}  // namespace zhost
