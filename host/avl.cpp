/*
 * Inserts into, searches and walks a height-balanced binary tree whose links live inside the
 * caller's own records. Both insert functions wrap their key ordering in a lambda for insert_node,
 * which links the node and restores the balance with at most one rotation. A walk keeps its state
 * in a work block hung on the root node itself, so util_avl_next needs no handle. Until that walk
 * ends, the root's left link leads to the block and not to a subtree, so searches and inserts must
 * wait.
 */
#include "avl.h"

#include <cstring>

#include "pool.h"
#include "services.h"

namespace {

const unsigned char* key_of(const AvlNode* node, int32_t key_offset) {
  return reinterpret_cast<const unsigned char*>(node) + key_offset;
}

int sign_of(int value) { return (value > 0) - (value < 0); }

// Numeric keys are compared, not subtracted: for the unsigned values 1 and 2 a difference would
// wrap to a large positive number. The memcpy calls allow a key at an offset that is not aligned
// for its type.
int compare_keys(const unsigned char* a, const unsigned char* b, int32_t key_length) {
  if (key_length < 0) {
    double x;
    double y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return (x > y) - (x < y);
  }
  if (key_length == 0) {
    uint32_t x;
    uint32_t y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return (x > y) - (x < y);
  }
  return sign_of(std::memcmp(a, b, static_cast<size_t>(key_length)));
}

AvlNode*& child(AvlNode* node, int direction) { return direction < 0 ? node->left : node->right; }

// Single-pass insertion; `compare_with(tree_node)` orders the new node's key against a
// node of the tree.
template <typename CompareWith>
AvlNode* insert_node(AvlNode** root, AvlNode* node, CompareWith compare_with) {
  if (*root == nullptr) {
    node->left = node->right = nullptr;
    node->balance = 0;
    *root = node;
    return node;
  }
  AvlNode** top_link = root;  // the link that holds the rebalancing point
  AvlNode* pivot = *root;
  AvlNode** link = root;
  for (AvlNode* p = *root; p != nullptr; p = *link) {
    int order = compare_with(p);
    if (order == 0) return p;
    // The pivot ends up as the last node on the path with a nonzero balance, or the root if there
    // is none. No balance above it can change, because its subtree either evens out or is rotated
    // back to its old height.
    if (p->balance != 0) {
      pivot = p;
      top_link = link;
    }
    link = order < 0 ? &p->left : &p->right;
  }
  node->left = node->right = nullptr;
  node->balance = 0;
  *link = node;

  // Second walk from the pivot: it must retrace the first one exactly.
  auto invalid_compare = [] {
    host_internal_error("ztrebld: invalid compare");
    return static_cast<AvlNode*>(nullptr);
  };
  int side = sign_of(compare_with(pivot));
  if (side == 0) return invalid_compare();
  AvlNode* lower = child(pivot, side);
  for (AvlNode* p = lower; p != node;) {
    if (p == nullptr) return invalid_compare();
    int order = sign_of(compare_with(p));
    if (order == 0) return invalid_compare();
    // Nodes between the pivot and the new node were even until now, so each simply leans to the
    // side the walk takes.
    p->balance = static_cast<int16_t>(order);
    p = child(p, order);
  }

  if (pivot->balance == 0) {
    pivot->balance = static_cast<int16_t>(side);
    return node;
  }
  if (pivot->balance == -side) {
    pivot->balance = 0;
    return node;
  }
  AvlNode* new_top;
  // Single rotation. Adding 3 where 1 has the right child 2: pivot is 1, side is +1 and lower is 2
  // with balance +1, so 1 becomes the left child of 2 and both end even.
  if (lower->balance == side) {
    child(pivot, side) = child(lower, -side);
    child(lower, -side) = pivot;
    pivot->balance = 0;
    lower->balance = 0;
    new_top = lower;
  } else {
    // Double rotation. Adding 2 where 1 has the right child 3: lower is 3 with balance -1 and
    // grand is 2, which rises to the top with 1 on its left and 3 on its right.
    AvlNode* grand = child(lower, -side);
    child(lower, -side) = child(grand, side);
    child(grand, side) = lower;
    child(pivot, side) = child(grand, -side);
    child(grand, -side) = pivot;
    // The subtrees of grand are shared out between pivot and lower; whichever receives the shorter
    // one leans away from it. When grand is the new node, its balance is 0 and both end even.
    pivot->balance = static_cast<int16_t>(grand->balance == side ? -side : 0);
    lower->balance = static_cast<int16_t>(grand->balance == -side ? side : 0);
    grand->balance = 0;
    new_top = grand;
  }
  *top_link = new_top;
  return node;
}

void finish_walk(AvlNode* root, AvlWalkBlock* walk) {
  // The walk leaves the root's right link alone, so only these two fields need restoring, and they
  // must be read before the block is freed.
  root->left = walk->root_copy.left;
  root->balance = walk->root_copy.balance;
  util_pool_free(host::g_context->pool_b, walk, -1, pool_flags::kFreeAny);
}

}  // namespace

