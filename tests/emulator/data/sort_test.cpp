/*
 * Checks stable sorting of a data set by signed variable numbers, counted from 1 and negative for
 * descending, and the conversion of such keys to and from a request list, where a separate -1
 * precedes a descending variable. View and sort requests are also encoded into binary blocks and
 * decoded again. Sorting returns a new data set and leaves its input as it was, so one input
 * serves several sorts.
 */
#include "data/sort.h"
#include "data/data_library.h"

#include <gtest/gtest.h>

#include <vector>

namespace emu {
namespace {

std::vector<double> column(const DataSet& data, std::size_t variable) {
  std::vector<double> values;
  for (std::uint64_t i = 0; i < data.row_count(); ++i) values.push_back(data.number(i, variable));
  return values;
}

TEST(SortTest, DescendingKeysAreStableWithMissingLowest) {
  // id records the input order so stability shows.
  const auto input = parse_data_set("t", "id,g,v\n1,b,2\n2,a,.\n3,b,5\n4,a,2\n5,b,2\n6,a,5\n", "t.csv");
  // Ids 1 to 6 have v = 2, missing, 5, 2, 5, 2. Descending puts the 5s first (3, 6), then the 2s
  // (1, 4, 5), then the missing value (2); equal values keep their input order and are not
  // reversed.
  const auto by_v_descending = sort_data_set(input, std::vector<std::int32_t>{-3});
  EXPECT_EQ(column(by_v_descending, 1), (std::vector<double>{3, 6, 1, 4, 5, 2}));

  const auto by_v = sort_data_set(input, std::vector<std::int32_t>{3});
  EXPECT_EQ(column(by_v, 1), (std::vector<double>{2, 1, 4, 5, 3, 6}));

  const auto by_g_then_v_descending = sort_data_set(input, std::vector<std::int32_t>{2, -3}, "sorted");
  EXPECT_EQ(column(by_g_then_v_descending, 1), (std::vector<double>{6, 4, 2, 3, 1, 5}));
  EXPECT_EQ(by_g_then_v_descending.name(), "sorted");
  EXPECT_EQ(*by_g_then_v_descending.sort_description(), (std::vector<std::int32_t>{2, -3}));
  EXPECT_EQ(by_g_then_v_descending.text(0, 2), "a");

  // An empty key list is valid and keeps the input order.
  const auto unchanged = sort_data_set(input, std::vector<std::int32_t>{});
  EXPECT_EQ(column(unchanged, 1), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST(SortTest, UnknownKeyIsRejected) {
  const auto input = parse_data_set("t", "a\n1\n", "t.csv");
  // The data set has one variable, so 2 lies past the end, and 0 is no variable number.
  EXPECT_THROW(sort_data_set(input, std::vector<std::int32_t>{2}), std::invalid_argument);
  EXPECT_THROW(sort_data_set(input, std::vector<std::int32_t>{0}), std::invalid_argument);
}

TEST(SortRequestTest, KeyListMarksDescendingWithMinusOne) {
  EXPECT_EQ(request_list_from_keys(std::vector<std::int32_t>{3, -5}), (std::vector<std::int32_t>{3, -1, 5}));
  // Here -1 is a marker and not variable 1 descending: -1, 2 becomes -2.
  EXPECT_EQ(keys_from_request_list(std::vector<std::int32_t>{-1, 2, 4, 7}),
            (std::vector<std::int32_t>{-2, 4, 7}));
  // A -1 at the end has no variable to mark, and no other negative number is allowed in this form.
  EXPECT_THROW(keys_from_request_list(std::vector<std::int32_t>{2, -1}), std::invalid_argument);
  EXPECT_THROW(keys_from_request_list(std::vector<std::int32_t>{-3}), std::invalid_argument);
}

TEST(SortRequestTest, RecordsRoundTrip) {
  const auto view_block = encode_view_request("_VUSRT4_");
  EXPECT_EQ(decode_view_request(view_block).name, "_VUSRT4_");
  EXPECT_EQ(std::to_integer<int>(view_block[0x30]), 8);
  EXPECT_EQ(std::to_integer<int>(view_block[0x78]), 2);
  EXPECT_EQ(std::to_integer<int>(view_block[0x88]), 0xFF);

  int input = 0;
  int output = 0;
  // Already in request list form: variable 9, descending.
  const std::vector<std::int32_t> keys{-1, 9};
  const auto sort_block = encode_sort_request(&input, &output, keys);
  EXPECT_EQ(std::to_integer<int>(sort_block[0x82]), 1);
  const auto request = decode_sort_request(sort_block);
  EXPECT_EQ(request.input, &input);
  EXPECT_EQ(request.output, &output);
  EXPECT_EQ(request.key_list, keys);

  auto bad = sort_block;
  // The highest byte of the little-endian 32-bit count, so 0x80 sets its sign bit.
  bad[0x38 + 3] = std::byte{0x80};  // negative key count
  EXPECT_THROW(decode_sort_request(bad), std::invalid_argument);
  auto no_name = view_block;
  no_name[0x30] = std::byte{9};
  EXPECT_THROW(decode_view_request(no_name), std::invalid_argument);
}

}  // namespace
}  // namespace emu
