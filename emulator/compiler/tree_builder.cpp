/*
 * Stores the entry lists of the tree and reuses a recent equal one through a table indexed by
 * hash. The hash only picks the slot; a full comparison decides whether the stored list is
 * returned.
 */
#include "compiler/tree_builder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>

namespace emu::compiler {
namespace {

std::size_t entry_hash(const Entry& e) {
  const std::hash<std::string_view> h;
  return h(e.name) * 31 ^ h(e.value.text) ^ static_cast<std::size_t>(e.value.kind) << 8;
}

// Entries that read the same; their lists are the same when they are the same stored ones.
bool same_entry(const Entry& a, const Entry& b) {
  const Value& x = a.value;
  const Value& y = b.value;
  // Comparing the bits of the numbers lets the missing value, a NaN, equal itself, and keeps 0 and
  // -0 apart.
  return a.name == b.name && x.kind == y.kind && x.quote == y.quote && x.text == y.text && x.unit == y.unit &&
         std::bit_cast<std::uint64_t>(x.number) == std::bit_cast<std::uint64_t>(y.number) &&
         x.entries.data() == y.entries.data();
}

}  // namespace

Entries TreeBuilder::list(const std::vector<Entry>& entries) {
  if (entries.empty() || entries.size() > kLongestSharedList) return store_->list<Entry>(entries);
  std::size_t h = entries.size();
  for (const Entry& e : entries) h = h * 1000003u ^ entry_hash(e);
  // Each slot remembers one list, so a different list with the same slot replaces it there.
  Entries& recent = recent_lists_[h % recent_lists_.size()];
  if (!std::equal(entries.begin(), entries.end(), recent.begin(), recent.end(), same_entry))
    recent = store_->list<Entry>(entries);
  return recent;
}

}  // namespace emu::compiler
