/*
 * Thin wrappers that call the allocate and free functions stored in the pool itself; both freeing
 * routines return 0 whatever the pool does.
 */
#include "pool.h"

void* util_pool_alloc(MemPool* pool, int64_t size) {
  return pool->allocate(pool, size, pool_flags::kGeneral);
}

void* util_pool_alloc_flags(MemPool* pool, int64_t size, uint32_t flags) {
  return pool->allocate(pool, size, flags);
}

int util_pool_free(MemPool* pool, void* block, int64_t size, uint32_t flags) {
  pool->free(pool, block, size, flags);
  return 0;
}

int util_free_block(MemPool* pool, void* block) {
  pool->free(pool, block, 0, pool_flags::kFreeAny);
  return 0;
}
