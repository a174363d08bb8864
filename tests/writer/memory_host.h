// A player stand-in for writer unit tests: files live in memory, messages are collected, and
// a write can be made to come back short and a read to fail.
#ifndef ZINTARO_TESTS_WRITER_MEMORY_HOST_H
#define ZINTARO_TESTS_WRITER_MEMORY_HOST_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "boundary/host_services.h"
#include "boundary/writer.h"

namespace zintaro::test {

struct memory_host {
  std::map<std::string, std::vector<uint8_t>> files;  // by the name the writer passed
  std::vector<std::string> messages;
  std::vector<std::string> opened_names;
  bool refuse_open = false;
  int short_write_call = -1;  // this write call (counted from 0) comes back short
  int short_write_keeps = -1;  // bytes that short call takes; -1: one byte less than asked
  bool fail_reads = false;     // every read returns 0
  int write_calls = 0;
  int failing_seek_call = -1;  // this seek call (counted from 0) fails
  int seek_calls = 0;
  int read_calls = 0;
  int closes = 0;

  // Installs a fresh host as the one the writer code calls.
  static memory_host& reset();
  static memory_host& current();
  const std::vector<uint8_t>& file(const std::string& name) const { return files.at(name); }
};

// A filled-in service table pointing at memory_host::current().
const host_service_table* memory_services();

// An aui/pei pair, and the entry holder that also leads to the pei, as the player fills them
// before out_reopen.
struct writer_fixture {
  aui output{};
  pei entry{};
  entry_holder holder{};
  std::string source = "C:\\MUSIC\\SONG.WAV";

  writer_fixture(uint32_t rate = 44100, uint8_t channels = 2) {
    output.sample_rate = rate;
    output.channels = channels;
    output.entry = &entry;
    output.holder = &holder;
    holder.entry_pei = &entry;
    entry.source_path = source.c_str();
  }
  writer_fixture(const writer_fixture&) = delete;
  writer_fixture& operator=(const writer_fixture&) = delete;
  void set_source(const std::string& path) {
    source = path;
    entry.source_path = source.c_str();
  }
};

}  // namespace zintaro::test

#endif
