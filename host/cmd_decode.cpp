// zhost decode: plays MPEG audio files through the decoder module, and files that an infile
// module opens through that module, as the player does, and keeps what comes out.
#include "cli.h"
#include "core/decode_run.h"

namespace {

using namespace zhost;

// INPUT -o OUT pairs in order; every other word is an option.
std::vector<decode_request> take_requests(cli::arguments& args) {
  std::vector<decode_request> requests;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "-o") {
      if (i + 1 >= args.size()) throw cli::usage_error("-o needs a file name");
      if (requests.empty() || !requests.back().output.empty()) throw cli::usage_error("-o " + args[i + 1] + " follows no INPUT");
      requests.back().output = args[++i];
    } else if (word.size() > 1 && word[0] == '-') {
      throw cli::usage_error("unknown option " + word);
    } else {
      if (!requests.empty() && requests.back().output.empty()) throw cli::usage_error("no -o OUT for " + requests.back().input);
      requests.push_back({word, ""});
    }
  }
  if (requests.empty()) throw cli::usage_error("no INPUT given");
  if (requests.back().output.empty()) throw cli::usage_error("no -o OUT for " + requests.back().input);
  return requests;
}

int run_decode(cli::arguments& args) {
  plugin_folder folder(cli::take_plugin_dir(args));
  decode_options options;
  options.raw = cli::take_flag(args, "--raw");
  options.decoder.passthrough = cli::take_flag(args, "--passthrough");
  if (auto mode = cli::take_value(args, "--channel-mode"))
    options.decoder.channel_mode = static_cast<uint32_t>(cli::parse_number(*mode, 0, 2, "--channel-mode"));
  if (auto block = cli::take_value(args, "--block"))
    options.decoder.block_bytes = static_cast<uint32_t>(cli::parse_number(*block, 1, 64 << 20, "--block"));
  if (auto seek = cli::take_value(args, "--seek-ms"))
    options.seek_ms = static_cast<uint64_t>(cli::parse_number(*seek, 0, 1LL << 40, "--seek-ms"));
  const std::vector<decode_request> requests = take_requests(args);
  return decode_files(folder, requests, options);
}

const cli::registrar decode_command{{
    "decode",
    "decode .mp3/.mp2 files through the decoder plug-in, others through an infile module",
    "usage: zhost decode [--plugins DIR] INPUT -o OUT [INPUT2 -o OUT2 ...] [options]\n"
    "\n"
    "Decodes INPUT through the decoder module whose codec list holds its codec (.mp3: 0x55,\n"
    ".mp2: 0x50), found among the plug-ins of DIR (default: plugins/ beside zhost), in the\n"
    "player's calling order: dec_open with channel_mode preset, dec_first_frame until it\n"
    "returns 0 (input from the file's first byte), then dec_clear(DEC_CLEAR_RESTART) and input\n"
    "again from the byte after the leading ID3v2 tags, dec_decode until the input is used up\n"
    "and the module answers MODULE_ERR_NO_DATA, dec_close. OUT is a 32-bit float WAV at full\n"
    "scale +-1.0. Several INPUT -o OUT pairs are decoded interleaved, one call per stream in turn.\n"
    "\n"
    "options:\n"
    "  --raw              OUT is headerless 32-bit float little-endian samples\n"
    "  --channel-mode N   0 first channel only, 1 all channels (default), 2 mono mix\n"
    "  --passthrough      ask for pass-through: OUT receives the compressed frames as they come\n"
    "  --block BYTES      input bytes offered per call (default 4096)\n"
    "  --seek-ms MS       instead of the restart, dec_clear(0) and input from the byte the stream's\n"
    "                     bit rate gives for MS milliseconds after the tags\n"
    "\n"
    "A file of any other extension goes to the infile module that lists it in its in_extensions\n"
    "(src_tracker: MOD, S3M, XM, IT and 19 more): in_open through the player's file callbacks,\n"
    "the format text and title on stderr, in_read per block of --block bytes, in_close. OUT is\n"
    "then an integer WAV of the module's own sample width (16-bit from src_tracker), or with\n"
    "--raw its samples as rendered; --seek-ms seeks with total_frames = the play time in ms.\n"
    "\n"
    "Exit status: 0 success, 1 when a module or a file failed (also when dec_decode lost the\n"
    "stream), 2 usage error. A file without a decodable frame gives an empty OUT and status 0.\n",
    run_decode,
}};

}  // namespace
