#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace emu {

// Blocks of this many bytes or more are laid out on large pages (of kLargePageBytes) where
// the system has them: a column of millions of rows comes into memory in a few hundred
// faults instead of tens of thousands. The last large page of what a block holds may be
// brought in whole: below this size that would cost more than an eighth of the block.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{16} << 20;
inline constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;
// A block of at least kLargeBlockBytes, unwritten; freed with free_large_block. Throws
// std::bad_alloc when there is no memory.
void* allocate_large_block(std::size_t bytes);
void free_large_block(void* block) noexcept;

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

  T* allocate(std::size_t count) {
    if (count >= kLargeBlockBytes / sizeof(T) && count <= SIZE_MAX / sizeof(T))
      return static_cast<T*>(allocate_large_block(count * sizeof(T)));
    return std::allocator<T>::allocate(count);
  }
  void deallocate(T* block, std::size_t count) noexcept {
    if (count >= kLargeBlockBytes / sizeof(T) && count <= SIZE_MAX / sizeof(T))
      free_large_block(block);
    else
      std::allocator<T>::deallocate(block, count);
  }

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
