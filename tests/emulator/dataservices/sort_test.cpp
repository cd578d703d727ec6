/*
 * A five-row table is sorted into a utility view, and the rows, reported keys, BY groups and
 * step-end reports are checked. Keys are one-based variable positions, and a minus sign asks for
 * descending order. The usual path is to open the input, create the view, fill it with sort_into,
 * open it and read it, then finish the view and close the input. Handles still open when the step
 * ends turn up in its report, so tests that expect a clean end release both.
 */
#include "host/dataset.h"
#include "host/messages.h"
#include "host/read_pass.h"
#include "tests/emulator/dataservices/fixture.h"

namespace vutest {
namespace {

// Rows as "name:g:v" with trailing blanks cut.
std::vector<std::string> read_rows(DataSetHandle* data) {
  std::vector<std::string> rows;
  host::ReadPass pass(data);
  while (pass.next()) {
    std::string row;
    for (int32_t k = 1; k <= pass.variable_count(); ++k) {
      if (k > 1) row += ':';
      if (host::is_numeric(*pass.variable(k))) {
        char buffer[32];
        // %g prints 5.0 as "5", which is the form the expected rows use.
        std::snprintf(buffer, sizeof buffer, "%g", pass.number(k));
        row += buffer;
      } else {
        std::string_view text = pass.text(k);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        row += text;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// Variable 1 is text; 2 and 3 are numbers. Both g and v repeat values, so a sort on either one has
// ties that show whether input order survives.
const char* const kCsv = "name,g,v\na,2,1\nb,1,5\nc,2,5\nd,1,1\ne,2,1\n";

TEST(SortRequestKeyList, MarksDescendingKeys) {
  // A descending key becomes two entries, the marker -1 and then the positive position, so {3, -5}
  // grows to {3, -1, 5}. Ascending keys stay single.
  EXPECT_EQ(host::sort_request_key_list(std::vector<int32_t>{3, -5}), (std::vector<int32_t>{3, -1, 5}));
  EXPECT_EQ(host::sort_request_key_list(std::vector<int32_t>{-9}), (std::vector<int32_t>{-1, 9}));
  EXPECT_TRUE(host::sort_request_key_list({}).empty());
}

// The label doubles as the test's name, and the expected rows are in the form read_rows gives.
struct SortCase {
  const char* label;
  std::vector<int32_t> keys;
  std::vector<std::string> expected;
};

// Ties keep the input order (the sort is stable).
const SortCase kSortCases[] = {
    {"one ascending key", {2}, {"b:1:5", "d:1:1", "a:2:1", "c:2:5", "e:2:1"}},
    {"one descending key", {-2}, {"a:2:1", "c:2:5", "e:2:1", "b:1:5", "d:1:1"}},
    {"descending then ascending", {-3, 2}, {"b:1:5", "c:2:5", "d:1:1", "a:2:1", "e:2:1"}},
    {"two descending keys", {-2, -1}, {"e:2:1", "c:2:5", "a:2:1", "d:1:1", "b:1:5"}},
};

class SortTest : public DataServicesTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortTest, SortsIntoAUtilityView) {
  const SortCase& c = GetParam();
  DataSetHandle* input = open("in", kCsv);
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(host::create_utility_view("_VUSORT_", &view).ok());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(host::sort_into(input, view, c.keys).ok());
  ASSERT_TRUE(host::open_view(view).ok());
  // For keys {-3, 2}, the rows with v=5 come first, b (g=1) before c (g=2). Then come those with
  // v=1: d (g=1), followed by a and e, which tie on g=2 and keep their input order.
  EXPECT_EQ(read_rows(view), c.expected);
  std::vector<int32_t> order;
  // The view hands back the signed keys as they were given, not the list with -1 markers.
  ASSERT_TRUE(host::dataset_sort_keys(view, &order).ok());
  EXPECT_EQ(order, c.keys);
  ASSERT_TRUE(host::view_finish(view).ok());
  emu::close_data_set(host_, input);
  expect_clean_end();
}

INSTANTIATE_TEST_SUITE_P(Keys, SortTest, ::testing::ValuesIn(kSortCases), [](const auto& info) {
  std::string name = info.param.label;
  // GoogleTest allows no blanks in a parameterised test name, so "one ascending key" becomes
  // "one_ascending_key".
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST_F(DataServicesTest, SortedViewTakesByGroups) {
  DataSetHandle* input = open("in", kCsv);
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(host::create_utility_view("_VUSRT4_", &view).ok());
  const int32_t keys[] = {-2, 1};
  ASSERT_TRUE(host::sort_into(input, view, keys).ok());
  ASSERT_TRUE(host::open_view(view).ok());
  bool enabled = false;
  ASSERT_TRUE(host::view_enable_by(view, &enabled).ok());
  ASSERT_TRUE(enabled);
  // BY variables carry the same sign as the sort keys. Sorted by {-2, 1}, the view holds a, c, e
  // and then b, d, so the groups arrive as g=2 and g=1. The loop moves from group to group without
  // reading any rows.
  const int32_t by[] = {-2};
  ASSERT_TRUE(host::view_set_by_vars(view, by).ok());
  std::vector<std::string> lines;
  while (host::view_next_group(view)) lines.push_back(host::by_line_text(view));
  EXPECT_EQ(lines, (std::vector<std::string>{"g=2", "g=1"}));
  EXPECT_TRUE(host_.messages().empty());
  ASSERT_TRUE(host::view_finish(view).ok());
  emu::close_data_set(host_, input);
  expect_clean_end();
}

TEST_F(DataServicesTest, SortWithAKeyOutsideTheInputFails) {
  DataSetHandle* input = open("in", kCsv);
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(host::create_utility_view("_VUSORT_", &view).ok());
  // The input has three variables, so position 4 is one past the last.
  const int32_t keys[] = {4};
  EXPECT_LT(host::sort_into(input, view, keys).code(), 0);
  // A view that no sort filled cannot be opened.
  EXPECT_LT(host::open_view(view).code(), 0);
  // The view must be finished even though it was neither filled nor opened; otherwise it would add
  // a second problem to the report checked below.
  ASSERT_TRUE(host::view_finish(view).ok());
  emu::close_data_set(host_, input);
  const emu::StepReport report = host_.end_step();
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("sort key 4"), std::string::npos);
}

TEST_F(DataServicesTest, ViewLeftOpenIsReported) {
  DataSetHandle* input = open("in", kCsv);
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(host::create_utility_view("_VUCATS_", &view).ok());
  const int32_t keys[] = {1};
  ASSERT_TRUE(host::sort_into(input, view, keys).ok());
  ASSERT_TRUE(host::open_view(view).ok());
  // The two live handles are the input and the view. Only the input is closed afterwards, so the
  // report names the view alone.
  EXPECT_EQ(emu::live_data_set_handles(host_), 2);
  emu::close_data_set(host_, input);
  const emu::StepReport report = host_.end_step();
  EXPECT_EQ(report.problems, (std::vector<std::string>{"data set _VUCATS_ left open at step end"}));
}

TEST_F(DataServicesTest, SortFailuresLeaveNothingBehind) {
  // The failable calls in order, each reported by what it makes.
  const char* const kFailedCalls[] = {"create view", "sort rows", "open view"};
  int64_t n = 0;
  for (const char* call : kFailedCalls) {
    SCOPED_TRACE(call);
    DataSetHandle* input = open("in", kCsv);
    // n lives outside the loop, so the passes fail call 1 (create), call 2 (sort) and call 3
    // (open) in turn.
    host_.set_fail_call(++n);
    DataSetHandle* view = nullptr;
    host::Status status = host::create_utility_view("_VUSORT_", &view);
    const int32_t keys[] = {1};
    // Each step runs only while the status is ok, so the status reported below is that of the call
    // made to fail.
    if (status.ok()) status = host::sort_into(input, view, keys);
    if (status.ok()) status = host::open_view(view);
    EXPECT_LT(status.code(), 0);
    host::report_failed_call(status);
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back().text,
              std::string("ERROR: The host call ") + call + " on the data set failed (status 0xFFFFFFFF).");
    // A failed create leaves no view to finish, but after a failed sort or open the view exists
    // and still has to be released.
    if (view) {
      EXPECT_TRUE(host::view_finish(view).ok());
    }
    host_.set_fail_call(0);
    emu::close_data_set(host_, input);
    expect_clean_end();
    host_.begin_step("t");
  }
}

}  // namespace
}  // namespace vutest
