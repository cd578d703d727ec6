#include "compiler/template_tree.h"

#include <algorithm>
#include <functional>

namespace emu {
namespace {

// Texts up to this length are looked up among the recent ones before they are stored.
constexpr std::size_t kLongestSharedText = 32;

// The first block is small, as most templates are; later ones grow with the tree up to a
// bound, so that the space left unused at the end of the last block stays a small part.
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

}  // namespace

void* TreeStore::allocate(std::size_t bytes, std::size_t alignment) {
  const std::size_t skip = (alignment - reinterpret_cast<std::uintptr_t>(free_) % alignment) % alignment;
  if (free_ == nullptr || skip + bytes > left_) {
    const std::size_t size = std::max(bytes, std::clamp(reserved_, kFirstBlock, kLargestBlock));
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    free_ = blocks_.back().get();  // aligned for any type
    left_ = size;
    reserved_ += size;
    return allocate(bytes, alignment);
  }
  void* at = free_ + skip;
  free_ += skip + bytes;
  left_ -= skip + bytes;
  return at;
}

TreeText TreeStore::text(std::string_view text) {
  if (text.empty()) return {};
  TreeText* recent = nullptr;
  if (text.size() <= kLongestSharedText) {
    recent = &recent_texts_[std::hash<std::string_view>()(text) % kRecent];
    if (*recent == text) return *recent;
  }
  const bool short_text = text.size() < TreeText::kLongLength;
  const std::uint64_t length = text.size();
  const std::size_t head = short_text ? 1 : 1 + sizeof length;
  auto* record = static_cast<char*>(allocate(head + text.size(), 1));
  if (short_text) {
    record[0] = static_cast<char>(text.size());
  } else {
    record[0] = static_cast<char>(TreeText::kLongLength);
    std::memcpy(record + 1, &length, sizeof length);
  }
  std::memcpy(record + head, text.data(), text.size());
  const TreeText stored(record);
  if (recent != nullptr) *recent = stored;
  return stored;
}

}  // namespace emu
