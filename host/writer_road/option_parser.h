// The player's command-line parsing against a writer's option table. A word "-NAME" whose
// NAME is a row's name applies the row: a switch stores (or ORs) its value; a row that takes
// an argument consumes the next word as an integer, a float or a text; a row that sends the
// argument to `extra` also stores (or ORs) its value into `variable`.
#ifndef ZHOST_OPTION_PARSER_H
#define ZHOST_OPTION_PARSER_H

#include <string>
#include <vector>

#include "boundary/writer.h"

namespace zhost {

// The flags that name a row's argument type.
constexpr uint32_t option_argument_types = OPTION_ARG_INT | OPTION_ARG_FLOAT | OPTION_ARG_STRING;

struct option_parse_result {
  std::vector<std::string> unmatched;  // the words that named no row, in order
  std::string error;                   // empty when every matched row was applied
  unsigned applied = 0;
  bool ok() const { return error.empty(); }
};

option_parse_result parse_option_words(const option_row* table, const std::vector<std::string>& words);

// The row named `name` (without its dash), or null.
const option_row* find_option_row(const option_row* table, const std::string& name);

}  // namespace zhost

#endif
