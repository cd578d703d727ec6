// A block of a host memory pool that goes back to its pool when its owner is done with it.
#pragma once

#include <cstdint>
#include <utility>

#include "host/abi.h"
#include "host/pool.h"

class PoolBlock {
 public:
  PoolBlock() = default;
  ~PoolBlock() { release(); }
  PoolBlock(const PoolBlock&) = delete;
  PoolBlock& operator=(const PoolBlock&) = delete;

  // False when the pool has no block of that size; any block held before is given back first.
  bool allocate(MemPool* pool, int64_t size, uint32_t flags) {
    release();
    if (pool == nullptr || size <= 0) return false;
    void* block = util_pool_alloc_flags(pool, size, flags);
    if (block == nullptr) return false;
    pool_ = pool;
    data_ = static_cast<char*>(block);
    size_ = size;
    flags_ = flags;
    return true;
  }
  void release() {
    if (data_ != nullptr) (void)util_pool_free(pool_, std::exchange(data_, nullptr), size_, flags_);
    size_ = 0;
  }
  char* data() const { return data_; }
  int64_t size() const { return size_; }

 private:
  MemPool* pool_ = nullptr;
  char* data_ = nullptr;
  int64_t size_ = 0;
  uint32_t flags_ = 0;
};
