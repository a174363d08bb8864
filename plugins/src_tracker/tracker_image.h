// The whole-file image handed to libmodplug, and the checks that decide whether the library
// may be handed a file at all.
#pragma once

#include <cstddef>
#include <cstdint>

// Zeroed bytes behind the module's own, inside the image's allocation. libmodplug 0.8.9's loaders
// trust counts and offsets from a module's header and read past the length they are given; the
// furthest such reads, found by going through every loader that the library tries on a file
// (each is tried in turn, whatever the file's name):
//   S3M  order list (at most 256 bytes), instrument and pattern pointers (2 x 256 bytes, the
//        loader refuses more than 256 together) and 32 pan bytes: under 900 bytes from the start
//   XM   an instrument's sample header, 29 bytes past its check, and a "MIDI" block copied
//        whole (4896 bytes) behind a check for its 8-byte chunk head only
//   MTM  the order list, 256 bytes where the size check counts 128
//   OKT  a chunk head and its order list, under 300 bytes
//   MDL  an instrument's sample table (up to 3604 bytes) behind no check of the block's end
//   AMS  2.x instruments' envelopes and sample headers, under 6 KiB past the last check
//   MT2  a message chunk copied at up to 32000 bytes whatever its length says
//   UMX  the MOD tag 1084 bytes beyond an export offset checked to lie 40 bytes inside
//   pattern and sample unpackers (S3M, XM, IT, MMCMP): a few bytes past their checks
// Walks that run on past the end stop at the zeros there (a zero count, length or name ends
// them), so each reaches at most one step beyond the file. 64 KiB holds the largest of these
// (the 32000 bytes of a message) twice over. Reads whose reach a 32-bit field of the file sets
// are refused before loading instead (tracker_image_is_loadable).
constexpr size_t tracker_image_slack = 64 * 1024;

// A zeroed allocation of `file_size` bytes followed by tracker_image_slack, freed with free().
uint8_t* tracker_allocate_image(size_t file_size);

// False for a file on which a libmodplug loader reads without a bound that the slack can hold:
// a MIDI file (its loader reads events until an end-of-track event, wherever the file ends),
// a patch whose wave headers or wave sizes leave the file (or with more waves than the library
// has channels), an Unreal package whose name table could be walked beyond the slack, an AMS
// or MT2 module whose 32-bit lengths lead its loader outside the image (or, for AMS, into
// unpacking a sample without an end).
bool tracker_image_is_loadable(const uint8_t* image, size_t size);
