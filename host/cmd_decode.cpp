// zhost decode: plays MPEG audio files, and Opus and Speex in Ogg, through the decoder module,
// and files that an infile module opens through that module, as the player does, and keeps what
// comes out.
#include "cli.h"
#include "decode_road/decode_run.h"

namespace {

using namespace zhost;

// INPUT -o OUT pairs in order; every other word is an option.
std::vector<decode_request> take_requests(cli::arguments& args) {
  // An empty output marks the last request as still waiting for its -o. The checks below keep the
  // earlier requests complete, so back() is the one place to look. For a.mp3 -o a.wav b.mp3 -o
  // b.wav the list gains a.mp3, fills in a.wav, gains b.mp3 and fills in b.wav.
  std::vector<decode_request> requests;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "-o") {
      if (i + 1 >= args.size()) throw cli::usage_error("-o needs a file name");
      // Refuses an -o before the first INPUT, and a second -o for an INPUT that already has its
      // OUT.
      if (requests.empty() || !requests.back().output.empty()) throw cli::usage_error("-o " + args[i + 1] + " follows no INPUT");
      // The increment skips the file name, so the loop does not read it as an INPUT; a name with a
      // leading dash is accepted here.
      requests.back().output = args[++i];
    } else if (word.size() > 1 && word[0] == '-') {
      // A lone dash is too short for this branch and counts as an INPUT.
      throw cli::usage_error("unknown option " + word);
    } else {
      // Two INPUT words in a row: the message names the earlier one, which is the one lacking its
      // OUT.
      if (!requests.empty() && requests.back().output.empty()) throw cli::usage_error("no -o OUT for " + requests.back().input);
      requests.push_back({word, ""});
    }
  }
  // Has to come before the next test, because back() on an empty vector is undefined.
  if (requests.empty()) throw cli::usage_error("no INPUT given");
  // The loop notices a missing OUT when the next INPUT arrives, so the last request needs its own
  // test.
  if (requests.back().output.empty()) throw cli::usage_error("no -o OUT for " + requests.back().input);
  return requests;
}

// Takes the named options out of args, lets take_requests read the remainder and returns the
// result of decode_files as the exit status. An absent option with a value leaves the default of
// its field in place. Usage errors leave as exceptions before decoding starts.
int run_decode(cli::arguments& args) {
  plugin_folder folder(cli::take_plugin_dir(args));
  decode_options options;
  options.raw = cli::take_flag(args, "--raw");
  options.decoder.passthrough = cli::take_flag(args, "--passthrough");
  options.mixer = cli::take_mixer_settings(args);
  if (options.mixer.wanted() && options.decoder.passthrough)
    throw cli::usage_error("--bass, --treble and --loudness need PCM, not --passthrough");
  // The lower limit of 0 keeps a negative number from wrapping round in the unsigned cast.
  if (auto mode = cli::take_value(args, "--channel-mode"))
    options.decoder.channel_mode = static_cast<uint32_t>(cli::parse_number(*mode, 0, 2, "--channel-mode"));
  // 64 << 20 is 67108864 bytes, well inside uint32_t; the minimum of 1 rules out a block of no
  // bytes.
  if (auto block = cli::take_value(args, "--block"))
    options.decoder.block_bytes = static_cast<uint32_t>(cli::parse_number(*block, 1, 64 << 20, "--block"));
  // 1LL << 40 is 1099511627776 ms, about 34 years. The long long literal is needed because the
  // shift does not fit a 32-bit int.
  if (auto seek = cli::take_value(args, "--seek-ms"))
    options.seek_ms = static_cast<uint64_t>(cli::parse_number(*seek, 0, 1LL << 40, "--seek-ms"));
  // Must come after the options are taken out: take_requests refuses a dash word other than -o, so
  // a --block 8192 still in args would end the run as an unknown option.
  const std::vector<decode_request> requests = take_requests(args);
  return decode_files(folder, requests, options);
}

