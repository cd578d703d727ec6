/*
 * Exercises a balanced binary tree whose link nodes are embedded in the caller's own records, with
 * keys located by a byte offset and compared in a way chosen by a length or a routine. Insertion
 * takes the address of the root pointer and returns either the new node or the one already holding
 * the key. An in-order walk keeps its state in the root node and in a block from the host, so a
 * walk has to run to null or be closed explicitly before the tree is used otherwise. The tests
 * compare links and balances before and after walks, refused insertions and failures, and check
 * order and heights through a recursive helper.
 */
#include "host/avl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "tests/host/utils/host_fixture.h"

namespace {

// The links must stay the first member: key_of casts a link pointer straight to the whole record,
// which works only when both have the same address.
struct NumberNode {
  AvlNode links;
  double key;
};
// Offsets are counted from the start of the link node, which is also the start of the record.
constexpr int32_t kNumberOffset = offsetof(NumberNode, key);

// Owns the nodes of a tree of double keys.
struct NumberTree {
  AvlNode* root = nullptr;
  // A deque does not move its elements when it grows at the end. A vector could reallocate and
  // leave the tree's links pointing at freed memory.
  std::deque<NumberNode> nodes;

  // With no routine given, length -1 selects comparison as double. The node is stored before the
  // insertion, so one refused as a duplicate still stays in nodes, though not in the tree.
  AvlNode* insert(double key, AvlCompareFn compare = nullptr) {
    nodes.push_back(NumberNode{{}, key});
    return util_avl_insert(&root, &nodes.back().links, -1, kNumberOffset, compare);
  }
};

double key_of(const AvlNode* node) { return reinterpret_cast<const NumberNode*>(node)->key; }

// Each call with the same root continues the open walk, so no position is passed. Running until
// null is what closes the walk and restores the root.
std::vector<double> walk_keys(AvlNode* root) {
  std::vector<double> keys;
  for (AvlNode* node = util_avl_next(root); node != nullptr; node = util_avl_next(root))
    keys.push_back(key_of(node));
  return keys;
}

// Height of the subtree; records a failure where order or a balance is wrong.
int checked_height(const AvlNode* node, double low, double high) {
  if (node == nullptr) return 0;
  double key = key_of(node);
  // The bounds narrow on the way down, so a key is checked against all its ancestors and not just
  // its parent. They are strict, so a duplicate key fails too.
  EXPECT_GT(key, low);
  EXPECT_LT(key, high);
  int left = checked_height(node->left, low, key);
  int right = checked_height(node->right, key, high);
  // The balance is the right height minus the left height: a node with only a left leaf must hold
  // -1.
  EXPECT_EQ(node->balance, right - left) << "at key " << key;
  return std::max(left, right) + 1;
}

// The bounds only have to lie outside the keys in use, which here run from 0 to 300.
void expect_valid_tree(const AvlNode* root) { checked_height(root, -1e300, 1e300); }

struct NodeState {
  AvlNode* left;
  AvlNode* right;
  int16_t balance;
  bool operator==(const NodeState&) const = default;
};

// States are listed in insertion order, not key order, so two snapshots of one tree can be
// compared entry by entry.
std::vector<NodeState> snapshot(const NumberTree& tree) {
  std::vector<NodeState> states;
  for (const auto& node : tree.nodes)
    states.push_back({node.links.left, node.links.right, node.links.balance});
  return states;
}

using AvlTest = HostStepTest;

TEST_F(AvlTest, OneTwoThreeRotatesToTwoAndWalksInOrder) {
  NumberTree tree;
  for (double key : {1.0, 2.0, 3.0}) {
    AvlNode* inserted = tree.insert(key);
    EXPECT_EQ(inserted, &tree.nodes.back().links);
  }
  ASSERT_NE(tree.root, nullptr);
  // After 3 is inserted, node 1 has an empty left side and a right side of height 2, so a single
  // rotation lifts 2 to the root.
  EXPECT_EQ(key_of(tree.root), 2.0);
  EXPECT_EQ(key_of(tree.root->left), 1.0);
  EXPECT_EQ(key_of(tree.root->right), 3.0);
  expect_valid_tree(tree.root);

  EXPECT_EQ(key_of(util_avl_next(tree.root)), 1.0);
  EXPECT_EQ(key_of(util_avl_next(tree.root)), 2.0);
  EXPECT_EQ(key_of(util_avl_next(tree.root)), 3.0);
  EXPECT_EQ(util_avl_next(tree.root), nullptr);
  // Checked again because the walk writes to the root node while it is open.
  expect_valid_tree(tree.root);
}

TEST_F(AvlTest, InsertionOrdersKeepTheTreeBalancedAndSorted) {
  struct Case {
    const char* name;
    std::vector<double> keys;
    double root_key;
  };
  std::vector<double> many;
  // 37 and 211 have no common factor, so this yields each of 0 to 210 once in scattered order: 0,
  // 37, 74, 111, 148, 185, 11 and so on.
  for (int i = 0; i < 211; ++i) many.push_back((i * 37) % 211);
  std::vector<double> descending;
  for (int i = 300; i > 0; --i) descending.push_back(i);
  // Root key -1 means that the root is not checked. For 50, 25, 75, 10, 30, 27, the last key makes
  // the left side of 50 two levels higher than the right, with the extra height under 30. The
  // double rotation makes 30 the root, and 27 moves to the right of 25. In the case below the
  // root, 5 first rotates 10 above 25, then 22 forces a double rotation at 25, and 50 stays the
  // root.
  const Case cases[] = {
      {"single left", {3, 2, 1}, 2},
      {"single right", {1, 2, 3}, 2},
      {"left-right", {3, 1, 2}, 2},
      {"right-left", {1, 3, 2}, 2},
      {"double rotation with a left-leaning grandchild", {50, 25, 75, 10, 30, 27}, 30},
      {"double rotation with a right-leaning grandchild", {50, 25, 75, 10, 30, 35}, 30},
      {"double rotation below the root", {50, 25, 75, 100, 10, 5, 20, 22}, 50},
      {"permutation", many, -1},
      {"descending", descending, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NumberTree tree;
    for (double key : c.keys) tree.insert(key);
    expect_valid_tree(tree.root);
    if (c.root_key >= 0) {
      EXPECT_EQ(key_of(tree.root), c.root_key);
    }
    std::vector<double> sorted = c.keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(walk_keys(tree.root), sorted);
    expect_valid_tree(tree.root);
  }
}

TEST_F(AvlTest, DuplicateKeyReturnsThePresentNodeAndChangesNothing) {
  NumberTree tree;
  for (double key : {5.0, 3.0, 8.0, 1.0}) tree.insert(key);
  AvlNode* present = &tree.nodes[1].links;
  auto before = snapshot(tree);
  AvlNode* root_before = tree.root;
  // A result other than the node passed in tells the caller that the key was already present. Here
  // it is the second node inserted, key 3.
  EXPECT_EQ(tree.insert(3.0), present);
  // The tree owner now holds five nodes, so the earlier snapshot needs a fifth entry to compare
  // equal; the first four are the real check.
  before.push_back(snapshot(tree).back());  // the refused node itself is not looked at
  EXPECT_EQ(snapshot(tree), before);
  EXPECT_EQ(tree.root, root_before);
  EXPECT_EQ(walk_keys(tree.root), (std::vector<double>{1, 3, 5, 8}));
}

// The search meets the node itself as the duplicate and returns it. The result looks the same as
// for a new insertion, and the links must not be reset on the way.
TEST_F(AvlTest, ReinsertingANodeOfTheTreeLeavesItLinked) {
  NumberTree tree;
  for (double key : {2.0, 1.0, 3.0}) tree.insert(key);
  AvlNode* node = &tree.nodes[1].links;
  EXPECT_EQ(util_avl_insert(&tree.root, node, -1, kNumberOffset, nullptr), node);
  EXPECT_EQ(walk_keys(tree.root), (std::vector<double>{1, 2, 3}));
}

struct ByteNode {
  AvlNode links;
  unsigned char key[3];
  uint32_t number;
};

// Reverses the usual signs: for 7 against 300 it returns 1, which places 7 after 300. The values
// are copied out with memcpy because the key is reached through a byte offset.
int32_t descending_numbers(const AvlNode* a, const AvlNode* b, int32_t, int32_t offset) {
  uint32_t x;
  uint32_t y;
  std::memcpy(&x, reinterpret_cast<const char*>(a) + offset, sizeof x);
  std::memcpy(&y, reinterpret_cast<const char*>(b) + offset, sizeof y);
  return (x < y) - (x > y);
}

// A positive length compares that many bytes and length 0 compares an unsigned 32-bit number. A
// routine takes precedence over the length: the third case passes 4, yet the walk follows the
// routine's descending order. In the second case 0xFFFFFFFF must come last; as a signed number it
// would be -1 and come first.
TEST_F(AvlTest, CompareModesOrderTheWalk) {
  struct Case {
    const char* name;
    int32_t key_length;
    int32_t key_offset;
    AvlCompareFn compare;
    std::vector<int> expected_order;  // indices into the nodes below
  };
  // Bytes compare unsigned: 0x80 sorts after 0x7F.
  const Case cases[] = {
      {"three bytes", 3, offsetof(ByteNode, key), nullptr, {1, 2, 0, 3}},
      {"unsigned 32-bit", 0, offsetof(ByteNode, number), nullptr, {3, 0, 2, 1}},
      {"comparison routine", 4, offsetof(ByteNode, number), descending_numbers, {1, 2, 0, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteNode nodes[4] = {
        {{}, {0x7F, 0, 0}, 7},
        {{}, {0x00, 9, 9}, 0xFFFFFFFF},
        {{}, {0x7E, 0xFF, 1}, 300},
        {{}, {0x80, 0, 0}, 1},
    };
    AvlNode* root = nullptr;
    for (auto& node : nodes)
      EXPECT_EQ(util_avl_insert(&root, &node.links, c.key_length, c.key_offset, c.compare), &node.links);
    // Subtracting the array start turns each returned node back into its index, which again relies
    // on the links being the first member.
    std::vector<int> order;
    for (AvlNode* node = util_avl_next(root); node; node = util_avl_next(root))
      order.push_back(static_cast<int>(reinterpret_cast<ByteNode*>(node) - nodes));
    EXPECT_EQ(order, c.expected_order);
  }
}

// With a single node, the root is both the walk's first result and the place where its state is
// kept, so it is returned while already marked.
TEST_F(AvlTest, WalkOfOneNodeLeavesItAsBefore) {
  NumberTree tree;
  tree.insert(4.0);
  auto before = snapshot(tree);
  EXPECT_EQ(util_avl_next(tree.root), tree.root);
  EXPECT_EQ(tree.root->balance, kAvlWalkMark);  // the walk is open
  EXPECT_EQ(util_avl_next(tree.root), nullptr);
  EXPECT_EQ(snapshot(tree), before);
}

// Both calls must accept a null root, so callers need no check for an empty tree.
TEST_F(AvlTest, WalkOfAnEmptyTreeIsNull) {
  EXPECT_EQ(util_avl_next(nullptr), nullptr);
  util_avl_end_walk(nullptr);
}

TEST_F(AvlTest, EndWalkAfterAnEarlyStopRestoresTheRootAndFreesTheBlock) {
  NumberTree tree;
  for (double key : {4.0, 2.0, 6.0, 1.0, 3.0, 5.0, 7.0}) tree.insert(key);
  auto before = snapshot(tree);
  EXPECT_EQ(key_of(util_avl_next(tree.root)), 1.0);
  EXPECT_EQ(key_of(util_avl_next(tree.root)), 2.0);
  // Only two of seven nodes have been visited, so the walk has not closed itself. Without this
  // call the root would keep its mark and its replaced left link, and the block would stay
  // allocated.
  util_avl_end_walk(tree.root);
  EXPECT_EQ(snapshot(tree), before);
  EXPECT_EQ(host_.pool_b().blocks.size(), 0u);
  util_avl_end_walk(tree.root);  // no walk open: nothing happens
  EXPECT_EQ(snapshot(tree), before);
  // A full walk from key 1 shows that the abandoned walk left no position behind.
  EXPECT_EQ(walk_keys(tree.root), (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(AvlTest, WalkBlockComesFromPoolBAndIsFreedAtTheEnd) {
  NumberTree tree;
  for (double key : {2.0, 1.0}) tree.insert(key);
  util_avl_next(tree.root);
  ASSERT_EQ(host_.pool_b().blocks.size(), 1u);
  const auto& block = host_.pool_b().blocks.begin()->second;
  EXPECT_EQ(block.size, 7720);
  EXPECT_EQ(block.flags, 0x2004u);
  // While a walk is open, the root's left link holds the address of the walk block instead of the
  // left child. Code that follows the links at that time would take the block for a node.
  EXPECT_EQ(tree.root->left, reinterpret_cast<AvlNode*>(host_.pool_b().blocks.begin()->first));
  util_avl_next(tree.root);
  EXPECT_EQ(util_avl_next(tree.root), nullptr);
  EXPECT_TRUE(host_.pool_b().blocks.empty());
}

TEST_F(AvlTest, WalkDoesNotStartWhenTheBlockCannotBeHad) {
  NumberTree tree;
  for (double key : {2.0, 1.0}) tree.insert(key);
  auto before = snapshot(tree);
  // Set after the insertions, so that the first call able to fail is the walk's request for its
  // block.
  host_.set_fail_call(1);
  // Null is also the answer for an empty tree, so the return value alone does not tell the caller
  // which case occurred.
  EXPECT_EQ(util_avl_next(tree.root), nullptr);
  EXPECT_EQ(snapshot(tree), before);
}

TEST_F(AvlTest, TooDeepAPathEndsTheWalkWithTheRootRestored) {
  // Hand-linked left chain longer than the walk stack; insertion never builds one.
  std::vector<NumberNode> chain(1000);
  // Keys fall from 1000 at the root to 1 at the end, so the order is valid and only the depth is
  // unusual. The first call has to go down the whole left chain to find the smallest key, and runs
  // out of stack there.
  for (size_t i = 0; i < chain.size(); ++i) {
    chain[i].key = static_cast<double>(chain.size() - i);
    chain[i].links.left = i + 1 < chain.size() ? &chain[i + 1].links : nullptr;
    chain[i].links.balance = -1;
  }
  AvlNode* root = &chain[0].links;
  EXPECT_EQ(util_avl_next(root), nullptr);
  EXPECT_EQ(root->left, &chain[1].links);
  EXPECT_EQ(root->balance, -1);
  auto errors = internal_errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].ends_with("ZTREORD: overflow stack")) << errors[0];
}

// A comparison routine that answers from a script, then by key.
struct ScriptedCompare {
  // The members are static because the comparison is a plain function pointer and has no argument
  // for test state. Each case must therefore set the script and reset the counter.
  static inline std::vector<int32_t> script;
  static inline size_t calls = 0;
  static int32_t compare(const AvlNode* a, const AvlNode* b, int32_t, int32_t) {
    if (calls < script.size()) return script[calls++];
    ++calls;
    // Once the script is used up, the answers come from the keys and are consistent again.
    return (key_of(a) > key_of(b)) - (key_of(a) < key_of(b));
  }
};

TEST_F(AvlTest, InconsistentCompareIsAnInternalError) {
  struct Case {
    const char* name;
    std::vector<int32_t> script;  // answers while inserting 4 into the tree 2 (1, 3)
  };
  // Inserting 4 goes right at 2 and right at 3, which uses the answers 1, 1. The path is then
  // walked a second time, and the next answers contradict the first. In the first case 0 claims
  // that 4 equals 2; in the second, -1 leads to 1 and another -1 leads off the tree without
  // meeting the new node.
  const Case cases[] = {
      {"equal on the second walk", {1, 1, 0}},
      {"other side on the second walk runs off the path", {1, 1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's message, so that exactly one error is expected each time.
    host_.messages().clear();
    NumberTree tree;
    for (double key : {2.0, 1.0, 3.0}) tree.insert(key);
    ScriptedCompare::script = c.script;
    ScriptedCompare::calls = 0;
    EXPECT_EQ(tree.insert(4.0, ScriptedCompare::compare), nullptr);
    auto errors = internal_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].ends_with("ztrebld: invalid compare")) << errors[0];
  }
}

struct KeyedNode {
  AvlNode links;
  uint32_t number;
  char name[4];
};

TEST_F(AvlTest, KeyedVariantsInsertAndFind) {
  KeyedNode nodes[] = {{{}, 40, "dd"}, {{}, 10, "aa"}, {{}, 30, "cc"}, {{}, 20, "bb"}};
  AvlNode* by_number = nullptr;
  for (auto& node : nodes)
    EXPECT_EQ(util_avl_insert_keyed(&by_number, &node.links, 0, offsetof(KeyedNode, number)), &node.links);
  KeyedNode twin{{}, 30, "xx"};
  // Key 30 is already held by the third node, so that node is returned and the twin stays outside
  // the tree.
  EXPECT_EQ(util_avl_insert_keyed(&by_number, &twin.links, 0, offsetof(KeyedNode, number)), &nodes[2].links);

  const struct {
    uint32_t key;
    // Null marks a key that must not be found: 25 lies between existing keys and 0 lies below them
    // all.
    const KeyedNode* expected;
  } number_cases[] = {{10, &nodes[1]}, {40, &nodes[0]}, {25, nullptr}, {0, nullptr}};
  for (const auto& c : number_cases) {
    // The search takes the address of a bare key, not of a record, so the offset applies only to
    // the nodes in the tree.
    AvlNode* found = util_avl_find_keyed(&by_number, &c.key, 0, offsetof(KeyedNode, number));
    EXPECT_EQ(found, c.expected ? &c.expected->links : nullptr) << c.key;
  }

  AvlNode* by_name = nullptr;
  KeyedNode named[] = {{{}, 0, "mm"}, {{}, 0, "bb"}, {{}, 0, "zz"}};
  // Length 2 compares just the two letters and leaves the terminating zero out of the key.
  for (auto& node : named) util_avl_insert_keyed(&by_name, &node.links, 2, offsetof(KeyedNode, name));
  EXPECT_EQ(util_avl_find_keyed(&by_name, "zz", 2, offsetof(KeyedNode, name)), &named[2].links);
  EXPECT_EQ(util_avl_find_keyed(&by_name, "cc", 2, offsetof(KeyedNode, name)), nullptr);
  // The key "zz" is in the tree, but a length of -1 must give no match here.
  EXPECT_EQ(util_avl_find_keyed(&by_name, "zz", -1, offsetof(KeyedNode, name)), nullptr);
}

}  // namespace
