// zhost convert: plays INPUT into a disk writer, as the player does when it writes to disk.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "boundary/module.h"
#include "boundary/writer.h"
#include "cli.h"
#include "formats/tag_fields.h"
#include "loader/plugin_folder.h"
#include "services/file_services.h"
#include "services/service_table.h"
#include "writer_road/option_parser.h"
#include "writer_road/writer_codepage.h"
#include "writer_road/writer_inputs.h"
#include "writer_road/writer_output_checks.h"
#include "writer_road/writer_passthrough.h"
#include "writer_road/writer_road.h"

namespace {

using zhost::cli::arguments;
using zhost::cli::usage_error;

std::string take_writer_name(arguments& args) {
  auto name = zhost::cli::take_value(args, "--writer");
  if (!name) throw usage_error("--writer NAME is required");
  return *name;
}

// Tags not given stay unset here, so that fill_missing_tags can later supply them from the input.
zhost::writer_tags take_tags(arguments& args) {
  zhost::writer_tags tags;
  tags.title = zhost::cli::take_value(args, "--title");
  tags.artist = zhost::cli::take_value(args, "--artist");
  tags.album = zhost::cli::take_value(args, "--album");
  tags.year = zhost::cli::take_value(args, "--year");
  tags.comment = zhost::cli::take_value(args, "--comment");
  tags.genre = zhost::cli::take_value(args, "--genre");
  tags.track = zhost::cli::take_value(args, "--track");
  return tags;
}

// Settles the command line before the input is opened, then completes the tags, switches folder,
// opens the mixer if needed and runs the writer. Usage mistakes leave as usage_error, while the
// failures handled here return exit_failure. folder is declared first and so destroyed last, after
// the input and mixer that were opened with it.
int run_convert(arguments& args) {
  zhost::plugin_folder folder(zhost::cli::take_plugin_dir(args));
  const std::string name = take_writer_name(args);
  const zhost::module_match writer = zhost::cli::find_output_module(folder, name);
  // The writer's own words first: a tag text may look like anything.
  zhost::writer_job job;
  // Takes the module's own spelling, not the user's: oggv on the command line becomes OGGV if the
  // module is named so.
  job.writer_name = writer.module->entry->module_name;
  // In --title --force the second word is the title, and it is gone from args before the next line
  // searches for the flag.
  job.tags = take_tags(args);
  job.replace_existing = zhost::cli::take_flag(args, "--force");
  const std::optional<std::string> output_dir = zhost::cli::take_value(args, "--output-dir");
  job.tags_on = !zhost::cli::take_flag(args, "--no-tags");
  job.numbered = zhost::cli::take_flag(args, "--numbered");
  job.passthrough = zhost::cli::take_flag(args, "--passthrough");
  const zhost::mixer_settings tone = zhost::cli::take_mixer_settings(args);
  if (tone.wanted() && job.passthrough) throw usage_error("--bass, --treble and --loudness need PCM, not --passthrough");
  // What names a row of the writer's option table is the writer's; the rest must be INPUT.
  arguments operands = args;
  // Null means the writer has no option table; operands then stays equal to args, and a stray
  // option word is refused by expect_operands.
  const option_row* options = zhost::plugin_folder::options_after(writer);
  if (options != nullptr) {
    // args has lost zhost's own words by now, so a writer option spelled like one of them would
    // not arrive here. From -oggv_br 160 song.wav, with a row that takes the first two words,
    // unmatched keeps song.wav.
    const zhost::option_parse_result parsed = zhost::parse_option_words(options, args);
    if (!parsed.ok()) throw usage_error(parsed.error);
    operands = parsed.unmatched;
  }
  // Guarantees exactly one word, which makes operands[0] below valid.
  zhost::cli::expect_operands(operands, 1, "one INPUT file");
  job.input_path = operands[0];

  // Declared outside the try so that the input outlives it. An exception other than no_audio_found
  // passes on to the caller.
  std::unique_ptr<zhost::pcm_input> input;
  try {
    input = job.passthrough ? zhost::open_compressed_input(job.input_path, folder)
                            : zhost::open_pcm_input(job.input_path, folder);
  } catch (const zhost::no_audio_found& nothing) {
    std::fprintf(stderr, "zhost: %s\n", nothing.what());
    return zhost::cli::exit_failure;
  }
  // Must follow the opening, since the input supplies these tags, and must precede the conversion
  // below, so that texts from both sources reach the writer in the same code page.
  zhost::fill_missing_tags(job.tags, input->tags());
  // Runs after the option parse because the writer's option table has a say in which page it
  // reads. With --no-tags the conversion is skipped.
  if (job.tags_on)
    job.tags = zhost::tags_in_writer_page(std::move(job.tags), zhost::writer_text_form_of(job.writer_name.c_str(), options));
  if (output_dir) {
    // The output folder is the player's current folder; the source stays where it is.
    job.input_path = std::filesystem::absolute(job.input_path).string();
    // The path had to be made absolute before this switch: a relative song.wav would otherwise be
    // looked up in the output folder.
    zhost::files::set_current_folder(*output_dir);
  }
  // Owns the mixer until the function ends. job gets a bare pointer to it, so moving this
  // declaration into the block below would leave that pointer dangling during the run.
  std::unique_ptr<zhost::mixer_road> mixer;
  if (tone.wanted()) {
    std::string error;
    // A null result comes with its reason in error, and the run stops rather than writing without
    // the tone controls.
    mixer = zhost::mixer_road::open(folder, tone, &error);
    if (!mixer) {
      std::fprintf(stderr, "zhost convert: %s\n", error.c_str());
      return zhost::cli::exit_failure;
    }
    job.mixer = mixer.get();
  }
  zhost::writer_delivery delivery;
  const int road = zhost::run_writer_road(*writer.table<output_module_table>(), job, *input, &delivery);
  // say_failed_files has to stand first: with the operands swapped, a non-zero road would
  // short-circuit it and the failed files would go unreported.
  if (zhost::say_failed_files() || road != 0) return zhost::cli::exit_failure;
  zhost::say_written_files(delivery);
  return zhost::cli::exit_success;
}

// The constructor of this object does the registration, so main can find the command without a
// table that names it.
const zhost::cli::registrar convert_command{
    {"convert", "convert an audio file with a writer plug-in (FLAC, Ogg Vorbis, MP3, ...)",
     "usage: zhost convert [--plugins DIR] INPUT --writer NAME [writer options] [options]\n"
     "\n"
     "Converts INPUT into a file of the writer NAME (FLAC, OGGV, LAME, ...; any case) and prints\n"
     "the file's name, size and seconds of audio. The file is named after INPUT with the writer's\n"
     "extension (song.wav becomes song.FLA) and is created in the current folder; an existing file\n"
     "is left alone unless --force is given. `zhost info` lists the writers; `zhost help-writer\n"
     "NAME` their options.\n"
     "\n"
     "INPUT is a WAV file (8/16/24/32-bit integer or 32-bit float PCM), an MP3 file (through the\n"
     "dec_mpegaudio plug-in), an Opus or Speex file in Ogg (.opus/.ogg/.spx, through dec_rfc6716 or\n"
     "dec_celp) or a file that an infile plug-in opens (tracker modules through src_tracker, DTS\n"
     "files through src_coherent's infile and the decoder of its codec). The\n"
     "tags are those given here, then those INPUT carries (the ID3 tags of an MP3, the comments of\n"
     "an Opus or Speex file, the title of a tracker module); texts are UTF-8 and reach the writer in\n"
     "the code page it reads them in (its code-page option, ISO-8859-2 by default), a character the\n"
     "page lacks as '?'.\n"
     "\n"
     "options:\n"
     "  --title T --artist A --album B --year Y --comment C --genre G --track N   the tags\n"
     "  --no-tags          write no tags\n"
     "  --force            replace an existing output file\n"
     "  --output-dir DIR   create the output in DIR\n"
     "  --numbered         name the output \"NN. Artist - Title\" in INPUT's folder (FLAC)\n"
     "  --passthrough      store an MP3 input's frames unchanged (writers that can, such as LAME)\n"
     "  --bass N, --treble N, --loudness   tone controls (0 to 100, centre 50) through the mixer\n"
     "                     plug-in, with the start of the stream dropped as the equaliser delays it\n"
     "  writer options     the words of the writer's own option table, such as -oggv_br 160\n"
     "\n"
     "When the writer takes fewer channels than INPUT has, the rest are dropped (one line says\n"
     "which); when it lowers the sample rate, the input is resampled (libsoxr, high quality).\n"
     "\n"
     "Exit status: 0 written, 1 failed (the writer refused or reported a fault while writing, a file\n"
     "could not be created or written, an output exists, INPUT holds no audio), 2 usage error.\n"
     "\n"
     "As the player: the writer's option table parses the writer options, then out_clear,\n"
     "out_reopen with the aui and pei filled, out_write in blocks of out_buffer_bytes and out_close.\n",
     run_convert}};

}  // namespace
