#include "data/uninitialized.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace emu {

void* allocate_large_block(std::size_t bytes) {
  if (bytes > SIZE_MAX - kLargePageBytes) throw std::bad_alloc();
  // Aligned to a large page, so that the advice covers whole ones.
  const std::size_t size = (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
  void* block = std::aligned_alloc(kLargePageBytes, size);
  if (block == nullptr) throw std::bad_alloc();
  // Advice only: where the system has no large pages, the block is made of small ones.
  (void)::madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void free_large_block(void* block) noexcept { std::free(block); }

}  // namespace emu
