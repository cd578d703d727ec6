#pragma once

#include "data/data_set.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

// Stable sort by signed variable numbers (negative = descending; missing numbers
// lowest). The result is a data set over the input's columns, in the sorted order,
// whose sort description holds the keys. Throws std::invalid_argument for a key that names no variable.
DataSet sort_data_set(const DataSet& input, std::span<const std::int32_t> keys, std::string result_name = {});

// The key list of a sort request marks a descending key with a -1 entry before
// it; these convert between that form and signed variable numbers.
std::vector<std::int32_t> keys_from_request_list(std::span<const std::int32_t> list);
std::vector<std::int32_t> request_list_from_keys(std::span<const std::int32_t> keys);

// Layouts of the two records the modules fill for the host's sort service.
struct ViewRequestLayout {
  static constexpr std::size_t size = 896;
  static constexpr std::size_t name_length = 0x30;  // 16-bit
  static constexpr std::size_t name = 0x32;         // 8 bytes
  static constexpr std::size_t name_capacity = 8;
  static constexpr std::size_t kind = 0x78;   // 32-bit, 2
  static constexpr std::size_t limit = 0x88;  // 64-bit, -1
  static constexpr std::size_t start = 0x98;  // 64-bit, 0
};

struct SortRequestLayout {
  static constexpr std::size_t size = 952;
  static constexpr std::size_t input = 0x20;      // pointer
  static constexpr std::size_t output = 0x28;     // pointer
  static constexpr std::size_t key_count = 0x38;  // 32-bit
  static constexpr std::size_t keys = 0x40;       // pointer to 32-bit entries
  static constexpr std::size_t mode = 0x82;       // byte, 1
};

struct ViewRequest {
  std::string name;  // trailing blanks removed
};

struct SortRequest {
  const void* input = nullptr;
  void* output = nullptr;
  std::vector<std::int32_t> key_list;  // as written, with -1 markers
};

// Decoding throws std::invalid_argument naming the field that is out of range.
ViewRequest decode_view_request(std::span<const std::byte, ViewRequestLayout::size> block);
std::array<std::byte, ViewRequestLayout::size> encode_view_request(std::string_view name);
SortRequest decode_sort_request(std::span<const std::byte, SortRequestLayout::size> block);
// The request points at key_list: keep it alive while the block is used.
std::array<std::byte, SortRequestLayout::size> encode_sort_request(const void* input, void* output,
                                                                   const std::vector<std::int32_t>& key_list);

}  // namespace emu
