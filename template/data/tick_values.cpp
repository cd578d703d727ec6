/*
 * Turns the distinct category values held in the run record into one string of tick items. The
 * numeric list is used when there is one, else the character list. Unless data order is asked for,
 * an ordering step copies each value into a record, inserts it in a balanced tree that drops equal
 * ones, and refills the record's list from a walk of the tree. The writing step then follows that
 * list's order, so it has to run second; its items pass through a memory stream into the result.
 */
#include "template/data/tick_values.h"

#include <bit>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include "host/dataset.h"
#include "host/text_util.h"
#include "template/data/collection_values.h"
#include "template/template_status.h"
#include "template/text/template_numbers.h"
#include "template/text/text_escape.h"

namespace {

// memcmp compares unsigned bytes, and a common prefix leaves the decision to the length: "ab"
// against "abc" gives -1. With an empty side memcmp is skipped, so a null pointer of length 0
// never reaches it.
int32_t compare_bytes(const char* a, int32_t length_a, const char* b, int32_t length_b) {
  const int32_t shorter = length_a < length_b ? length_a : length_b;
  if (shorter > 0) {
    if (int c = std::memcmp(a, b, static_cast<size_t>(shorter)); c != 0) return c < 0 ? -1 : 1;
  }
  return length_a < length_b ? -1 : (length_a > length_b ? 1 : 0);
}

int32_t compare_nodes(const AvlNode* a, const AvlNode* b, int32_t, int32_t) {
  // The cast relies on links being the first member of DistinctValue, so a node's address is its
  // record's address. Moving that member breaks both comparators and the walk.
  return tpl_compare_distinct_values(reinterpret_cast<const DistinctValue*>(a),
                                     reinterpret_cast<const DistinctValue*>(b));
}

// Numeric order; missing values come first, told apart by their bit pattern.
int32_t compare_numbers(const AvlNode* a, const AvlNode* b, int32_t, int32_t) {
  const double x = reinterpret_cast<const DistinctValue*>(a)->number;
  const double y = reinterpret_cast<const DistinctValue*>(b)->number;
  const bool mx = is_missing_value(x), my = is_missing_value(y);
  if (mx != my) return mx ? -1 : 1;
  if (mx) {
    // Missing values are mostly NaNs, for which < and > are both false. Compared as numbers they
    // would all look equal and the tree would keep just one of them.
    const uint64_t bx = std::bit_cast<uint64_t>(x), by = std::bit_cast<uint64_t>(y);
    return bx < by ? -1 : (bx > by ? 1 : 0);
  }
  return x < y ? -1 : (x > y ? 1 : 0);
}

std::string_view trimmed(std::string_view text) {
  return text.substr(
      0, static_cast<size_t>(util_trimmed_length(text.data(), static_cast<int64_t>(text.size()))));
}

AvlNode* insert(AvlNode*& root, DistinctValue& record, AvlCompareFn compare) {
  // The root is passed by address because an insertion can put another node at the top. Both
  // comparators ignore the two integers.
  return util_avl_insert(&root, &record.links, 0, 0, compare);
}

// Visits the tree's records in ascending order. The walk needs a block of its own: a tree
// with records whose walk cannot start has run out of memory, which is never taken for an
// empty list.
template <typename Visit>
host::Status walk_in_order(AvlNode* tree, Visit visit) {
  if (tree == nullptr) return {};
  AvlNode* node = util_avl_next(tree);
  if (node == nullptr) return host::Status(kStatusOutOfMemory);
  host::Status status;
  // After a failed visit the loop goes on stepping without visiting, so the walk still reaches its
  // null end and the first failure is the one returned.
  for (; node != nullptr; node = util_avl_next(tree))
    if (status.ok()) status = visit(*reinterpret_cast<const DistinctValue*>(node));
  return status;
}

// The records and the texts they point to; freed together when the list is built.
struct Records {
  // A deque leaves its elements where they are when it grows at the end. The tree links point into
  // values, and the records point into the characters of texts, short strings held inside the
  // string object included; a vector would move them and leave those pointers dangling.
  std::deque<DistinctValue> values;
  std::deque<std::string> texts;

