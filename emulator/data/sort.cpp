/*
 * Sorts a data set by computing a new row order over its columns, and translates the records and
 * key lists in which such sorts are requested. Keys have two forms that must not be mixed: signed
 * variable numbers, which sort_data_set takes, and the request list, where -1 is a mark before a
 * descending key. A decoded sort request carries the list form, so it has to pass through
 * keys_from_request_list first; request_list_from_keys leads back for encoding. The functions keep
 * no state between calls, and bad input is reported by std::invalid_argument.
 */
#include "data/sort.h"

#include "data/data_view.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace emu {

namespace {

// Copied bytewise because the block promises no alignment for T. The offset is not checked against
// the block's size, so it must come from the matching layout.
template <typename T>
T read_field(std::span<const std::byte> block, std::size_t offset) {
  T value;
  std::memcpy(&value, block.data() + offset, sizeof value);
  return value;
}

// The size of T decides how many bytes are written. Callers passing literals name the type for
// that reason: a plain -1 would fill only four of the eight bytes of `limit`.
template <typename T>
void write_field(std::span<std::byte> block, std::size_t offset, T value) {
  std::memcpy(block.data() + offset, &value, sizeof value);
}

constexpr std::int32_t kDescendingMarker = -1;
// Bounds the entries copied from a request to 1,048,576, descending marks included.
constexpr std::int32_t kLargestKeyCount = 1 << 20;

}  // namespace

DataSet sort_data_set(const DataSet& input, std::span<const std::int32_t> keys, std::string result_name) {
  const ByList by = ByList::from_signed(keys);
  for (const auto& key : by.variables)
    if (key.number == 0 || key.number > input.variable_count())
      throw std::invalid_argument("sort key " + std::to_string(key.number) +
                                  " is not a variable of data set " + input.name());

  std::vector<std::uint64_t> order(input.row_count());
  std::iota(order.begin(), order.end(), std::uint64_t{0});
  // Sorts row numbers, not rows. Rows equal in every key compare false both ways, so the stable
  // sort keeps their input order, also under a descending key: values 5, 2, 5 sorted descending
  // give the order 0, 2, 1. Without keys the order stays as it was.
  std::stable_sort(order.begin(), order.end(), [&](std::uint64_t a, std::uint64_t b) {
    for (const auto& key : by.variables) {
      const int c = input.compare(key.number, a, b);
      if (c != 0) return key.descending ? c > 0 : c < 0;
    }
    return false;
  });

  // The result shares the input's columns: only the order of the rows is new.
  DataSet result =
      input.reordered(result_name.empty() ? input.name() : std::move(result_name), std::move(order));
  // Stored in signed form, not as a request list.
  result.attributes().sorted_by = std::vector<std::int32_t>(keys.begin(), keys.end());
  return result;
}

// A mark applies to the next key only: {3, -1, 1} becomes {3, -1}, variable 3 ascending and then
// variable 1 descending. Repeated marks before one key count as one.
std::vector<std::int32_t> keys_from_request_list(std::span<const std::int32_t> list) {
  std::vector<std::int32_t> keys;
  bool descending = false;
  for (const auto entry : list) {
    if (entry == kDescendingMarker) {
      descending = true;
      continue;
    }
    // The mark was handled above, so this refuses zero and negative entries other than -1.
    if (entry <= 0)
      throw std::invalid_argument("sort key list entry " + std::to_string(entry) +
                                  " is not a variable number");
    keys.push_back(descending ? -entry : entry);
    descending = false;
  }
  if (descending) throw std::invalid_argument("sort key list ends with a descending mark and no key");
  return keys;
}

std::vector<std::int32_t> request_list_from_keys(std::span<const std::int32_t> keys) {
  std::vector<std::int32_t> list;
  for (const auto key : keys) {
    if (key < 0) list.push_back(kDescendingMarker);
    list.push_back(key < 0 ? -key : key);
  }
  return list;
}

ViewRequest decode_view_request(std::span<const std::byte, ViewRequestLayout::size> block) {
  const auto length = read_field<std::uint16_t>(block, ViewRequestLayout::name_length);
  if (length == 0 || length > ViewRequestLayout::name_capacity)
    throw std::invalid_argument("view request name length " + std::to_string(length) + " is out of range");
  std::string name(reinterpret_cast<const char*>(block.data() + ViewRequestLayout::name), length);
  // A name of blanks only becomes empty: the search gives npos, and npos + 1 wraps to 0.
  name.erase(name.find_last_not_of(' ') + 1);
  return {name};
}

std::array<std::byte, ViewRequestLayout::size> encode_view_request(std::string_view name) {
  std::array<std::byte, ViewRequestLayout::size> block{};
  std::string padded(name.substr(0, ViewRequestLayout::name_capacity));
  padded.resize(ViewRequestLayout::name_capacity, ' ');
  // The length written is the full 8 even for a shorter name, since the padding counts as part of
  // it; decoding trims it again. Names over 8 characters are cut.
  write_field<std::uint16_t>(block, ViewRequestLayout::name_length, ViewRequestLayout::name_capacity);
  std::memcpy(block.data() + ViewRequestLayout::name, padded.data(), padded.size());
  write_field<std::int32_t>(block, ViewRequestLayout::kind, 2);
  write_field<std::int64_t>(block, ViewRequestLayout::limit, -1);
  write_field<std::int64_t>(block, ViewRequestLayout::start, 0);
  return block;
}

SortRequest decode_sort_request(std::span<const std::byte, SortRequestLayout::size> block) {
  SortRequest request;
  request.input = read_field<const void*>(block, SortRequestLayout::input);
  request.output = read_field<void*>(block, SortRequestLayout::output);
  const auto count = read_field<std::int32_t>(block, SortRequestLayout::key_count);
  const auto* keys = read_field<const std::int32_t*>(block, SortRequestLayout::keys);
  if (request.input == nullptr || request.output == nullptr)
    throw std::invalid_argument("sort request lacks its input or output data set");
  // A null key pointer is accepted only with a count of 0, which gives an empty list. The check
  // must come before the copy below, which reads `count` entries.
  if (count < 0 || count > kLargestKeyCount || (count > 0 && keys == nullptr))
    throw std::invalid_argument("sort request key count " + std::to_string(count) + " is out of range");
  request.key_list.assign(keys, keys + count);
  return request;
}

std::array<std::byte, SortRequestLayout::size> encode_sort_request(
    const void* input, void* output, const std::vector<std::int32_t>& key_list) {
  std::array<std::byte, SortRequestLayout::size> block{};
  write_field(block, SortRequestLayout::input, input);
  write_field(block, SortRequestLayout::output, output);
  // Counts list entries, not keys: {3, -1, 1} is written as 3 although it names two keys.
  write_field(block, SortRequestLayout::key_count, static_cast<std::int32_t>(key_list.size()));
  write_field(block, SortRequestLayout::keys, key_list.data());
  write_field<std::uint8_t>(block, SortRequestLayout::mode, 1);
  return block;
}

}  // namespace emu
