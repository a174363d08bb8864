// zhost decode: plays MPEG audio files, and Opus and Speex in Ogg, through the decoder module,
// and files that an infile module opens through that module, as the player does, and keeps what
// comes out.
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
  options.mixer = cli::take_mixer_settings(args);
  if (options.mixer.wanted() && options.decoder.passthrough)
    throw cli::usage_error("--bass, --treble and --loudness need PCM, not --passthrough");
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
    "decode .mp3/.mp2/.opus/.ogg/.spx files through the decoder plug-ins, others through an infile module",
    "usage: zhost decode [--plugins DIR] INPUT -o OUT [INPUT2 -o OUT2 ...] [options]\n"
    "\n"
    "Decodes INPUT through the decoder module whose codec list holds its codec (.mp3: 0x55,\n"
    ".mp2: 0x50), found among the plug-ins of DIR (default: plugins/ beside zhost), in the\n"
    "player's calling order: dec_open with channel_mode preset, dec_first_frame until it\n"
    "returns 0 (input from the file's first byte), then dec_clear(DEC_CLEAR_RESTART) and input\n"
    "again from the byte after the leading ID3v2 tags, dec_decode until the input is used up\n"
    "and the module answers MODULE_ERR_NO_DATA, dec_close. OUT is a 32-bit float WAV at full\n"
    "scale +-1.0. Several INPUT -o OUT pairs are decoded interleaved, one call per stream in turn.\n"
    "A .wav INPUT needs no decoder: it is played in blocks of 4096 frames as stored, and OUT is a\n"
    "WAV of the same format (with --raw its samples without a header).\n"
    "\n"
    ".opus, .ogg and .spx files are read as Ogg: the first logical stream's packets are handed\n"
    "over one per call, and the first packet names the codec (\"OpusHead\": 0x18003, \"Speex   \":\n"
    "0x18002; any other stream, Ogg Vorbis among them, has no decoder and gives status 1). Opus:\n"
    "the OpusHead packet as codec_private, its channel count as channels and out_channels,\n"
    "pcm_block 5760, every packet to dec_decode, the two header packets included. Speex: the\n"
    "header packet to dec_first_frame, then each packet to dec_decode until the module takes it\n"
    "(bytes_used > 0, or MODULE_ERR_NO_OUTPUT). Neither the modules nor zhost apply the Opus\n"
    "pre-skip or output gain: the output starts with the encoder's pre-skip samples. Damaged\n"
    "Ogg pages are told on stderr and give status 1; what remains is still decoded.\n"
    "\n"
    "options:\n"
    "  --raw              OUT is headerless 32-bit float little-endian samples\n"
    "  --channel-mode N   0 first channel only, 1 all channels (default), 2 mono mix\n"
    "  --passthrough      ask for pass-through: OUT receives the compressed frames as they come\n"
    "  --block BYTES      input bytes offered per call (default 4096)\n"
    "  --seek-ms MS       instead of the restart, dec_clear(0) and input from the byte the stream's\n"
    "                     bit rate gives for MS milliseconds after the tags; in Ogg, once the header\n"
    "                     packets are handed over, from the first packet of the first page whose\n"
    "                     granule position reaches MS\n"
    "  --bass N           the mixer functions of the plug-ins (MxToneBass, MxToneHigh, MxToneLoud)\n"
    "  --treble N         set bass and treble to N, 0 to 100 (centre 50), or press loudness once;\n"
    "  --loudness         the PCM then goes through mixer_process_float (decoder output) or\n"
    "                     mixer_process_int (integer WAV input), delayed by the equaliser, with\n"
    "                     the start of each stream dropped; the inputs are played one after another\n"
    "\n"
    "A file of any other extension goes to the infile module that lists it in its in_extensions\n"
    "(src_tracker: MOD, S3M, XM, IT and 19 more): in_open through the player's file callbacks,\n"
    "the format text and title on stderr, in_read per block of --block bytes, in_close. OUT is\n"
    "then an integer WAV of the module's own sample width (16-bit from src_tracker), or with\n"
    "--raw its samples as rendered; --seek-ms seeks with total_frames = the play time in ms.\n"
    "An infile module that hands a compressed stream instead (src_coherent: DTS) is paired with\n"
    "the decoder module whose codec list holds the codec_id its in_open stored (0x2001), and\n"
    "both share the stream record: in_read before each decoder call refills it once the module\n"
    "has emptied it; dec_first_frame, then the restart as in_seek to frame 0, dec_clear and the\n"
    "record emptied, and dec_decode as above. OUT is a float WAV in the decoder's channel order\n"
    "(its channel_map; 5.1 from DTS: C L R SL SR LFE); --seek-ms seeks with total_frames = the\n"
    "play time in ms that the file's size and the stream's bit rate give.\n"
    "\n"
    "Exit status: 0 success, 1 when a module or a file failed (also when dec_decode lost the\n"
    "stream), 2 usage error. A file without a decodable frame gives an empty OUT and status 0.\n",
    run_decode,
}};

}  // namespace