// Registered during static initialisation through the registrar's constructor; the first string is
// the word that find_command matches.
const cli::registrar decode_command{{
    "decode",
    "decode MP3/MP2, Opus, Speex and DTS files and tracker modules into WAV files",
    "usage: zhost decode [--plugins DIR] INPUT -o OUT [INPUT2 -o OUT2 ...] [options]\n"
    "\n"
    "Decodes INPUT into OUT, a 32-bit float WAV at full scale +-1.0: .mp3 and .mp2 files through the\n"
    "decoder plug-in whose codec list holds their codec (MP3 0x55, MP2 0x50), Opus and Speex in Ogg\n"
    "(.opus, .ogg, .spx; Ogg Vorbis has no decoder here) through dec_rfc6716 and dec_celp, files of\n"
    "another extension through the infile plug-in that lists it (src_tracker: MOD, S3M, XM, IT and\n"
    "19 more), whose OUT is an integer WAV of the module's own width (16-bit from src_tracker); a\n"
    "DTS file's infile (src_coherent) hands its stream to the decoder of its codec, and OUT keeps\n"
    "that decoder's channel order (5.1: C L R SL SR LFE). A .wav INPUT is played as stored, and\n"
    "OUT is a WAV of the same format (for the tone controls).\n"
    "Plug-ins are looked up in DIR (default: plugins/ beside zhost). OUT is replaced when it exists.\n"
    "Opus output starts with the encoder's pre-skip samples: neither the plug-in nor zhost drops them.\n"
    "\n"
    "options:\n"
    "  --raw              OUT is headerless little-endian samples (32-bit float from a decoder)\n"
    "  --channel-mode N   0 first channel only, 1 all channels (default), 2 mono mix\n"
    "  --passthrough      OUT receives the compressed frames as they come\n"
    "  --block BYTES      input bytes offered per call (default 4096)\n"
    "  --seek-ms MS       start MS milliseconds into the stream\n"
    "  --bass N           tone controls through the mixer plug-in: bass and treble 0 to 100\n"
    "  --treble N         (centre 50), loudness on; the equaliser delays the PCM and the start of\n"
    "  --loudness         each stream is dropped; the inputs are then played one after another\n"
    "\n"
    "Exit status: 0 success; 1 when INPUT holds no audio (\"no audio found\", and no OUT), OUT\n"
    "cannot be written, a plug-in failed (also when the decoder lost the stream) or Ogg pages are\n"
    "damaged (what remains is still decoded); 2 usage error.\n"
    "\n"
    "As the player: dec_open, dec_first_frame until it returns 0 (input from the first byte),\n"
    "dec_clear(DEC_CLEAR_RESTART) and input from the byte after the leading ID3v2 tags (with\n"
    "--seek-ms dec_clear(0) and input from the byte the bit rate gives), dec_decode until\n"
    "MODULE_ERR_NO_DATA, dec_close. Ogg: the first logical stream's packets one per call, the\n"
    "first naming the codec (\"OpusHead\" 0x18003, \"Speex   \" 0x18002); Opus gets the OpusHead\n"
    "packet as codec_private, its channel count as channels and out_channels, pcm_block 5760 and\n"
    "every packet, the two header packets included; Speex its header packet through dec_first_frame,\n"
    "then each packet until the module takes it; a seek starts from the first packet of the first\n"
    "page whose granule position reaches MS. Infiles: in_open, in_read per block, in_close, the\n"
    "format text and title on stderr; an infile that hands a stream (codec_id set by in_open) shares\n"
    "the stream record with the decoder of that codec, in_read before each call refilling it only\n"
    "once emptied, and the restart or a seek is in_seek (total_frames the play time in ms that the\n"
    "file size and bit rate give), dec_clear and the record emptied. The tone controls:\n"
    "mixer_process_float (decoder output) or mixer_process_int (integer WAV input). Several INPUT\n"
    "-o OUT pairs are decoded interleaved, one call per stream in turn.\n",
    run_decode,
}};

}  // namespace
