/* Compile-time checks of the boundary layout. The 32-bit build is the binary-compatible one:
 * there every field must sit at the offset the player uses. */
#ifndef ZINTARO_BOUNDARY_LAYOUT_CHECKS_H
#define ZINTARO_BOUNDARY_LAYOUT_CHECKS_H

#include <float.h>
#include <stddef.h>

#include "decoder.h"
#include "display.h"
#include "host_services.h"
#include "infile.h"
#include "mixer.h"
#include "module.h"
#include "writer.h"

/* Turns a mismatch between the boundary records and their expected byte offsets into a build
   error, without adding code or data to the program. The long double check applies to every build,
   while the offsets are compared only where pointers have 32 bits, because wider pointers move the
   fields behind them. plugin_entry.h includes this header, so a deliverable that uses the entry
   macro is checked as it compiles. Most reserved fields have no check of their own, but a wrong
   reserved size usually shows up at the next named field. */
static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit format with a 64-bit mantissa");

#if UINTPTR_MAX == 0xFFFFFFFFu
/* The field and type names are joined into the message, so a failure reads like
   "audio_record.pcm_count". The macro is undefined at the end of the block and does not reach
   files that include this header. */
#define ZINTARO_AT(type, field, off) static_assert(offsetof(type, field) == (off), #type "." #field)

ZINTARO_AT(module_descriptor, interface_version, 0x00);
ZINTARO_AT(module_descriptor, module_list, 0x04);
ZINTARO_AT(module_entry, module_type, 0x00);
ZINTARO_AT(module_entry, reserved, 0x04);
ZINTARO_AT(module_entry, module_name, 0x08);
ZINTARO_AT(module_entry, type_version, 0x0C);
ZINTARO_AT(module_entry, module_table, 0x10);
/* The last field starts at 0x10 and takes 4 bytes, giving 20 with no padding at the end. */
static_assert(sizeof(module_entry) == 20, "module_entry");

ZINTARO_AT(decoder_module_table, dec_deinit, 0x08);
ZINTARO_AT(decoder_module_table, dec_open, 0x10);
ZINTARO_AT(decoder_module_table, dec_close, 0x14);
/* The step from 0x14 to 0x1C is wider than one pointer because reserved_18 lies between. Dropping
   that slot would make the player call the wrong function. */
ZINTARO_AT(decoder_module_table, dec_first_frame, 0x1C);
ZINTARO_AT(decoder_module_table, dec_decode, 0x20);
ZINTARO_AT(decoder_module_table, dec_clear, 0x24);
ZINTARO_AT(decoder_module_table, dec_set_analyzer, 0x28);
ZINTARO_AT(decoder_module_table, dec_set_equalizer, 0x2C);
ZINTARO_AT(decoder_module_table, max_frame_bytes, 0x30);
ZINTARO_AT(decoder_module_table, max_frame_samples, 0x34);
/* The entries themselves begin here, not a pointer to them. As the list comes last,
   DECODER_MAX_CODECS can change without moving a checked field. */
ZINTARO_AT(decoder_module_table, codec_list, 0x38);
ZINTARO_AT(codec_entry, codec_id, 0x00);
ZINTARO_AT(codec_entry, codec_name, 0x04);
/* This size is the step between list entries: the second codec stands at 0x38 + 8 = 0x40. */
static_assert(sizeof(codec_entry) == 8, "codec_entry");

ZINTARO_AT(audio_record, module_data, 0x00);
ZINTARO_AT(audio_record, decoder_flags, 0x04);
/* Two single bytes sit side by side here, and two reserved bytes then bring codec_id to 0x08. */
ZINTARO_AT(audio_record, decoder_options, 0x05);
ZINTARO_AT(audio_record, codec_id, 0x08);
ZINTARO_AT(audio_record, sample_rate, 0x0C);
ZINTARO_AT(audio_record, channels, 0x10);
ZINTARO_AT(audio_record, out_channels, 0x14);
ZINTARO_AT(audio_record, channel_map, 0x18);
ZINTARO_AT(audio_record, bits_per_sample, 0x1C);
ZINTARO_AT(audio_record, bitrate_kbps, 0x24);
ZINTARO_AT(audio_record, pcm_block, 0x28);
/* Four reserved words follow pcm_block: 0x2C + 16 = 0x3C. */
ZINTARO_AT(audio_record, channel_text, 0x3C);
ZINTARO_AT(audio_record, channel_mode, 0x40);
ZINTARO_AT(audio_record, pcm_buffer, 0x44);
ZINTARO_AT(audio_record, pcm_count, 0x48);

