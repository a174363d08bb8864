// Watches the visible screen of a "TILES1" run frame by frame, knowing only what the player
// drew (cell values unique on the screen) and the screen size, and checks what must hold:
// - outside the tile region every cell shows its own shadow cell;
// - the tile region shows every shadow cell but those of the first gap's home tile exactly
//   once, and W x H blank cells 0x0700;
// - a frame where every tile slot holds a whole home tile or the blank gap is idle; between
//   two idle frames the gap moves by one tile, vertically in H frames and horizontally in W,
//   and the tile that was next to it takes its place; a dropped move takes one frame.
// The first gap's home tile is found from the first frame: the cells that no slot shows.
#ifndef ZINTARO_TESTS_SCOPE_TILES_TILES_WATCH_H
#define ZINTARO_TESTS_SCOPE_TILES_TILES_WATCH_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tiles_test {

constexpr uint16_t blank_value = 0x0700;
constexpr unsigned across = 8, down = 5;
constexpr int no_tile = -1, blank_tile = -2;

// 2-byte cells (character, attribute) read as little-endian words.
inline std::vector<uint16_t> cell_words(const uint8_t* cells, size_t count) {
  std::vector<uint16_t> words(count);
  for (size_t i = 0; i < count; ++i) words[i] = static_cast<uint16_t>(cells[2 * i] | cells[2 * i + 1] << 8);
  return words;
}

struct move_counts {
  unsigned vertical = 0, horizontal = 0, dropped = 0;
};

class tiles_watch {
 public:
  // `shadow` holds what the player drew, one value per cell, none of them blank_value.
  tiles_watch(unsigned columns, unsigned rows, std::vector<uint16_t> shadow)
      : columns_(columns), rows_(rows), w_(columns / across), h_(rows / down), shadow_(std::move(shadow)),
        home_of_(0x10000, no_tile) {
    for (unsigned i = 0; i < shadow_.size(); ++i) home_of_[shadow_[i]] = static_cast<int>(i);
  }

  // The player draws a new value into shadow cell `index`.
  void player_writes(unsigned index, uint16_t value) {
    home_of_[shadow_[index]] = no_tile;
    shadow_[index] = value;
    home_of_[value] = static_cast<int>(index);
  }
  const std::vector<uint16_t>& shadow() const { return shadow_; }

  // Checks one frame's visible screen; returns whether it was idle. Stops reporting after the
  // first failing frame so that one fault does not flood the log.
  bool check_frame(const std::vector<uint16_t>& visible) {
    ++frame_;
    if (failed_) return false;
    const std::string where = "frame " + std::to_string(frame_);
    if (!check_cells(visible, where)) return fail();
    std::vector<int> layout;
    const bool idle = idle_layout(visible, layout);
    if (idle && !check_move(layout, where)) return fail();
    return idle;
  }

  bool failed() const { return failed_; }
  const move_counts& moves() const { return moves_; }
  // The gap's slot (row x 8 + column) at the last idle frame.
  int gap() const { return gap_slot(layout_); }

 private:
  unsigned tile_of(unsigned index) const {
    const unsigned column = index % columns_, row = index / columns_;
    return row / h_ * across + column / w_;
  }
  bool in_region(unsigned index) const { return index % columns_ < across * w_ && index / columns_ < down * h_; }
  unsigned slot_cell(unsigned tile, unsigned dx, unsigned dy) const {
    return (tile / across * h_ + dy) * columns_ + tile % across * w_ + dx;
  }
  bool fail() {
    failed_ = true;
    return false;
  }

  bool check_cells(const std::vector<uint16_t>& visible, const std::string& where) {
    if (visible.size() != shadow_.size()) {
      ADD_FAILURE() << where << ": " << visible.size() << " cells";
      return false;
    }
    if (first_gap_ == no_tile && !find_first_gap(visible, where)) return false;
    std::vector<uint8_t> seen(shadow_.size(), 0);
    unsigned blanks = 0;
    for (unsigned i = 0; i < visible.size(); ++i) {
      if (!in_region(i)) {
        if (visible[i] != shadow_[i]) {
          ADD_FAILURE() << where << ": cell " << i << " outside the tiles shows " << visible[i] << ", not its own " << shadow_[i];
          return false;
        }
        continue;
      }
      if (visible[i] == blank_value) {
        ++blanks;
        continue;
      }
      const int home = home_of_[visible[i]];
      if (home == no_tile || !in_region(home) || static_cast<int>(tile_of(home)) == first_gap_ || seen[home]) {
        ADD_FAILURE() << where << ": cell " << i << " shows " << std::hex << visible[i] << std::dec
                      << ", which is no shadow cell of a tile or is shown twice";
        return false;
      }
      seen[home] = 1;
    }
    if (blanks != w_ * h_) {
      ADD_FAILURE() << where << ": " << blanks << " blank cells, not " << w_ * h_;
      return false;
    }
    return true;
  }

