// The one routine that publishes the bins a step's histograms share: under the names the
// procedure's read-back row gives, in the order count, start, width, and only when the step
// has histogram values and the procedure does not refuse the layout.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/messages.h"
#include "host/render_objects.h"
#include "template/data/readback_common.h"
#include "tests/template/data/fixture.h"

namespace {

// What the procedure's refusal saw, and what it answers.
struct Refusal {
  bool answer = false;
  int calls = 0;
  std::optional<SharedHistogramBins> seen;
};
Refusal g_refusal;

bool refuse_for_test(const SharedHistogramBins& shared) {
  ++g_refusal.calls;
  g_refusal.seen = shared;
  return g_refusal.answer;
}

// Names no procedure uses, so that the row's names are seen to be the ones published.
constexpr ReadBackTable kTable{
    .output_name = "VUTest",
    .procedure_label = "The VUTest Procedure",
    .no_histogram_data = msg::chart::no_histogram_value,
    .no_rendered_rows = msg::chart::readback_failed,
    .shared_bins = {.count = "_COUNT_", .start = "_FIRST_", .width = "_WIDE_"},
    .least_bin_count = 2,
    .refuses_shared_bins = refuse_for_test,
};

HistogramBinAsk without_options(int32_t variable, double low, double high, double values) {
  HistogramBinAsk ask;
  ask.variable = variable;
  ask.low = low;
  ask.high = high;
  ask.values = values;
  return ask;
}

struct PublishedValue {
  std::string name;
  double value;
};

struct Case {
  const char* what;
  std::vector<HistogramBinAsk> asks;
  bool histogram_values;  // the scan found X values
  bool refuse;
  bool goes_on;
  std::vector<PublishedValue> published;
  std::vector<std::string> messages;  // texts, word for word
  bool extents_reset;
};

// The layout of one histogram without options over 68 values from 35.2 to 694.5: the cube
// root of 2 * 68 = 136 gives 6 bins, (694.5 - 35.2) / 6 = 109.88 wide, rounded to 100; the
// first midpoint is the multiple of 50 above 35.2, 50; 7 bins reach 694.5 (edges 0 .. 700).
// It is the automatic layout. Two histograms, one of winds from 0.4 to 9.5 and one of values
// from 100 to 900, share no layout: the one joined over both (bins of 60 from 0) puts every wind
// in one bar.
const Case kCases[] = {
    // clang-format off
    {"a layout goes out under the row's names", {without_options(1, 35.2, 694.5, 68)}, true, false, true, {{"_COUNT_", 7}, {"_FIRST_", 50}, {"_WIDE_", 100}}, {}, true},
    {"no shared layout: nothing goes out, the extents are still reset", {without_options(1, 0.4, 9.5, 1117), without_options(2, 100, 900, 1117)}, true, false, true, {}, {}, true},
    {"no histogram value: the procedure's message, and the read-back ends", {without_options(1, 35.2, 694.5, 68)}, false, false, false, {}, {"WARNING: No histogram value is present: the histogram variable holds only missing values. Nothing is drawn."}, false},
    {"the procedure refuses the layout: nothing goes out, the read-back ends", {without_options(1, 35.2, 694.5, 68)}, true, true, false, {}, {}, false},
    // clang-format on
};

class SharedBinValuesTest : public vutest::RunRecordTest {};

TEST_F(SharedBinValuesTest, PublishedUnderTheProcedureNamesOrNotAtAll) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    g_refusal = Refusal();
    g_refusal.answer = c.refuse;
    state_.histogram_asks = c.asks;
    extents_ = AxisExtents();
    extents_.x_min = c.histogram_values ? 35.2 : AxisExtents::kLargest;
    const size_t messages_before = session_.host().messages().size();

    host::DynamicValues dynamics;
    EXPECT_EQ(readback::add_shared_bin_values(state_, extents_, kTable, dynamics), c.goes_on);

    const std::vector<ObjArg>& records = dynamics.records();
    ASSERT_EQ(records.size(), 2 * c.published.size());
    for (size_t i = 0; i < c.published.size(); ++i) {
      const host::Value name(records[2 * i]);
      const host::Value value(records[2 * i + 1]);
      EXPECT_EQ(records[2 * i].key, host::key::property);
      EXPECT_EQ(records[2 * i + 1].key, host::key::value);
      EXPECT_EQ(host::atom_text(name.as_atom()), c.published[i].name);
      EXPECT_DOUBLE_EQ(value.as_double(), c.published[i].value);
    }

    std::vector<std::string> said;
    const std::vector<emu::MessageRecord>& messages = session_.host().messages();
    for (size_t i = messages_before; i < messages.size(); ++i) said.push_back(messages[i].text);
    EXPECT_EQ(said, c.messages);

    EXPECT_EQ(extents_.x_min == AxisExtents::kLargest && extents_.y_max == -AxisExtents::kLargest,
              c.extents_reset);
    // The refusal is asked only once there are values, and sees the layout it may refuse.
    EXPECT_EQ(g_refusal.calls, c.histogram_values ? 1 : 0);
    if (g_refusal.seen && c.published.size() == 3) {
      ASSERT_TRUE(g_refusal.seen->layout.has_value());
      EXPECT_EQ(g_refusal.seen->layout->count, 7);
      EXPECT_TRUE(g_refusal.seen->automatic);
    }
  }
}

// A row without a refusal publishes every layout.
TEST_F(SharedBinValuesTest, ARowWithoutRefusalPublishesTheLayout) {
  ReadBackTable table = kTable;
  table.refuses_shared_bins = nullptr;
  state_.histogram_asks = {without_options(1, 35.2, 694.5, 68)};
  extents_.x_min = 35.2;
  host::DynamicValues dynamics;
  EXPECT_TRUE(readback::add_shared_bin_values(state_, extents_, table, dynamics));
  EXPECT_EQ(dynamics.records().size(), 6u);
}

}  // namespace
