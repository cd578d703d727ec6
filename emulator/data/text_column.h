#pragma once

#include "data/uninitialized.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

// The texts a character column holds, each under a code: in one arena, entry i being
// [ends[i-1], ends[i]). While the entries are few they are kept once each (a dictionary:
// equal texts share one code); once many distinct values outnumber half the column's rows
// the lookups stop and every value added gets an entry of its own. Texts are kept without
// trailing blanks: the rows are blank-padded records, where "a" and "a " are the same value.
class TextEntries {
 public:
  // Past this many entries, entries that outnumber half the rows end the lookups: a lookup
  // table as large as the column would cost more than it saves.
  static constexpr std::size_t kDictionaryLimit = std::size_t{1} << 16;

  std::uint32_t size() const { return static_cast<std::uint32_t>(ends_.size()); }
  std::string_view entry(std::uint32_t code) const {
    const std::uint64_t begin = code == 0 ? 0 : ends_[code - 1];
    return {arena_.data() + begin, static_cast<std::size_t>(ends_[code] - begin)};
  }
  // The code of the value, added when it is new; `rows` is the number of rows of the
  // column so far, which the rule that ends the lookups weighs the entries against.
  std::uint32_t intern(std::string_view value, std::uint64_t rows);
  // Equal texts share one code.
  bool deduplicated() const { return dictionary_; }
  // Frees what only adding values needs.
  void finish() { std::vector<std::uint32_t>().swap(slots_); }

 private:
  std::uint32_t add_entry(std::string_view value);
  void grow_slots();

  std::string arena_;
  std::vector<std::uint64_t> ends_;
  std::vector<std::uint32_t> slots_;  // open addressing: code + 1, 0 = free
  bool dictionary_ = true;
};

// The values of one character variable, one code per row. The entries are usually one
// TextEntries; a column read in pieces whose texts are mostly distinct keeps each piece's
// entries as they were read, the codes of a part following those of the part before it.
class TextColumn {
 public:
  TextColumn() : parts_(1), part_first_{0} {}
  // A column read in pieces: `codes` holds the rows of the parts one after the other, each
  // part's rows coded by its own entries (part_rows[p] rows for parts[p]). The entries are
  // joined into one dictionary when each part kept one and the whole stays within the rule
  // of TextEntries; otherwise each part keeps its own. The codes are renumbered in place,
  // part by part on up to `threads` threads.
  TextColumn(std::vector<TextEntries> parts, CodeVector codes, std::span<const std::uint64_t> part_rows,
             std::size_t threads);

  void reserve(std::uint64_t rows) { codes_.reserve(rows); }
  std::uint64_t size() const { return codes_.size(); }

  void push_back(std::string_view value) { codes_.push_back(intern(value)); }
  void assign(std::uint64_t row, std::string_view value) { codes_[row] = intern(value); }
  // Rows added with an empty value.
  void resize(std::uint64_t rows);

  std::string_view value(std::uint64_t row) const { return entry(codes_[row]); }
  // Rows with the same code hold the same text; while deduplicated() the converse holds too.
  std::uint32_t code(std::uint64_t row) const { return codes_[row]; }
  bool deduplicated() const { return parts_.size() == 1 && parts_.front().deduplicated(); }

  // Frees what only adding values needs.
  void finish();

 private:
  std::string_view entry(std::uint32_t code) const {
    if (parts_.size() == 1) return parts_.front().entry(code);
    return entry_of_parts(code);
  }
  std::string_view entry_of_parts(std::uint32_t code) const;
  // New values go to the last part.
  std::uint32_t intern(std::string_view value);

  std::vector<TextEntries> parts_;
  std::vector<std::uint32_t> part_first_;  // the first code of each part
  CodeVector codes_;
};

}  // namespace emu
