/*
 * Brackets scratch borrowing between a mark and its release; when there is no step pool, both ends
 * do nothing.
 */
#include "scratch_mark.h"

#include <cstring>

#include "stub.h"

namespace host {

ScratchMark::ScratchMark() {
  if (g_context != nullptr && g_context->step != nullptr) pool_ = g_context->step->scratch;
  if (pool_ != nullptr) mark_ = pool_->mark(pool_);
}

ScratchMark::~ScratchMark() {
  if (pool_ != nullptr) pool_->release_to(pool_, mark_);
}

// Zero and negative sizes also give null, so null alone does not prove an exhausted pool.
void* ScratchMark::allocate(int64_t size) {
  if (pool_ == nullptr || size <= 0) return nullptr;
  void* block = pool_->allocate(pool_, size);
  if (block != nullptr) std::memset(block, 0, static_cast<size_t>(size));
  return block;
}

}  // namespace host
