// zhost decode: plays MPEG audio files, and Opus and Speex in Ogg, through the decoder module,
// and files that an infile module opens through that module, as the player does, and keeps what
// comes out.
#include "cli.h"
#include "decode_road/decode_run.h"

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
    "decode MP3/MP2, Opus, Speex and DTS files and tracker modules into WAV files",
    "usage: zhost decode [--plugins DIR] INPUT -o OUT [INPUT2 -o OUT2 ...] [options]\n"
    "\n"
    "Decodes INPUT into OUT, a 32-bit float WAV at full scale +-1.0: .mp3 and .mp2 files through the\n"
    "decoder plug-in whose codec list holds their codec (MP3 0x55, MP2 0x50), Opus and Speex in Ogg\n"
    "(.opus, .ogg, .spx; Ogg Vorbis has no decoder here) through dec_rfc6716 and dec_celp, files of\n"
    "another extension through the infile plug-in that lists it (src_tracker: MOD, S3M, XM, IT and\n"
    "19 more), whose OUT is an integer WAV of the module's own width (16-bit from src_tracker); a\n"
    "DTS file's infile (src_coherent) hands its stream to the decoder of its codec. The channels\n"
    "go into the WAV order (L R C LFE BL BR SL SR), moved there from the decoder's channel map;\n"
    "an OUT of more than two channels is WAVE_FORMAT_EXTENSIBLE with their channel mask. A .wav\n"
    "INPUT is played as stored, and OUT is a WAV of the same format (for the tone controls).\n"
    "Plug-ins are looked up in DIR (default: plugins/ beside zhost). OUT is replaced when it exists.\n"
    "Opus output is what the header asks of a player: the pre-skip dropped, the end at the last\n"
    "page's granule position, the output gain applied. A chained Ogg file plays link after link.\n"
    "\n"
    "options:\n"
    "  --raw              OUT is headerless little-endian samples (32-bit float from a decoder)\n"
    "  --channel-mode N   0 first channel only, 1 all channels (default), 2 mono mix; the decoder\n"
    "                     applies it where it can (MPEG audio), zhost for any other input\n"
    "  --passthrough      OUT receives the compressed frames as they come\n"
    "  --block BYTES      input bytes offered per call (default 4096)\n"
    "  --seek-ms MS       start MS milliseconds into the stream\n"
    "  --bass N           tone controls through the mixer plug-in: bass and treble 0 to 100\n"
    "  --treble N         (centre 50), loudness on; zhost drops the equaliser's delay and brings\n"
    "  --loudness         out what it holds at the end, so OUT keeps INPUT's length and timing\n"
    "\n"
    "Exit status: 0 success; 1 when INPUT holds no audio (\"no audio found\", and no OUT), OUT\n"
    "cannot be written, a plug-in failed (also when the decoder lost the stream) or Ogg pages are\n"
    "damaged (what remains is still decoded); 2 usage error.\n"
    "\n"
    "As the player: dec_open, dec_first_frame until it returns 0 (input from the first byte),\n"
    "dec_clear(DEC_CLEAR_RESTART) and input from the byte after the leading ID3v2 tags (with\n"
    "--seek-ms dec_clear(0) and input from the byte the bit rate gives), dec_decode until\n"
    "MODULE_ERR_NO_DATA, dec_close. Ogg: the packets of the first logical stream and of each link\n"
    "chained after it one per call, the decoder closed and opened anew at each link's first packet\n"
    "(a link of another codec, rate or channel count ends the output, exit 1), the first naming\n"
    "the codec (\"OpusHead\" 0x18003, \"Speex   \" 0x18002); Opus gets the OpusHead\n"
    "packet as codec_private, its channel count as channels and out_channels, pcm_block 5760 and\n"
    "every packet, the two header packets included; Speex its header packet through dec_first_frame,\n"
    "then each packet until the module takes it; a seek starts from the first packet of the first\n"
    "page whose granule position reaches MS. Infiles: in_open, in_read per block, in_close, the\n"
    "format text and title on stderr; an infile that hands a stream (codec_id set by in_open) shares\n"
    "the stream record with the decoder of that codec, in_read before each call refilling it only\n"
    "once emptied, and the restart or a seek is in_seek (total_frames the play time in ms that the\n"
    "file size gives at the bytes per second of the stream's frames, frame_bytes for pcm_block\n"
    "samples, or else at its bit rate), dec_clear and the record emptied. The tone controls:\n"
    "mixer_process_float (decoder output) or mixer_process_int (integer WAV input). Several INPUT\n"
    "-o OUT pairs are decoded one after another, each to its end, as a player plays a list.\n",
    run_decode,
}};

}  // namespace
