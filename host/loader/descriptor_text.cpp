/*
 * Renders a loaded plugin as readable text: a heading, then a line for each module followed by the
 * contents of its table, then the problems the library recorded. describe_plugin drives this, and
 * describe_table picks the function that matches the module's type. The table functions share the
 * helpers format, quoted and slot_list, and each returns finished lines that the caller just
 * appends. Nothing in the plugin is called or changed; function slots are only tested for being
 * filled, and option variables are only read.
 */
#include "loader/descriptor_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "boundary/display.h"
#include "boundary/mixer.h"
#include "loader/module_types.h"
#include "writer_road/option_parser.h"

namespace zhost {

namespace {

// The attribute lets the compiler check the arguments against the pattern. One call yields at most
// 511 characters and cuts the rest; text joined with + or += has no such limit.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  char text[512];
  va_list list;
  va_start(list, pattern);
  std::vsnprintf(text, sizeof text, pattern, list);
  va_end(list);
  return text;
}

// A null pointer gives null without quotes, which keeps it distinct from a text that reads "null".
std::string quoted(const char* text) { return text ? format("\"%s\"", text) : std::string("null"); }

// "slots: a b c" for the filled function slots.
struct slot_list {
  std::string text = "  slots:";
  void add(const char* name, const void* slot) {
    // An empty slot adds nothing, so the line names just the functions that the module provides.
    if (slot) text += format(" %s", name);
  }
  std::string done() const { return text + "\n"; }
};

// A template because each slot has its own function type; add only needs to know whether the
// pointer is null.
template <class F>
const void* address(F function) {
  return reinterpret_cast<const void*>(function);
}

std::string describe_decoder(const decoder_module_table& table) {
  std::string text = format("  max_frame_bytes %u, max_frame_samples %u\n", table.max_frame_bytes,
                            table.max_frame_samples);
  slot_list slots;
  slots.add("dec_deinit", address(table.dec_deinit));
  slots.add("dec_open", address(table.dec_open));
  slots.add("dec_close", address(table.dec_close));
  slots.add("dec_first_frame", address(table.dec_first_frame));
  slots.add("dec_decode", address(table.dec_decode));
  slots.add("dec_clear", address(table.dec_clear));
  slots.add("dec_set_analyzer", address(table.dec_set_analyzer));
  slots.add("dec_set_equalizer", address(table.dec_set_equalizer));
  text += slots.done();
  for (const codec_entry& codec : table.codec_list) {
    // The list ends at an entry with neither id nor name, or at the end of codec_list when it is
    // full. An entry with id 0 that has a name is still printed.
    if (codec.codec_id == 0 && codec.codec_name == nullptr) break;
    // The temporary string from quoted lives until the statement ends, so its c_str() stays valid
    // while format reads it.
    text += format("  codec 0x%X %s\n", codec.codec_id, quoted(codec.codec_name).c_str());
  }
  return text;
}

std::string describe_infile(const infile_module_table& table) {
  std::string text = format("  in_flags 0x%X\n", table.in_flags);
  slot_list slots;
  slots.add("in_open", address(table.in_open));
  slots.add("in_close", address(table.in_close));
  slots.add("in_read", address(table.in_read));
  slots.add("in_seek", address(table.in_seek));
  slots.add("in_seek_apply", address(table.in_seek_apply));
  slots.add("in_get_tags", address(table.in_get_tags));
  text += slots.done();
  text += "  extensions:";
  for (const char* extension : table.in_extensions) {
    // A null pointer ends the list early; a full list ends with the array.
    if (extension == nullptr) break;
    text += format(" %s", extension);
  }
  return text + "\n";
}

std::string describe_output(const output_module_table& table) {
  std::string text = format("  extension %s, out_flags 0x%X\n", quoted(table.out_extension).c_str(), table.out_flags);
  slot_list slots;
  slots.add("out_clear", address(table.out_clear));
  // When both slots hold the same function, the line says so instead of listing two names that
  // look independent. An empty out_clear2 goes through add and leaves no trace.
  if (table.out_clear2 && table.out_clear2 == table.out_clear)
    slots.text += " out_clear2(=out_clear)";
  else
    slots.add("out_clear2", address(table.out_clear2));
  slots.add("out_help", address(table.out_help));
  slots.add("out_close", address(table.out_close));
  slots.add("out_reopen", address(table.out_reopen));
  slots.add("out_write", address(table.out_write));
  slots.add("out_buffer_bytes", address(table.out_buffer_bytes));
  return text + slots.done();
}

// The current content of an option variable, read the way the parser writes it.
std::string variable_value(const void* variable, uint32_t flags) {
  // The type behind `variable` is known only from the flags, so the value is copied out as bytes
  // of that type. Text is tested first, then float, and anything else is read as a 32-bit integer.
  if (variable == nullptr) return "no variable";
  if (flags & OPTION_ARG_STRING) {
    // The variable holds a pointer to the text, not the text itself, so the pointer is what gets
    // copied; quoted handles a null one.
    const char* text;
    std::memcpy(&text, variable, sizeof text);
    return "now " + quoted(text);
  }
  if (flags & OPTION_ARG_FLOAT) {
    float number;
    std::memcpy(&number, variable, sizeof number);
    return format("now %g", static_cast<double>(number));
  }
  int32_t word;
  std::memcpy(&word, variable, sizeof word);
  return format("now %d", word);
}

// One option row: name, flags, what naming it does, and the current value of its variables.
std::string describe_option_row(const option_row& row) {
  const uint32_t flags = row.flags;
  // Masked down to the type bits, so that the comparisons below are not disturbed by the other
  // flags of the row.
  const uint32_t argument_type = flags & option_argument_types;
  const char* kind = argument_type == OPTION_ARG_INT     ? "int"
                     : argument_type == OPTION_ARG_FLOAT  ? "float"
                     : argument_type == OPTION_ARG_STRING ? "text"
                                                          : "?";
  std::string text = format("  -%s 0x%03X:", row.name, flags);
  const bool takes_argument = flags & OPTION_TAKES_ARG;
  const bool to_extra = flags & OPTION_ARG_TO_EXTRA;
  // The row's fixed value goes into the variable when the option takes no argument, or when its
  // argument goes to `extra` and leaves the variable free. A row with value 3 and an int argument
  // into extra prints "variable = 3 (now 0), int argument into extra (now 5)" if the two hold 0
  // and 5.
  if (!takes_argument || to_extra)
    text += format(" variable %s %d (%s)", (flags & OPTION_OR_VALUE) ? "|=" : "=", row.value,
                   variable_value(row.variable, 0).c_str());
  if (takes_argument && to_extra)
    text += format(", %s argument into extra (%s)", kind, variable_value(row.extra, argument_type).c_str());
  else if (takes_argument)
    text += format(" %s argument into variable (%s)", kind, variable_value(row.variable, argument_type).c_str());
  return text + "\n";
}

// The table is a bare array of rows without a length: a row with a null name must end it, and that
// row is not counted.
std::string describe_options(const option_row* rows) {
  std::string text;
  unsigned count = 0;
  for (; rows->name != nullptr; ++rows, ++count) text += describe_option_row(*rows);
  return text + format("  %u rows\n", count);
}

std::string describe_mixer(const mixer_module_table& table) {
  // The ids go through quoted, so a mixer that leaves one null prints null here.
  std::string text = format("  id %s, short id %s, flags 0x%X, range %d..%d, centre %d, step %d\n",
                            quoted(table.mixer_id).c_str(), quoted(table.mixer_short_id).c_str(),
                            static_cast<unsigned>(table.mixer_flags), table.min_value, table.max_value,
                            table.centre_value, table.step_value);
  slot_list slots;
  slots.add("mixer_init", address(table.mixer_init));
  slots.add("mixer_process_int", address(table.mixer_process_int));
  slots.add("mixer_process_float", address(table.mixer_process_float));
  slots.add("mixer_is_active", address(table.mixer_is_active));
  slots.add("mixer_set_value", address(table.mixer_set_value));
  return text + slots.done();
}

std::string describe_display(const display_module_table& table) {
  std::string text = format("  display_rate %u\n", table.display_rate);
  slot_list slots;
  slots.add("display_init", address(table.display_init));
  slots.add("display_close", address(table.display_close));
  slots.add("display_start", address(table.display_start));
  slots.add("display_stop", address(table.display_stop));
  slots.add("display_frame", address(table.display_frame));
  return text + slots.done();
}

// module_type alone decides what the untyped table pointer is cast to, and the pointer is
// dereferenced without a null check. Call it only for usable modules. A type without a case adds
// no text.
std::string describe_table(const module_entry& entry) {
  const void* table = entry.module_table;
  switch (entry.module_type) {
    case MODULE_TYPE_DECODER: return describe_decoder(*static_cast<const decoder_module_table*>(table));
    case MODULE_TYPE_INFILE: return describe_infile(*static_cast<const infile_module_table*>(table));
    case MODULE_TYPE_OUTPUT: return describe_output(*static_cast<const output_module_table*>(table));
    case MODULE_TYPE_OPTIONS: return describe_options(static_cast<const option_row*>(table));
    case MODULE_TYPE_MIXER: return describe_mixer(*static_cast<const mixer_module_table*>(table));
    case MODULE_TYPE_DISPLAY: return describe_display(*static_cast<const display_module_table*>(table));
    default: return "";
  }
}

}  // namespace

std::string describe_plugin(const plugin_library& library) {
  std::string text = format("plugin %s\n", library.deliverable_name().c_str());
  const module_descriptor* descriptor = library.descriptor();
  // Without a descriptor the version line is left out, while the modules and problems below are
  // still listed.
  if (descriptor) text += format("interface_version 0x%X\n", descriptor->interface_version);
  for (const module_info& module : library.modules()) {
    const module_entry& entry = *module.entry;
    const char* type = module_type_name(entry.module_type);
    // A module gets this line even if it is not usable, so its type and version can be seen; an
    // unnamed type shows as "unknown" beside its number.
    text += format("module %u: %s %s (type 0x%X, version 0x%X)\n", module.index, type ? type : "unknown",
                   entry.module_name ? quoted(entry.module_name).c_str() : "(no name)", entry.module_type,
                   entry.type_version);
    // Guards the casts in describe_table: the table of a module that is not usable is never read.
    if (module.usable) text += describe_table(entry);
  }
  // Joined with + rather than through format, so a long problem text is not cut.
  for (const std::string& problem : library.problems()) text += "problem: " + problem + "\n";
  return text;
}

}  // namespace zhost
