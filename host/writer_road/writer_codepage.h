// Tag texts in the code page a writer reads them in. zhost's texts are UTF-8 (its command line,
// the tags of its inputs); the writers take 8-bit texts in the user's page and, where they
// write UTF-8 comments, convert from it with the page table they carry.
#ifndef ZHOST_WRITER_CODEPAGE_H
#define ZHOST_WRITER_CODEPAGE_H

#include <optional>
#include <string>

#include "boundary/writer.h"
#include "common/charmaps.h"
#include "writer_road/writer_road.h"

namespace zhost {

// How a writer reads its tag texts once its options are parsed.
struct writer_text_form {
  bool writes_tags = false;
  // The page its texts are read in; null when it takes the bytes as they are (its
  // no-conversion switch), so UTF-8 passes unchanged.
  const codepage_entry* page = nullptr;
};
writer_text_form writer_text_form_of(const char* writer_name, const option_row* options);

struct page_text {
  std::string bytes;
  bool lossy = false;  // a character the page lacks became '?'
};
// Each character of the UTF-8 text as the byte of the page that the page table maps back to
// it, '?' where there is none (also for bytes that are not UTF-8).
page_text page_text_from_utf8(const std::string& text, const codepage_entry& page);

// The tags as the writer should receive them: each text in its page, with one line on stderr
// for each tag that lost characters. Unchanged for a writer that writes no tags or takes the
// bytes as they are.
writer_tags tags_in_writer_page(writer_tags tags, const writer_text_form& form);

}  // namespace zhost

#endif
