// The player's file callbacks for infile modules, over real files. The filecb_handle that a
// module receives points to an infile_file; the module hands it back to every callback. The
// table has the five slots the modules use; the slots between them and the ones after the last
// are traps that stop zhost with a message, since no module may call them.
#ifndef ZHOST_INFILE_FILES_H
#define ZHOST_INFILE_FILES_H

#include <cstdint>

#include "boundary/infile.h"

namespace zhost {

struct infile_file {
  infile_file() = default;
  ~infile_file();  // closes a file that a module left open
  infile_file(const infile_file&) = delete;
  infile_file& operator=(const infile_file&) = delete;

  int descriptor = -1;
  unsigned opens = 0;   // successful filecb_open calls
  unsigned closes = 0;  // filecb_close calls that closed an open file
  unsigned reads = 0;   // filecb_read calls
  bool is_open() const { return descriptor >= 0; }
};

// The table every infile module receives (one per process, never changes).
const filecb_table* infile_callbacks();
// The handle for a file object.
inline filecb_handle handle_of(infile_file& file) { return &file; }

}  // namespace zhost

#endif
