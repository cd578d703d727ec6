// Intrusive height-balanced binary search tree. The caller owns the nodes: each begins
// with an AvlNode and carries its key at a fixed offset; a tree is the address of its
// root pointer (null = empty).
#pragma once

#include <cstddef>
#include <cstdint>

struct AvlNode {
  AvlNode* left;
  AvlNode* right;
  int16_t balance;  // -1 left side higher, 0 even, +1 right side higher
};

// (node a, node b, key length, key offset) -> negative, 0 or positive.
using AvlCompareFn = int32_t (*)(const AvlNode* a, const AvlNode* b, int32_t key_length, int32_t key_offset);

// The root node of a tree being walked carries this balance; its left link then points
// to the walk's work block.
inline constexpr int16_t kAvlWalkMark = 17;
inline constexpr int kAvlWalkStackDepth = 960;

// Work block of an in-order walk, taken from pool B.
struct AvlWalkBlock {
  AvlNode root_copy;  // the root's links and balance; stands for the root during the walk
  AvlNode* stack[kAvlWalkStackDepth + 1];  // stack[0] is a null sentinel
  AvlNode** top;
};
static_assert(sizeof(AvlWalkBlock) == 7720);
static_assert(offsetof(AvlWalkBlock, root_copy) == 0);

// Inserts `node` unless a node with an equal key is present. Keys: through `compare` when
// given; else a double at `key_offset` for a negative key length, n unsigned bytes for a
// key length n of 1 or more, an unsigned 32-bit value for 0.
// Returns the node already present with an equal key, the inserted node, or null after an
// internal error (an inconsistent comparison routine).
AvlNode* util_avl_insert(AvlNode** root, AvlNode* node, int32_t key_length, int32_t key_offset,
                         AvlCompareFn compare);

// In-order walk: the first call returns the smallest node, each later call the next one,
// and the call after the largest returns null and ends the walk. The tree must not change
// while a walk is open. A null root gives null.
AvlNode* util_avl_next(AvlNode* root);

// Ends a walk that the caller stops before util_avl_next returned null: restores the root
// node and frees the work block. Does nothing when no walk is open on `root`.
void util_avl_end_walk(AvlNode* root);

// Keyed variants without a comparison routine: an unsigned 32-bit key for key length 0,
// else n unsigned bytes; a negative key length is refused (null).
AvlNode* util_avl_insert_keyed(AvlNode** root, AvlNode* node, int32_t key_length, int32_t key_offset);
AvlNode* util_avl_find_keyed(AvlNode** root, const void* key, int32_t key_length, int32_t key_offset);