ZINTARO_AT(stream_record, stream_flags, 0x00);
ZINTARO_AT(stream_record, stream_mode, 0x08);
ZINTARO_AT(stream_record, codec_id, 0x0C);
ZINTARO_AT(stream_record, codec_private, 0x18);
ZINTARO_AT(stream_record, codec_private_size, 0x1C);
ZINTARO_AT(stream_record, buffer, 0x20);
ZINTARO_AT(stream_record, frame_bytes, 0x28);
ZINTARO_AT(stream_record, buffer_size, 0x2C);
ZINTARO_AT(stream_record, buffer_fill, 0x30);
ZINTARO_AT(stream_record, bytes_used, 0x34);

ZINTARO_AT(infile_module_table, in_flags, 0x00);
ZINTARO_AT(infile_module_table, in_open, 0x0C);
ZINTARO_AT(infile_module_table, in_close, 0x10);
ZINTARO_AT(infile_module_table, in_read, 0x14);
ZINTARO_AT(infile_module_table, in_seek, 0x18);
ZINTARO_AT(infile_module_table, in_seek_apply, 0x1C);
ZINTARO_AT(infile_module_table, in_get_tags, 0x20);
/* The extension pointers are stored inline from this offset, so a new field must not be put in
   front of them. */
ZINTARO_AT(infile_module_table, in_extensions, 0x2C);
ZINTARO_AT(filecb_table, filecb_open, 0x00);
ZINTARO_AT(filecb_table, filecb_close, 0x04);
ZINTARO_AT(filecb_table, filecb_read, 0x08);
/* The unused slot at 0x0C keeps seek at 0x10, and the one at 0x14 does the same for length at
   0x18. */
ZINTARO_AT(filecb_table, filecb_seek, 0x10);
ZINTARO_AT(filecb_table, filecb_length, 0x18);
ZINTARO_AT(infile_info, tag_callback, 0x00);
ZINTARO_AT(infile_info, module_data, 0x0C);
ZINTARO_AT(infile_info, file_size, 0x10);
ZINTARO_AT(infile_info, play_time_ms, 0x14);
ZINTARO_AT(infile_info, total_frames, 0x18);
ZINTARO_AT(infile_info, format_text, 0x1C);
ZINTARO_AT(infile_info, stream, 0x24);
ZINTARO_AT(infile_info, audio, 0x28);

ZINTARO_AT(output_module_table, out_extension, 0x00);
ZINTARO_AT(output_module_table, out_flags, 0x04);
ZINTARO_AT(output_module_table, out_clear, 0x0C);
ZINTARO_AT(output_module_table, out_clear2, 0x10);
ZINTARO_AT(output_module_table, out_help, 0x14);
ZINTARO_AT(output_module_table, out_close, 0x20);
ZINTARO_AT(output_module_table, out_reopen, 0x24);
ZINTARO_AT(output_module_table, out_write, 0x28);
ZINTARO_AT(output_module_table, out_buffer_bytes, 0x2C);
/* Six reserved pointers follow out_buffer_bytes, so the table ends at 0x30 + 24 = 72. This check
   is what notices a change in their number, as no named field comes after them. */
static_assert(sizeof(output_module_table) == 72, "output_module_table");
ZINTARO_AT(option_row, name, 0x00);
ZINTARO_AT(option_row, flags, 0x04);
ZINTARO_AT(option_row, variable, 0x08);
ZINTARO_AT(option_row, value, 0x0C);
ZINTARO_AT(option_row, extra, 0x10);
/* Option tables are arrays of rows, so this size is also the step from row to row; row 2 starts at
   byte 40. */
static_assert(sizeof(option_row) == 20, "option_row");
/* An offset here is the word index times 4: 42 * 4 = 168 = 0xA8. A service added in a reserved
   range must take its slot out of that range, or every later service moves. */
ZINTARO_AT(host_service_table, host_file_open, 0xA8);
ZINTARO_AT(host_service_table, host_file_read, 0xAC);
ZINTARO_AT(host_service_table, host_file_write, 0xB0);
ZINTARO_AT(host_service_table, host_file_close, 0xB4);
ZINTARO_AT(host_service_table, host_file_seek, 0xB8);
ZINTARO_AT(host_service_table, host_file_tell, 0xBC);
/* 94 * 4 = 376 = 0x178, reached only if the 45 reserved words before it keep their number. */
ZINTARO_AT(host_service_table, host_message, 0x178);
ZINTARO_AT(host_service_table, host_display_hook, 0x1C0);
ZINTARO_AT(aui, bytes_per_sample, 0x08);
ZINTARO_AT(aui, sample_rate, 0x14);
/* Single-byte fields can stand at odd offsets, so the reserved byte counts around them must be
   exact: 0x18 + 5 = 0x1D. */
