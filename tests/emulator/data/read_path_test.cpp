/*
 * Checks that the rows of a parsed data set come out the same whichever way a DataView hands them
 * over, and that an ObsBinding brings their variables into the caller's buffers. On the fast path
 * cursor_next advances and fast_row gives the row; otherwise read_row fetches it and current_row
 * gives it, after complete when completion is forced. A binding takes its bind calls first, then
 * commit, and is used only after that. The last test counts allocations while parsing and reading.
 */
#include "tests/support/allocation_counter.h"

#include "data/data_library.h"
#include "data/data_view.h"
#include "data/stored_number.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace emu {
namespace {

// Stores x in 3 bytes, so that the binding tests have a number that must be widened to fill a
// double.
const std::string kSidecar = R"({"variables": {"x": {"length": 3}}})";

// The empty x in Betty's row becomes a missing value, which the widening test looks for.
DataSet sample() {
  return parse_data_set("t", "name,x,y\nAl,1.5,10\nBetty,,20\nCy,-2,30\n", "t.csv", &kSidecar, "t.json");
}

// The read protocol of the modules: fast path when the view says so, else the
// reader routine, completing when it reports non-zero or completion is forced.
std::vector<std::uint64_t> read_all(DataView& view) {
  std::vector<std::uint64_t> rows;
  for (;;) {
    const std::byte* row;
    if (view.mode().fast_path) {
      view.cursor_next();
      row = view.fast_row();
    } else {
      const int status = view.read_row();
      // At the end of the data the status is non-zero, and once complete has taken it current_row
      // is null, which ends the loop.
      if (status != kReadOk || view.mode().force_completion) view.complete(status);
      row = view.current_row();
    }
    if (row == nullptr) break;
    // Compares the bytes with the image of the row whose index the view reports, so a row paired
    // with the wrong index fails too.
    EXPECT_EQ(std::vector<std::byte>(row, row + view.data().row_length()),
              view.data().row_image(view.fetched_index()));
    rows.push_back(view.fetched_index());
  }
  return rows;
}

TEST(ReadPathTest, EveryAccessModeReadsAllRowsOnce) {
  const auto data = sample();
  for (const AccessMode mode : {AccessMode{true, false}, AccessMode{false, false}, AccessMode{false, true}}) {
    SCOPED_TRACE(std::to_string(mode.fast_path) + std::to_string(mode.force_completion));
    DataView view(data, mode);
    EXPECT_EQ(read_all(view), (std::vector<std::uint64_t>{0, 1, 2}));
    // Starts the view over, so that the same view delivers rows 0 to 2 a second time.
    view.end_pass();
    EXPECT_EQ(read_all(view), (std::vector<std::uint64_t>{0, 1, 2}));
  }
}

TEST(ReadPathTest, ForcedCompletionHandsOutRowsOnlyOnCompletion) {
  const auto data = sample();
  DataView view(data, AccessMode{false, true});
  EXPECT_EQ(view.read_row(), kReadOk);
  EXPECT_EQ(view.current_row(), nullptr);
  view.complete(kReadOk);
  ASSERT_NE(view.current_row(), nullptr);
  EXPECT_EQ(std::memcmp(view.current_row(), data.row_image(0).data(), data.row_length()), 0);
  // Two reads without a completion between them fetch rows 1 and 2; the single complete that
  // follows hands out the later one.
  view.read_row();
  view.read_row();
  view.complete(kReadOk);
  ASSERT_NE(view.current_row(), nullptr);
  EXPECT_EQ(std::memcmp(view.current_row(), data.row_image(2).data(), data.row_length()), 0);
  EXPECT_EQ(view.read_row(), kReadEnd);
  view.complete(kReadEnd);
  EXPECT_EQ(view.current_row(), nullptr);
  EXPECT_EQ(view.last_status(), kReadEnd);
}

TEST(ReadPathTest, BindingToOneRowImageUsesTheFastCopy) {
  const auto data = sample();
  DataView view(data);
  std::vector<std::byte> row(data.row_length());
  ObsBinding binding(view, data.variable_count());
  // Variables are numbered from 1. Each is bound at the offset and length it has in the stored
  // row, which lets commit choose the copy of the whole row.
  for (std::size_t v = 1; v <= data.variable_count(); ++v)
    binding.bind(v, row.data() + data.variable(v).offset, data.variable(v).length);
  binding.commit();
  ASSERT_TRUE(binding.fast_copy());
  // With the fast copy, advancing the cursor fills the buffer and no load_row is needed; two
  // advances leave row 1 in it.
  view.cursor_next();
  view.cursor_next();
  EXPECT_EQ(row, data.row_image(1));
  EXPECT_EQ(binding.bound_variables(), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(ReadPathTest, SeparateBuffersAreLoadedWithWideningAndPadding) {
  const auto data = sample();
  DataView view(data);
  char name[8];
  double x = 0;
  double y = 0;
  std::byte x_stored[3];
  // Four bindings for three variables, because x is bound twice: widened to a double and in its
  // stored 3 bytes.
  ObsBinding binding(view, 4);
  binding.bind(1, name, sizeof name);
  binding.bind(2, &x, sizeof x);
  binding.bind(3, &y, sizeof y);
  binding.bind(2, x_stored, sizeof x_stored);
  binding.commit();
  EXPECT_FALSE(binding.fast_copy());
  view.cursor_next();
  // Without the fast copy, the buffers change only when load_row is called after an advance.
  binding.load_row();
  EXPECT_EQ(std::string(name, 8), "Al      ");
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(widen_stored_number(x_stored, 3), 1.5);
  view.cursor_next();
  binding.load_row();
  EXPECT_EQ(std::string(name, 8), "Betty   ");
  EXPECT_TRUE(is_missing(x));

  // A number is accepted at its stored length of 3 or as a full 8 bytes, so 4 is refused, and
  // there is no variable 9. The failed calls do not use up the one announced place: variable 3
  // still gets it.
  ObsBinding bad(view, 1);
  EXPECT_THROW(bad.bind(2, &x, 4), std::invalid_argument);
  EXPECT_THROW(bad.bind(9, &x, 8), std::invalid_argument);
  bad.bind(3, &y, 8);
  EXPECT_THROW(bad.bind(1, name, 8), std::invalid_argument);  // more than announced
}

std::string generated_csv(int rows) {
  std::string csv = "id,name,value\n";
  // The names repeat after n96, so 100 rows already contain the longest one and a larger table
  // does not widen it.
  for (int i = 0; i < rows; ++i)
    csv += std::to_string(i) + ",n" + std::to_string(i % 97) + "," + std::to_string(i * 0.5) + "\n";
  return csv;
}

TEST(ReadPathTest, ReadingAllocatesNothingPerRow) {
  const std::string small = generated_csv(100);
  const std::string large = generated_csv(20000);
  auto allocations_to_read = [](const std::string& csv) {
    const auto before = emu_test::allocation_count();
    const auto data = parse_data_set("g", csv, "g.csv");
    return emu_test::allocation_count() - before;
  };
  // Parsing 200 times as many rows must cost the same number of allocations, so a container that
  // grows row by row would fail here.
  EXPECT_EQ(allocations_to_read(small), allocations_to_read(large));

  const auto data = parse_data_set("g", large, "g.csv");
  DataView view(data);
  std::vector<std::byte> row(data.row_length());
  ObsBinding binding(view, 3);
  double id = 0;
  binding.bind(1, &id, 8);
  binding.commit();
  // Taken once the data set, view and binding exist, so that their own allocations stay out of the
  // count.
  const auto before = emu_test::allocation_count();
  std::uint64_t count = 0;
  for (view.cursor_next(); view.fast_row(); view.cursor_next()) {
    binding.load_row();
    ++count;
  }
  EXPECT_EQ(emu_test::allocation_count(), before);
  EXPECT_EQ(count, 20000u);
  EXPECT_EQ(id, 19999);
}

}  // namespace
}  // namespace emu
