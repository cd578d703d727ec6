// Storage of a compiled template's statement tree. A long template holds hundreds of
// thousands of statements, so the tree keeps no string and no vector per node: every text
// and every list lives in one store owned by the template, and the nodes hold pointers into
// it (one word each). The nodes are plain and trivially copyable; they stay valid as long
// as the store that holds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace emu {

// A text of the tree: a pointer to its length and bytes in the store. It reads as a
// std::string_view and converts to a std::string where one is wanted.
class TreeText {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  constexpr TreeText() = default;
  // `record` holds the length, then the bytes. The length is one byte below kLongLength;
  // a longer text has the byte kLongLength and its length in the next 8 bytes.
  static constexpr unsigned char kLongLength = 0xFF;
  explicit TreeText(const char* record) : record_(record) {}

  std::string_view view() const {
    if (record_ == nullptr) return {};
    const auto first = static_cast<unsigned char>(*record_);
    if (first != kLongLength) return {record_ + 1, first};
    std::uint64_t length = 0;
    std::memcpy(&length, record_ + 1, sizeof length);
    return {record_ + 1 + sizeof length, static_cast<std::size_t>(length)};
  }
  operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }

  bool empty() const { return view().empty(); }
  std::size_t size() const { return view().size(); }
  const char* data() const { return view().data(); }
  std::string_view::const_iterator begin() const { return view().begin(); }
  std::string_view::const_iterator end() const { return view().end(); }
  char operator[](std::size_t at) const { return view()[at]; }
  char front() const { return view().front(); }
  char back() const { return view().back(); }
  std::size_t find(char c, std::size_t from = 0) const { return view().find(c, from); }
  std::size_t find(std::string_view s, std::size_t from = 0) const { return view().find(s, from); }
  std::size_t rfind(std::string_view s, std::size_t from = npos) const { return view().rfind(s, from); }
  std::string_view substr(std::size_t from, std::size_t count = npos) const {
    return view().substr(from, count);
  }

  friend bool operator==(const TreeText& a, const TreeText& b) { return a.view() == b.view(); }
  friend bool operator==(const TreeText& a, std::string_view b) { return a.view() == b; }
  friend std::string operator+(const TreeText& a, std::string_view b) {
    return std::string(a.view()).append(b);
  }
  friend std::string operator+(std::string_view a, const TreeText& b) {
    return std::string(a).append(b.view());
  }
  friend std::string operator+(const TreeText& a, const TreeText& b) {
    return std::string(a.view()).append(b.view());
  }
  friend std::ostream& operator<<(std::ostream& out, const TreeText& t) { return out << t.view(); }

 private:
  const char* record_ = nullptr;
};

// A list of the tree held in the store: its count, then its items. One word in the node.
template <class T>
class TreeList {
 public:
  using value_type = T;
  using const_iterator = const T*;
  using iterator = const T*;

  constexpr TreeList() = default;
  explicit TreeList(const std::size_t* header) : header_(header) {}

  std::size_t size() const { return header_ == nullptr ? 0 : *header_; }
  bool empty() const { return size() == 0; }
  const T* data() const { return header_ == nullptr ? nullptr : reinterpret_cast<const T*>(header_ + 1); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  const T& operator[](std::size_t at) const { return data()[at]; }
  const T& at(std::size_t at) const {
    if (at >= size()) throw std::out_of_range("TreeList::at");
    return data()[at];
  }
  const T& front() const { return data()[0]; }
  const T& back() const { return data()[size() - 1]; }

 private:
  const std::size_t* header_ = nullptr;
};

// A list of nodes held apart (the statements of a block): the nodes are made one by one as
// the text is read and stay where they are; the list holds pointers to them and reads as a
// list of the nodes.
template <class T>
class TreeRefs {
 public:
  class iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    iterator() = default;
    explicit iterator(const T* const* at) : at_(at) {}
    const T& operator*() const { return **at_; }
    const T* operator->() const { return *at_; }
    const T& operator[](difference_type n) const { return *at_[n]; }
    iterator& operator++() { return ++at_, *this; }
    iterator operator++(int) { return iterator(at_++); }
    iterator& operator--() { return --at_, *this; }
    iterator operator--(int) { return iterator(at_--); }
    iterator& operator+=(difference_type n) { return at_ += n, *this; }
    iterator& operator-=(difference_type n) { return at_ -= n, *this; }
    friend iterator operator+(iterator i, difference_type n) { return i += n; }
    friend iterator operator+(difference_type n, iterator i) { return i += n; }
    friend iterator operator-(iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(iterator a, iterator b) { return a.at_ - b.at_; }
    friend bool operator==(iterator a, iterator b) { return a.at_ == b.at_; }
    friend auto operator<=>(iterator a, iterator b) { return a.at_ <=> b.at_; }

   private:
    const T* const* at_ = nullptr;
  };
  using value_type = T;
  using const_iterator = iterator;

  constexpr TreeRefs() = default;
  explicit TreeRefs(TreeList<const T*> nodes) : nodes_(nodes) {}

  std::size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }
  iterator begin() const { return iterator(nodes_.begin()); }
  iterator end() const { return iterator(nodes_.end()); }
  const T& operator[](std::size_t at) const { return *nodes_[at]; }
  const T& at(std::size_t at) const { return *nodes_.at(at); }
  const T& front() const { return *nodes_.front(); }
  const T& back() const { return *nodes_.back(); }

 private:
  TreeList<const T*> nodes_;
};

// The store: blocks that grow with the tree and never move, so that nothing in them is
// copied as a long template is read.
class TreeStore {
 public:
  TreeStore() = default;
  TreeStore(const TreeStore&) = delete;
  TreeStore& operator=(const TreeStore&) = delete;

  // A text. A short text seen a moment ago is not stored again: option names, statement
  // keywords and words repeat in every statement, numbers mostly do not.
  TreeText text(std::string_view text);

  template <class T>
  TreeList<T> list(std::span<const T> items) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static_assert(alignof(T) <= alignof(std::size_t));
    if (items.empty()) return {};
    auto* header = static_cast<std::size_t*>(
        allocate(sizeof(std::size_t) + items.size() * sizeof(T), alignof(std::size_t)));
    *header = items.size();
    std::memcpy(static_cast<void*>(header + 1), items.data(), items.size() * sizeof(T));
    return TreeList<T>(header);
  }

  // A node of its own; the caller fills it before anything reads it.
  template <class T>
  T* node(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    return new (allocate(sizeof(T), alignof(T))) T(value);
  }

  // Bytes taken from the system, for measurements.
  std::size_t reserved() const { return reserved_; }

 private:
  void* allocate(std::size_t bytes, std::size_t alignment);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* free_ = nullptr;
  std::size_t left_ = 0;
  std::size_t reserved_ = 0;
  // The texts stored a moment ago, by hash: a fixed table, whatever the template's length.
  static constexpr std::size_t kRecent = 4096;
  std::vector<TreeText> recent_texts_ = std::vector<TreeText>(kRecent);
};

}  // namespace emu