ZINTARO_AT(aui, channels, 0x1D);
ZINTARO_AT(aui, bits_per_sample, 0x25);
ZINTARO_AT(aui, sample_format, 0x28);
ZINTARO_AT(aui, input_flags, 0x3C);
ZINTARO_AT(aui, writer_options, 0x3D);
ZINTARO_AT(aui, writer_status, 0x40);
/* The 59 reserved bytes from 0x41 end at 0x7C, just where the pointer is aligned. A slightly
   smaller count could be hidden by padding and pass this check. */
ZINTARO_AT(aui, module_data, 0x7C);
ZINTARO_AT(aui, clear_word_0, 0x80);
ZINTARO_AT(aui, clear_word_1, 0x82);
/* Two 16-bit words and three bytes fill 0x80 to 0x86, and one reserved byte completes the 8 bytes
   before holder. */
ZINTARO_AT(aui, clear_byte_0, 0x84);
ZINTARO_AT(aui, clear_byte_1, 0x85);
ZINTARO_AT(aui, clear_byte_2, 0x86);
ZINTARO_AT(aui, holder, 0x88);
ZINTARO_AT(aui, entry, 0x8C);
ZINTARO_AT(pei, play_time_s, 0x08);
ZINTARO_AT(pei, source_path, 0x10);
ZINTARO_AT(pei, title_text, 0x14);
ZINTARO_AT(pei, artist_text, 0x18);
ZINTARO_AT(pei, album_text, 0x1C);
ZINTARO_AT(pei, year_text, 0x20);
ZINTARO_AT(pei, comment_text, 0x24);
ZINTARO_AT(pei, genre_text, 0x28);
ZINTARO_AT(pei, track_text, 0x2C);
ZINTARO_AT(entry_holder, entry_pei, 0x1C);

ZINTARO_AT(mixer_module_table, mixer_id, 0x00);
ZINTARO_AT(mixer_module_table, mixer_short_id, 0x04);
ZINTARO_AT(mixer_module_table, mixer_flags, 0x0C);
ZINTARO_AT(mixer_module_table, min_value, 0x10);
ZINTARO_AT(mixer_module_table, max_value, 0x14);
ZINTARO_AT(mixer_module_table, centre_value, 0x18);
ZINTARO_AT(mixer_module_table, step_value, 0x1C);
ZINTARO_AT(mixer_module_table, mixer_init, 0x20);
ZINTARO_AT(mixer_module_table, mixer_process_int, 0x24);
ZINTARO_AT(mixer_module_table, mixer_process_float, 0x28);
ZINTARO_AT(mixer_module_table, mixer_is_active, 0x2C);
ZINTARO_AT(mixer_module_table, mixer_set_value, 0x30);
/* mixer_set_value is the last field, at 0x30, so 48 + 4 gives 52. */
static_assert(sizeof(mixer_module_table) == 52, "mixer_module_table");
ZINTARO_AT(mixer_info, pcm_buffer, 0x00);
ZINTARO_AT(mixer_info, pcm_count, 0x08);
ZINTARO_AT(mixer_info, bytes_per_sample, 0x11);
ZINTARO_AT(mixer_info, sample_rate, 0x18);
ZINTARO_AT(mixer_info, channels, 0x25);
ZINTARO_AT(mixer_info, mixer_status, 0x3C);
/* 0x3D + 119 = 0xB4. The long reserved run in front makes this the check that catches a miscount
   there. */
ZINTARO_AT(mixer_info, bass, 0xB4);
ZINTARO_AT(mixer_info, treble, 0xB8);

ZINTARO_AT(display_module_table, display_init, 0x00);
ZINTARO_AT(display_module_table, display_close, 0x04);
ZINTARO_AT(display_module_table, display_start, 0x08);
ZINTARO_AT(display_module_table, display_stop, 0x0C);
ZINTARO_AT(display_module_table, display_frame, 0x10);
ZINTARO_AT(display_module_table, display_rate, 0x14);
static_assert(sizeof(display_module_table) == 24, "display_module_table");
ZINTARO_AT(display_info, display_control, 0x20);
/* 0x24 + 0x1C = 0x40, so the reserved array after display_control decides where this pointer
   lands. */
ZINTARO_AT(display_info, text_screen, 0x40);

#undef ZINTARO_AT
#endif

#endif
