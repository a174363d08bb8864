/*
 * Walks the command words once, looks each "-NAME" up in the writer's table and stores the result
 * through the untyped pointers of the matching row. The row's flags are checked first, then its
 * argument, and only then is memory written. Words that match no row are collected for the caller,
 * and the first error ends the walk.
 */
#include "writer_road/option_parser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace zhost {

namespace {

// Copied bytewise because the table gives only a void pointer, with no promise about type or
// alignment.
void store_word(void* variable, int32_t word) { std::memcpy(variable, &word, sizeof word); }

int32_t load_word(const void* variable) {
  int32_t word;
  std::memcpy(&word, variable, sizeof word);
  return word;
}

// Refuses "", "12x" and anything outside 32 bits, such as 2147483648, and then leaves `value`
// alone. Base 10 makes "010" ten, not eight.
bool parse_integer(const char* text, int32_t& value) {
  errno = 0;
  char* end = nullptr;
  const long long number = std::strtoll(text, &end, 10);
  if (*text == '\0' || *end != '\0' || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) return false;
  value = static_cast<int32_t>(number);
  return true;
}

// strtof itself accepts "inf" and "nan", so the finite check is what refuses them. The decimal
// point follows the C locale in force.
bool parse_float(const char* text, float& value) {
  errno = 0;
  char* end = nullptr;
  const float number = std::strtof(text, &end);
  if (*text == '\0' || *end != '\0' || errno == ERANGE || !std::isfinite(number)) return false;
  value = number;
  return true;
}

// A copy of the text that stays valid for the rest of the process.
const char* keep_option_text(const std::string& text) {
  static std::deque<std::string> kept;  // a deque never moves its elements
  return kept.emplace_back(text).c_str();
}

// Applies one row; `argument` is null for a row without one. Returns an error text or "".
std::string apply_option_row(const option_row& row, const char* argument) {
  const std::string option = std::string("-") + row.name;
  const uint32_t flags = row.flags;
  const bool takes_argument = flags & OPTION_TAKES_ARG;
  const uint32_t type = flags & option_argument_types;
  // Exactly one type flag has to be set; two at once equal none of the three and are refused.
  if (takes_argument && type != OPTION_ARG_INT && type != OPTION_ARG_FLOAT && type != OPTION_ARG_STRING)
    return option + ": the table row has flags that name no single argument type";
  if (!takes_argument && (type != 0 || (flags & OPTION_ARG_TO_EXTRA)))
    return option + ": the table row has argument flags but takes no argument";
  if (takes_argument && argument == nullptr) return option + " needs an argument";
  const bool to_extra = flags & OPTION_ARG_TO_EXTRA;
  void* target = to_extra ? row.extra : row.variable;
  // An argument sent to `extra` needs both pointers, because the row's value goes to `variable` as
  // well; every other row needs only `variable`.
  if ((takes_argument && target == nullptr) || ((!takes_argument || to_extra) && row.variable == nullptr))
    return option + ": the table row has no variable";

  if (takes_argument) {
    // Checked before anything is stored, so a bad argument changes nothing.
    int32_t integer = 0;
    float number = 0;
    if (type == OPTION_ARG_INT && !parse_integer(argument, integer))
      return option + " wants a whole number, not '" + argument + "'";
    if (type == OPTION_ARG_FLOAT && !parse_float(argument, number))
      return option + " wants a number, not '" + argument + "'";
    if (type == OPTION_ARG_INT) store_word(target, integer);
    if (type == OPTION_ARG_FLOAT) std::memcpy(target, &number, sizeof number);
    if (type == OPTION_ARG_STRING) {
      // The variable receives a pointer, not the characters, so the text has to outlive the words
      // it came from.
      const char* text = keep_option_text(argument);
      std::memcpy(target, &text, sizeof text);
    }
  }
  if (!takes_argument || to_extra) {
    // With OPTION_OR_VALUE, a variable holding 1 and a row value of 4 give 5; without it they give
    // 4.
    const int32_t word = (flags & OPTION_OR_VALUE) ? (load_word(row.variable) | row.value) : row.value;
    store_word(row.variable, word);
  }
  return "";
}

}  // namespace

// The table ends at the row with a null name, and a null table counts as empty. Names must match
// exactly, and the first of two equal names wins.
const option_row* find_option_row(const option_row* table, const std::string& name) {
  for (const option_row* row = table; row && row->name; ++row)
    if (name == row->name) return row;
  return nullptr;
}

option_parse_result parse_option_words(const option_row* table, const std::vector<std::string>& words) {
  option_parse_result result;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A lone "-" is too short to name a row and ends up among the unmatched words.
    const option_row* row = word.size() > 1 && word[0] == '-' ? find_option_row(table, word.substr(1)) : nullptr;
    if (row == nullptr) {
      result.unmatched.push_back(word);
      continue;
    }
    const char* argument = nullptr;
    if (row->flags & OPTION_TAKES_ARG) {
      // The next word is taken even if it starts with a dash, so negative numbers work. After the
      // last word the argument stays null, which apply_option_row turns into an error.
      if (i + 1 < words.size()) argument = words[++i].c_str();
    }
    std::string error = apply_option_row(*row, argument);
    if (!error.empty()) {
      // Rows applied before this one keep their effect; nothing is rolled back.
      result.error = error;
      return result;
    }
    ++result.applied;
  }
  return result;
}

}  // namespace zhost
