#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace emu {

// An allocator whose vectors grow without writing the places they add. A column sized
// once for all the rows of a file is filled by the threads that read it, each writing, and
// so bringing into memory, only the pages of its own rows.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

  template <typename U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

// The numbers of a column and the text codes of a column, one per row.
using NumberVector = std::vector<double, UninitializedAllocator<double>>;
using CodeVector = std::vector<std::uint32_t, UninitializedAllocator<std::uint32_t>>;

}  // namespace emu
