// The renderer's tables, column by column: missing values per column type, texts read
// back at the column's length, columns described after rows, values of the other kind.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "render/produced_table.h"

namespace emu::render {
namespace {

constexpr uint64_t kMissingBits = 0xFFFFD10000000000ULL;

Table two_columns() {
  Table table;
  table.columns.push_back({"X", "", "", kTypeDouble, 8, 0, 0, 0, {}});
  table.columns.push_back({"T", "", "", kTypeText, 4, 0, 0, 0, {}});
  table.fill_columns();
  return table;
}

TEST(ProducedTableTest, RowsStartMissingAndTextsReadBackAtTheColumnLength) {
  Table table = two_columns();
  const uint64_t first = table.append_row();
  const uint64_t second = table.append_row();
  EXPECT_EQ(std::bit_cast<uint64_t>(table.number(first, 0)), kMissingBits);
  EXPECT_EQ(std::get<std::string>(table.cell(first, 1)), "    ");
  table.set_number(second, 0, 2.5);
  table.set_text(second, 1, "ab  ");
  EXPECT_EQ(std::get<double>(table.cell(second, 0)), 2.5);
  EXPECT_EQ(table.text(second, 1), "ab");
  EXPECT_EQ(std::get<std::string>(table.cell(second, 1)), "ab  ");

  char bytes[4];
  table.set_text(first, 1, "abcdef");  // longer than the column: cut when written out
  table.write(first, 1, bytes);
  EXPECT_EQ(std::string(bytes, 4), "abcd");
  table.write(second, 1, bytes);
  EXPECT_EQ(std::string(bytes, 4), "ab  ");
}

TEST(ProducedTableTest, ColumnsAddedLaterAreMissingInEarlierRows) {
  Table table = two_columns();
  table.append_row();
  const size_t count = table.add_column({"N", "", "", 4, 4, 0, 0, 0, {}}, 0);
  const size_t y = table.add_column({"Y", "", "", kTypeDouble, 8, 0, 0, 0, {}}, 0);
  table.resize_rows(3);
  for (uint64_t r = 0; r < 3; ++r) {
    EXPECT_EQ(table.number(r, count), 0) << r;  // integers are missing as zero
    EXPECT_TRUE(std::isnan(table.number(r, y))) << r;
  }
  table.fill_value_counts();
  EXPECT_EQ(table.value_counts, (std::vector<uint64_t>{3, 3, 3, 3}));
}

// A computed column beside a long data column holds only its own values: the rows after
// them read as missing, rows cut off and added again come back missing, and no value is
// set beyond the rows.
TEST(ProducedTableTest, AShortColumnStoresOnlyItsValues) {
  Table table = two_columns();
  table.resize_rows(1000);
  const size_t curve = table.add_column({"C", "", "", kTypeDouble, 8, 0, 0, 0, {}}, 3);
  for (uint64_t r = 0; r < 3; ++r) table.set_number(r, curve, static_cast<double>(r) + 0.5);
  EXPECT_EQ(table.stored_numbers(curve).size(), 3u);
  EXPECT_EQ(table.stored_numbers(0).size(), 0u);
  EXPECT_EQ(table.number(2, curve), 2.5);
  EXPECT_EQ(std::bit_cast<uint64_t>(table.number(3, curve)), kMissingBits);
  EXPECT_EQ(std::bit_cast<uint64_t>(table.number(999, 0)), kMissingBits);
  EXPECT_EQ(std::get<std::string>(table.cell(999, 1)), "    ");
  EXPECT_THROW(table.set_number(1000, curve, 1), std::out_of_range);
  EXPECT_THROW(table.set_text(1000, 1, "x"), std::out_of_range);

  table.resize_rows(2);
  table.resize_rows(5);
  EXPECT_EQ(table.number(1, curve), 1.5);
  EXPECT_EQ(std::bit_cast<uint64_t>(table.number(2, curve)), kMissingBits);
  table.set_text(4, 1, "z");
  EXPECT_EQ(table.text(3, 1), "");
  EXPECT_EQ(table.text(4, 1), "z");
}

TEST(ProducedTableTest, AValueOfTheOtherKindIsStoredAsMissing) {
  Table table = two_columns();
  const uint64_t row = table.append_row();
  table.set(row, 0, Cell(std::string("text")));
  table.set(row, 1, Cell(1.0));
  EXPECT_EQ(std::bit_cast<uint64_t>(table.number(row, 0)), kMissingBits);
  EXPECT_EQ(table.text(row, 1), "");
  EXPECT_TRUE(std::isnan(table.number(row, 1)));
}

TEST(ProducedTableTest, ValuesAreReadFromBytesInTheColumnType) {
  Table table;
  table.columns.push_back({"S", "", "", 2, 2, 0, 0, 0, {}});
  table.columns.push_back({"D", "", "", kTypeDouble, 8, 0, 0, 0, {}});
  table.columns.push_back({"T", "", "", kTypeText, 3, 0, 0, 0, {}});
  const uint64_t row = table.append_row();
  const int16_t small = -7;
  const double value = 0.125;
  table.set_from_bytes(row, 0, &small);
  table.set_from_bytes(row, 1, &value);
  table.set_from_bytes(row, 2, "xy z");  // three bytes of it
  EXPECT_EQ(table.number(row, 0), -7);
  EXPECT_EQ(table.number(row, 1), 0.125);
  EXPECT_EQ(table.text(row, 2), "xy");
}

}  // namespace
}  // namespace emu::render
