// The step's scratch pool taken back to a mark: a pass that borrows scratch memory gives it
// all back at once when it ends, however it ends.
#pragma once

#include <cstdint>

#include "abi.h"

namespace host {

// The step's scratch pool, set back to its position at entry when this goes.
class ScratchMark {
 public:
  ScratchMark();
  ~ScratchMark();
  ScratchMark(const ScratchMark&) = delete;
  ScratchMark& operator=(const ScratchMark&) = delete;
  // A zeroed block, or null when the pool is out of memory.
  void* allocate(int64_t size);

 private:
  ScratchPool* pool_ = nullptr;
  int64_t mark_ = 0;
};

}  // namespace host
