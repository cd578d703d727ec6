// Host allocators: the four small pool routines and the flag values the modules pass.
#pragma once

#include "abi.h"

namespace pool_flags {
inline constexpr uint32_t kGeneral = 0x2000;
inline constexpr uint32_t kGeneral2 = 0x2002;
inline constexpr uint32_t kWork = 0x2004;       // grammar block, tree walk work block
inline constexpr uint32_t kSlotBlock = 0x2006;  // blocks kept in named slots
inline constexpr uint32_t kLarge = 0x3000;
inline constexpr uint32_t kLargeSlot = 0x3006;  // parse control block, large buffers
inline constexpr uint32_t kFreeAny = 4;
}  // namespace pool_flags

void* util_pool_alloc(MemPool* pool, int64_t size);
void* util_pool_alloc_flags(MemPool* pool, int64_t size, uint32_t flags);
int util_pool_free(MemPool* pool, void* block, int64_t size, uint32_t flags);
int util_free_block(MemPool* pool, void* block);
