// The base of the writers' unit tests: the writer's output table driven as the player drives
// it, against the in-memory player stand-in.
#ifndef ZINTARO_TESTS_WRITER_WRITER_TABLE_TEST_H
#define ZINTARO_TESTS_WRITER_WRITER_TABLE_TEST_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "boundary/plugin_entry.h"
#include "writer/memory_host.h"

namespace zintaro::test {

template <const output_module_table& Table>
class writer_table_test : public ::testing::Test {
 protected:
  // A fresh in-memory player as the one the writer calls.
  void SetUp() override {
    host = &memory_host::reset();
    plugin::services = memory_services();
  }
  // A fresh player for one case of the failed-open tables: the source the writer is handed, an
  // entry or none, a player that makes the file or refuses to.
  void prepare_open(const std::string& source, bool no_entry, bool refuse_open) {
    host = &memory_host::reset();
    host->refuse_open = refuse_open;
    fixture.set_source(source);
    fixture.output.entry = no_entry ? nullptr : &fixture.entry;
  }
  // out_clear, then out_reopen, as the player opens a writer.
  int32_t open() {
    Table.out_clear(&fixture.output);
    return Table.out_reopen(&fixture.output);
  }
  // The bytes handed to out_write in blocks of `block_bytes`, the last block what is left.
  void write_blocks(const void* data, std::size_t bytes, std::size_t block_bytes) {
    const auto* at = static_cast<const uint8_t*>(data);
    for (std::size_t done = 0; done < bytes; done += block_bytes)
      Table.out_write(&fixture.output, at + done, static_cast<uint32_t>(std::min(block_bytes, bytes - done)));
  }

  memory_host* host = nullptr;
  writer_fixture fixture;
};

}  // namespace zintaro::test

#endif
