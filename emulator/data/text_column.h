#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

// The values of one character variable, one entry per row. The texts live in one arena
// (entry i is [ends[i-1], ends[i])), each row holds the code of its entry. A column that
// repeats few values keeps a dictionary, so equal texts share one code; once it holds
// many distinct values it stops looking values up and every row gets an entry of its own.
// Texts are kept without trailing blanks: the rows are blank-padded records, where "a"
// and "a " are the same value.
class TextColumn {
 public:
  void reserve(std::uint64_t rows) { codes_.reserve(rows); }
  std::uint64_t size() const { return codes_.size(); }

  void push_back(std::string_view value) { codes_.push_back(intern(value)); }
  void assign(std::uint64_t row, std::string_view value) { codes_[row] = intern(value); }
  // Rows added with an empty value.
  void resize(std::uint64_t rows);

  std::string_view value(std::uint64_t row) const { return entry(codes_[row]); }
  // Rows with the same code hold the same text; while deduplicated() the converse holds too.
  std::uint32_t code(std::uint64_t row) const { return codes_[row]; }
  bool deduplicated() const { return dictionary_; }

  // Adds the rows of another column after these; each of its entries is looked up once.
  void append(const TextColumn& other);

  // Frees what only adding values needs.
  void finish();

 private:
  std::string_view entry(std::uint32_t code) const {
    const std::uint64_t begin = code == 0 ? 0 : ends_[code - 1];
    return {arena_.data() + begin, static_cast<std::size_t>(ends_[code] - begin)};
  }
  std::uint32_t intern(std::string_view value);
  std::uint32_t add_entry(std::string_view value);
  void grow_slots();

  std::string arena_;
  std::vector<std::uint64_t> ends_;
  std::vector<std::uint32_t> codes_;
  std::vector<std::uint32_t> slots_;  // open addressing: code + 1, 0 = free
  bool dictionary_ = true;
};

}  // namespace emu