  // The home tile whose cells no slot shows in the first frame.
  bool find_first_gap(const std::vector<uint16_t>& visible, const std::string& where) {
    std::vector<uint8_t> shown(shadow_.size(), 0);
    for (uint16_t value : visible)
      if (home_of_[value] != no_tile) shown[home_of_[value]] = 1;
    std::vector<unsigned> missing(across * down, 0);
    for (unsigned i = 0; i < shadow_.size(); ++i)
      if (in_region(i) && !shown[i]) ++missing[tile_of(i)];
    for (unsigned tile = 0; tile < across * down; ++tile) {
      if (missing[tile] == 0) continue;
      if (missing[tile] != w_ * h_ || first_gap_ != no_tile) {
        ADD_FAILURE() << where << ": the cells missing from view are not one whole home tile";
        return false;
      }
      first_gap_ = static_cast<int>(tile);
    }
    if (first_gap_ == no_tile) {
      ADD_FAILURE() << where << ": no home tile is missing from view";
      return false;
    }
    layout_.resize(across * down);
    for (unsigned tile = 0; tile < across * down; ++tile)
      layout_[tile] = static_cast<int>(tile) == first_gap_ ? blank_tile : static_cast<int>(tile);
    return true;
  }

  // Each slot's home tile (or blank_tile) when every slot is a rigid copy of one.
  bool idle_layout(const std::vector<uint16_t>& visible, std::vector<int>& layout) const {
    layout.assign(across * down, no_tile);
    for (unsigned slot = 0; slot < across * down; ++slot) {
      const uint16_t corner = visible[slot_cell(slot, 0, 0)];
      int tile = blank_tile;
      if (corner != blank_value) {
        const int home = home_of_[corner];
        if (home % static_cast<int>(columns_) % static_cast<int>(w_) != 0 || home / static_cast<int>(columns_) % static_cast<int>(h_) != 0)
          return false;
        tile = static_cast<int>(tile_of(home));
      }
      for (unsigned dy = 0; dy < h_; ++dy)
        for (unsigned dx = 0; dx < w_; ++dx) {
          const uint16_t value = visible[slot_cell(slot, dx, dy)];
          const bool matches = tile == blank_tile ? value == blank_value
                                                  : value == shadow_[slot_cell(static_cast<unsigned>(tile), dx, dy)];
          if (!matches) return false;
        }
      layout[slot] = tile;
    }
    return true;
  }

  static int gap_slot(const std::vector<int>& layout) {
    for (unsigned slot = 0; slot < layout.size(); ++slot)
      if (layout[slot] == blank_tile) return static_cast<int>(slot);
    return no_tile;
  }

  bool check_move(const std::vector<int>& layout, const std::string& where) {
    const unsigned frames = frame_ - last_idle_;
    last_idle_ = frame_;
    const int from = gap_slot(layout_), to = gap_slot(layout);
    std::vector<int> expected = layout_;
    unsigned expected_frames = 1;
    if (to != from) {
      const int dx = to % static_cast<int>(across) - from % static_cast<int>(across);
      const int dy = to / static_cast<int>(across) - from / static_cast<int>(across);
      if (std::abs(dx) + std::abs(dy) != 1) {
        ADD_FAILURE() << where << ": the gap jumped from slot " << from << " to " << to;
        return false;
      }
      expected_frames = dx != 0 ? w_ : h_;
      ++(dx != 0 ? moves_.horizontal : moves_.vertical);
      std::swap(expected[static_cast<unsigned>(from)], expected[static_cast<unsigned>(to)]);
    } else {
      ++moves_.dropped;
    }
    if (frames != expected_frames || layout != expected) {
      ADD_FAILURE() << where << ": gap from slot " << from << " to " << to << " took " << frames << " frames, not "
                    << expected_frames << (layout != expected ? ", and the tiles were rearranged" : "");
      return false;
    }
    layout_ = layout;
    return true;
  }

  unsigned columns_, rows_, w_, h_;
  std::vector<uint16_t> shadow_;
  std::vector<int> home_of_;  // cell value -> the shadow cell that holds it
  std::vector<int> layout_;   // the last idle frame's home tile per slot
  int first_gap_ = no_tile;
  unsigned frame_ = 0, last_idle_ = 0;
  move_counts moves_;
  bool failed_ = false;
};

}  // namespace tiles_test

#endif