AvlNode* util_avl_insert(AvlNode** root, AvlNode* node, int32_t key_length, int32_t key_offset,
                         AvlCompareFn compare) {
  if (compare != nullptr) {
    return insert_node(root, node, [&](const AvlNode* other) {
      return sign_of(compare(node, other, key_length, key_offset));
    });
  }
  return insert_node(root, node, [&](const AvlNode* other) {
    return compare_keys(key_of(node, key_offset), key_of(other, key_offset), key_length);
  });
}

AvlNode* util_avl_insert_keyed(AvlNode** root, AvlNode* node, int32_t key_length, int32_t key_offset) {
  if (key_length < 0) return nullptr;
  return insert_node(root, node, [&](const AvlNode* other) {
    return compare_keys(key_of(node, key_offset), key_of(other, key_offset), key_length);
  });
}

AvlNode* util_avl_find_keyed(AvlNode** root, const void* key, int32_t key_length, int32_t key_offset) {
  if (key_length < 0) return nullptr;
  const auto* key_bytes = static_cast<const unsigned char*>(key);
  AvlNode* p = *root;
  while (p != nullptr) {
    int order = compare_keys(key_bytes, key_of(p, key_offset), key_length);
    if (order == 0) return p;
    p = child(p, order);
  }
  return nullptr;
}

AvlNode* util_avl_next(AvlNode* root) {
  if (root == nullptr) return nullptr;
  AvlWalkBlock* walk;
  AvlNode* start;
  if (root->balance != kAvlWalkMark) {
    walk = static_cast<AvlWalkBlock*>(
        util_pool_alloc_flags(host::g_context->pool_b, sizeof(AvlWalkBlock), pool_flags::kWork));
    if (walk == nullptr) return nullptr;
    walk->root_copy = AvlNode{root->left, root->right, root->balance};
    walk->stack[0] = nullptr;
    walk->top = &walk->stack[0];
    root->balance = kAvlWalkMark;
    // Later calls recover the block from this link, which works because root_copy sits at offset 0
    // of the block.
    root->left = &walk->root_copy;
    start = &walk->root_copy;
  } else {
    walk = reinterpret_cast<AvlWalkBlock*>(root->left);
    if (walk->top == &walk->stack[0]) {
      finish_walk(root, walk);
      return nullptr;
    }
    // The stack top is the node returned last. For root 2 with children 1 and 3, the first call
    // stacks 2 and 1; the next ones pop 1 and return 2, then pop 2, stack its right child 3 and
    // return it.
    start = (*walk->top--)->right;
  }
  for (AvlNode* p = start; p != nullptr; p = p->left) {
    if (walk->top == &walk->stack[kAvlWalkStackDepth]) {
      host_internal_error("ZTREORD: overflow stack");
      walk->top = &walk->stack[0];
      break;
    }
    *++walk->top = p;
  }
  if (walk->top != &walk->stack[0]) {
    AvlNode* next = *walk->top;
    return next == &walk->root_copy ? root : next;
  }
  finish_walk(root, walk);
  return nullptr;
}

void util_avl_end_walk(AvlNode* root) {
  if (root == nullptr || root->balance != kAvlWalkMark) return;
  finish_walk(root, reinterpret_cast<AvlWalkBlock*>(root->left));
}