  DistinctValue& make() { return values.emplace_back(); }
  const std::string& keep(std::string_view text) { return texts.emplace_back(text); }
};

host::Status order_texts(HostObject* root, GraphState& state) {
  int32_t count = 0;
  VU_TRY(collection_count(state.class_values_text, count));
  const bool by_format = state.class_format.word != nullptr && state.category_order == kOrderFormatted;
  Records records;
  AvlNode* tree = nullptr;
  for (int32_t i = 1; i <= count; ++i) {
    std::string_view raw;
    VU_TRY(list_text(state.class_values_text, i, raw));
    DistinctValue& record = records.make();
    const std::string& kept = records.keep(raw);
    record.raw = kept.data();
    record.raw_length = static_cast<int32_t>(kept.size());
    if (by_format) {
      std::string text;
      VU_TRY(host::format_char(raw, state.class_format_width, state.class_format, &text));
      // With a format the sort key is the formatted text, so two stored values that both format to
      // "Low" become one entry, and the value met first stands for both.
      const std::string& formatted = records.keep(trimmed(text));
      record.formatted = formatted.data();
      record.formatted_length = static_cast<int32_t>(formatted.size());
    }
    // An equal record already in the tree keeps its place; this one is dropped.
    if (insert(tree, record, compare_nodes) == nullptr) return host::Status(kStatusOutOfMemory);
  }
  // The sorted values go into a second list, and the old one is given up after the walk has
  // succeeded. A failure before that leaves the record's values as they were.
  host::List ordered;
  VU_TRY(host::List::create(ordered, root));
  VU_TRY(walk_in_order(tree, [&](const DistinctValue& record) {
    return ordered.add(
        host::Value::text(trimmed(std::string_view(record.raw, static_cast<size_t>(record.raw_length)))));
  }));
  VU_TRY(state.class_values_text.clear());
  VU_TRY(state.class_values_text.reset());
  state.class_values_text = std::move(ordered);
  return host::Status();
}

host::Status order_numbers(GraphState& state) {
  int32_t count = 0;
  VU_TRY(collection_count(state.class_values_num, count));
  const bool by_format = state.class_format.word != nullptr && state.category_order == kOrderFormatted;
  Records records;
  AvlNode* tree = nullptr;
  for (int32_t i = 1; i <= count; ++i) {
    host::Value value;
    bool found = false;
    VU_TRY(state.class_values_num.get(i, value, found, kArgDouble));
    DistinctValue& record = records.make();
    record.number = value.as_double();
    if (by_format) {
      // A missing number gets "." without calling the format. All missing values therefore share
      // one key under a format and merge into one entry, while compare_numbers keeps those with
      // different bits apart.
      std::string text = ".";
      if (!is_missing_value(record.number))
        VU_TRY(host::format_number(record.number, state.class_format_width, state.class_format_decimals,
                                   state.class_format, &text));
      const std::string& formatted = records.keep(trimmed(text));
      record.formatted = formatted.data();
      record.formatted_length = static_cast<int32_t>(formatted.size());
    }
    // The two keys can order differently: if a format yields "10" and "9", compare_nodes puts 10
    // first because '1' is the smaller byte, while compare_numbers puts 9 first.
    if (insert(tree, record, by_format ? compare_nodes : compare_numbers) == nullptr)
      return host::Status(kStatusOutOfMemory);
  }
  std::vector<double> ordered;
  // count is an upper bound, since duplicates have left the tree.
  ordered.reserve(static_cast<size_t>(count));
  VU_TRY(walk_in_order(tree, [&](const DistinctValue& record) {
    ordered.push_back(record.number);
    return host::Status();
  }));
  VU_TRY(state.class_values_num.clear());
  for (double number : ordered) VU_TRY(state.class_values_num.add(host::Value::real(number)));
  return host::Status();
}

host::Status write_texts(GraphState& state, host::Stream& stream) {
  int32_t count = 0;
  VU_TRY(collection_count(state.class_values_text, count));
  std::string item;
  for (int32_t i = 1; i <= count; ++i) {
    std::string_view raw;
    VU_TRY(list_text(state.class_values_text, i, raw));
    const std::string_view value = trimmed(raw);
    // A blank value is listed only with missing values, as it is stored.
    if (value.empty() && !state.include_missing) continue;
    // Each item is quoted, escaped and followed by a blank, so East and West give "East" "West"
    // with a blank at the end too.
    item.clear();
    item.push_back('"');
    tpl_escape_append(value.empty() ? raw : value, item);
    item.push_back('"');
    item.push_back(' ');
    VU_TRY(stream.write(item));
  }
  return host::Status();
}

host::Status write_numbers(GraphState& state, host::Stream& stream) {
  int32_t count = 0;
  VU_TRY(collection_count(state.class_values_num, count));
  for (int32_t i = 1; i <= count; ++i) {
    host::Value value;
    bool found = false;
    VU_TRY(state.class_values_num.get(i, value, found, kArgDouble));
    const double number = value.as_double();
    const bool missing = is_missing_value(number);
    // The test covers infinities as well as NaNs, as is_missing_value looks at the exponent bits
    // alone.
    if (missing && !state.include_missing) continue;
    // A missing value is written as the host writes one, never as the text of a NaN.
    std::string item = missing ? std::string(".") : tpl_format_exact(number);
    item.push_back(' ');
    VU_TRY(stream.write(item));
  }
  return host::Status();
}

}  // namespace

int32_t tpl_compare_distinct_values(const DistinctValue* a, const DistinctValue* b) {
  // The lengths decide which texts are read, so a record without a format may leave formatted
  // null.
  if (b->formatted_length > 0)
    return compare_bytes(a->formatted, a->formatted_length, b->formatted, b->formatted_length);
  return compare_bytes(a->raw, a->raw_length, b->raw, b->raw_length);
}

host::Status tpl_build_tick_list(HostObject* root, GraphState& state, std::string& out) {
  const bool numeric = static_cast<bool>(state.class_values_num);
  if (!numeric && !state.class_values_text) return host::Status();
  host::MemoryStream stream;
  VU_TRY(host::MemoryStream::create(stream, root));
  VU_TRY(stream.open_write());
  // kOrderData alone keeps the list as collected. Every other code sorts, including 0 and the two
  // response orders, and those sort by the stored value because only kOrderFormatted uses the
  // format.
  if (state.category_order != kOrderData) VU_TRY(numeric ? order_numbers(state) : order_texts(root, state));
  VU_TRY(numeric ? write_numbers(state, stream) : write_texts(state, stream));
  VU_TRY(stream.close());
  int64_t size = 0;
  VU_TRY(stream.size(size));
  // Nothing was written when the list is empty or holds just missing values that are not to be
  // shown; out then keeps what the caller had in it.
  if (size < 1) return host::Status();
  VU_TRY(stream.open_read());
  std::string text;
  VU_TRY(stream.read_all(text));
  VU_TRY(stream.close());
  // out is assigned after the last call that can fail, so an error never leaves a partial list in
  // it.
  out = std::move(text);
  return host::Status();
}
