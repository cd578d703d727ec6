#include "data/text_column.h"

#include <functional>
#include <limits>
#include <stdexcept>

namespace emu {

namespace {

// Past this many entries a column whose entries outnumber half its rows stops looking
// values up: a lookup table as large as the column would cost more than it saves.
constexpr std::size_t kDictionaryLimit = std::size_t{1} << 16;

std::string_view without_trailing_blanks(std::string_view value) {
  const auto last = value.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : value.substr(0, last + 1);
}

std::size_t hash_of(std::string_view value) { return std::hash<std::string_view>{}(value); }

}  // namespace

void TextColumn::resize(std::uint64_t rows) {
  if (rows <= codes_.size()) {
    codes_.resize(rows);
    return;
  }
  const std::uint32_t blank = intern({});
  codes_.resize(rows, blank);
}

std::uint32_t TextColumn::add_entry(std::string_view value) {
  if (ends_.size() >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("a character column holds more distinct values than it can number");
  arena_.append(value);
  ends_.push_back(arena_.size());
  return static_cast<std::uint32_t>(ends_.size() - 1);
}

void TextColumn::grow_slots() {
  std::size_t size = slots_.empty() ? 64 : slots_.size() * 2;
  while (size < (ends_.size() + 1) * 2) size *= 2;
  std::vector<std::uint32_t> slots(size, 0);
  const std::size_t mask = slots.size() - 1;
  for (std::uint32_t code = 0; code < ends_.size(); ++code) {
    std::size_t at = hash_of(entry(code)) & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = code + 1;
  }
  slots_ = std::move(slots);
}

std::uint32_t TextColumn::intern(std::string_view value) {
  value = without_trailing_blanks(value);
  if (!dictionary_) return add_entry(value);
  if (ends_.size() >= kDictionaryLimit && ends_.size() * 2 > codes_.size()) {
    dictionary_ = false;
    std::vector<std::uint32_t>().swap(slots_);
    return add_entry(value);
  }
  if ((ends_.size() + 1) * 2 > slots_.size()) grow_slots();
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash_of(value) & mask;
  while (slots_[at] != 0) {
    const std::uint32_t code = slots_[at] - 1;
    if (entry(code) == value) return code;
    at = (at + 1) & mask;
  }
  const std::uint32_t code = add_entry(value);
  slots_[at] = code + 1;
  return code;
}

void TextColumn::append(const TextColumn& other) {
  constexpr std::uint32_t kUnmapped = std::numeric_limits<std::uint32_t>::max();
  // Equal entries of the other column keep sharing a code here; rows that share one there
  // share one here.
  std::vector<std::uint32_t> mapped(other.ends_.size(), kUnmapped);
  codes_.reserve(codes_.size() + other.codes_.size());
  for (const std::uint32_t code : other.codes_) {
    std::uint32_t& here = mapped[code];
    if (here == kUnmapped) here = intern(other.entry(code));
    codes_.push_back(here);
  }
}

void TextColumn::finish() { std::vector<std::uint32_t>().swap(slots_); }

}  // namespace emu
