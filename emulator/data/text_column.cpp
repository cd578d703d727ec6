/*
 * Stores a character column as 32-bit codes into an arena of texts, so that repeated values cost
 * one entry while lookups last. Adding a value trims it, probes a hash table of codes and appends
 * to the arena when no equal text is found. A column built from pieces either interns the later
 * pieces' texts into the first piece's dictionary or gives each piece its own code range, then
 * rewrites the row codes to match.
 */
#include "data/text_column.h"

#include "parallel/parallel.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

namespace emu {

namespace {

// The highest code is one below this, so code + 1 still fits in a 32-bit slot and never wraps to
// 0, the mark of a free one.
constexpr std::uint64_t kMostCodes = std::numeric_limits<std::uint32_t>::max();

std::string_view without_trailing_blanks(std::string_view value) {
  const auto last = value.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : value.substr(0, last + 1);
}

std::uint64_t load32(const char* bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Short values, the usual ones of a column that repeats them, are mixed from one word made
// of their bytes (two overlapping halves, or the first, middle and last of up to three).
std::size_t hash_of(std::string_view value) {
  // Five bytes are read as bytes 0-3 and 1-4, so nothing beyond the value is touched.
  const std::size_t size = value.size();
  if (size > sizeof(std::uint64_t)) return std::hash<std::string_view>{}(value);
  const char* bytes = value.data();
  std::uint64_t h = 0;
  if (size >= 4) {
    h = load32(bytes) << 32 | load32(bytes + size - 4);
  } else if (size > 0) {
    h = std::uint64_t{static_cast<unsigned char>(bytes[0])} << 16 |
        std::uint64_t{static_cast<unsigned char>(bytes[size / 2])} << 8 |
        static_cast<unsigned char>(bytes[size - 1]);
  }
  // The size has to take part: "a" and "aa" both yield the word 0x616161 above.
  h ^= size * 0x9E3779B97F4A7C15ULL;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return static_cast<std::size_t>(h);
}

// The same bytes, short values compared as hash_of reads them (which covers each byte).
bool same_text(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  if (size > sizeof(std::uint64_t)) return a == b;
  if (size >= 4)
    return load32(a.data()) == load32(b.data()) && load32(a.data() + size - 4) == load32(b.data() + size - 4);
  return size == 0 || (a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1]);
}

[[noreturn]] void too_many_values() {
  throw std::length_error("a character column holds more distinct values than it can number");
}

}  // namespace

std::uint32_t TextEntries::add_entry(std::string_view value) {
  // Checked before the arena grows, so a refused value leaves the entries unchanged.
  if (ends_.size() >= kMostCodes) too_many_values();
  arena_.append(value);
  ends_.push_back(arena_.size());
  return static_cast<std::uint32_t>(ends_.size() - 1);
}

void TextEntries::grow_slots() {
  // The size stays a power of two because the probes wrap with a mask. After finish() the table is
  // empty, and the loop below sizes it for the entries already held: 1000 of them need 2002,
  // giving 2048 slots.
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

std::uint32_t TextEntries::intern(std::string_view value, std::uint64_t rows) {
  value = without_trailing_blanks(value);
  if (!dictionary_) return add_entry(value);
  // At 65536 entries, 131071 rows end the lookups and 131072 do not. The switch is one-way, and
  // from here even a text already held gets a new entry.
  if (ends_.size() >= kDictionaryLimit && ends_.size() * 2 > rows) {
    dictionary_ = false;
    std::vector<std::uint32_t>().swap(slots_);
    return add_entry(value);
  }
  // Growing must come before probing, since it moves the slots. It also keeps at least half of
  // them free, so the probe below is sure to reach an empty one.
  if ((ends_.size() + 1) * 2 > slots_.size()) grow_slots();
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash_of(value) & mask;
  while (slots_[at] != 0) {
    const std::uint32_t code = slots_[at] - 1;
    if (same_text(entry(code), value)) return code;
    at = (at + 1) & mask;
  }
  const std::uint32_t code = add_entry(value);
  slots_[at] = code + 1;
  return code;
}

TextColumn::TextColumn(std::vector<TextEntries> parts, CodeVector codes,
                       std::span<const std::uint64_t> part_rows, std::size_t threads)
    : codes_(std::move(codes)) {
  if (parts.empty() || parts.size() != part_rows.size())
    throw std::invalid_argument("a text column needs the rows of each of its parts");
  std::vector<std::uint64_t> part_begin(parts.size(), 0);
  for (std::size_t p = 1; p < parts.size(); ++p) part_begin[p] = part_begin[p - 1] + part_rows[p - 1];
  if (part_begin.back() + part_rows.back() != codes_.size())
    throw std::invalid_argument("a text column's parts do not add up to its rows");

  // A text found in several parts is counted once for each, so this is an upper bound on the
  // joined size.
  std::uint64_t entries = 0;
  for (const TextEntries& part : parts) entries += part.size();
  // The parts' dictionaries become one unless the whole would have stopped its lookups.
  const bool join =
      std::all_of(parts.begin(), parts.end(), [](const TextEntries& part) { return part.deduplicated(); }) &&
      (entries < TextEntries::kDictionaryLimit || entries * 2 <= codes_.size());
  // new_code[p][k]: the code here of entry k of part p; empty where the codes stay.
  std::vector<std::vector<std::uint32_t>> new_code(parts.size());
  if (join) {
    // The first part's codes stay valid as they are, which is why new_code[0] remains empty.
    TextEntries whole = std::move(parts.front());
    std::uint64_t rows = part_rows.front();
    for (std::size_t p = 1; p < parts.size(); ++p) {
      rows += part_rows[p];
      std::vector<std::uint32_t>& codes_of_part = new_code[p];
      codes_of_part.resize(parts[p].size());
      bool same = true;
      for (std::uint32_t k = 0; k < parts[p].size(); ++k) {
        // If the whole holds "a", "b" and this part "b", "c", the map becomes {1, 2}, and rows
        // coded 0, 1, 0 turn into 1, 2, 1.
        codes_of_part[k] = whole.intern(parts[p].entry(k), rows);
        same = same && codes_of_part[k] == k;
      }
      // An identity map is dropped so that the pass over this part's rows can be skipped.
      if (same) codes_of_part.clear();
      parts[p] = TextEntries{};
    }
    parts_.assign(1, std::move(whole));
    part_first_.assign(1, 0);
  } else {
    if (entries > kMostCodes) too_many_values();
    part_first_.assign(parts.size(), 0);
    // Parts of 3, 2 and 4 entries start at codes 0, 3 and 5.
    for (std::size_t p = 1; p < parts.size(); ++p) part_first_[p] = part_first_[p - 1] + parts[p - 1].size();
    parts_ = std::move(parts);
  }
  const bool renumber =
      std::any_of(new_code.begin(), new_code.end(), [](const auto& map) { return !map.empty(); }) ||
      part_first_.size() > 1;
  if (!renumber) return;
  // The parts' row ranges do not overlap, so each code is rewritten by one call only.
  parallel_for(part_rows.size(), threads, [&](std::size_t p) {
    std::uint32_t* first = codes_.data() + part_begin[p];
    std::uint32_t* last = first + part_rows[p];
    if (!new_code[p].empty()) {
      const std::vector<std::uint32_t>& map = new_code[p];
      std::transform(first, last, first, [&](std::uint32_t code) { return map[code]; });
    } else if (part_first_.size() > 1 && part_first_[p] != 0) {
      const std::uint32_t offset = part_first_[p];
      std::transform(first, last, first, [offset](std::uint32_t code) { return code + offset; });
    }
  });
}

std::string_view TextColumn::entry_of_parts(std::uint32_t code) const {
  // The part wanted is the last one starting at or before the code: with starts 0, 3 and 5, code 4
  // is entry 1 of part 1. Where an empty part shares its start with the next, the later one is
  // chosen.
  const auto part = static_cast<std::size_t>(std::upper_bound(part_first_.begin(), part_first_.end(), code) -
                                             part_first_.begin() - 1);
  return parts_[part].entry(code - part_first_[part]);
}

std::uint32_t TextColumn::intern(std::string_view value) {
  // Only the last part can grow without running into another part's codes. Earlier parts are not
  // searched, so a text they hold may get a second code here.
  const std::uint32_t local = parts_.back().intern(value, codes_.size());
  if (std::uint64_t{part_first_.back()} + local >= kMostCodes) too_many_values();
  return part_first_.back() + local;
}

void TextColumn::resize(std::uint64_t rows) {
  if (rows <= codes_.size()) {
    codes_.resize(rows);
    return;
  }
  // Interned once, so the new rows share one code even after lookups have ended. The fill value is
  // needed because CodeVector leaves places added without one unwritten.
  const std::uint32_t blank = intern({});
  codes_.resize(rows, blank);
}

void TextColumn::finish() {
  for (TextEntries& part : parts_) part.finish();
}

}  // namespace emu
