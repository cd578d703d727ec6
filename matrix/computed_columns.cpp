/*
 * Classifies computed column names by prefix and fills fixed-width outlier label cells.
 */
#include "matrix/computed_columns.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace matrix_readback {

int32_t computed_prefix(std::string_view name) {
  // The read-back relies on this order: BOX_ must stay at index 0.
  for (size_t i = 0; i < std::size(kComputedPrefixes); ++i)
    if (name.starts_with(kComputedPrefixes[i])) return static_cast<int32_t>(i);
  return -1;
}

void write_outlier_label(char* cell, int32_t length) {
  constexpr std::string_view kOutlier = "OUTLIER   ";
  const size_t room = static_cast<size_t>(std::max(length, 0));
  // Length 4 gives "OUTL"; length 12 gives all ten characters plus two blanks.
  const size_t have = std::min(room, kOutlier.size());
  std::memcpy(cell, kOutlier.data(), have);
  std::memset(cell + have, ' ', room - have);
}

}  // namespace matrix_readback
