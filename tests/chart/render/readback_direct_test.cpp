// The pieces of the drawing and the read-backs called directly: view-range transforms, the
// name tests, the copy of a produced value, and the fit read-back on a run record built here
// (the fit writer does not write fit plots into whole steps yet).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_tables.h"
#include "chart/render_groups.h"
#include "emulator/data/data_set.h"
#include "emulator/dataservices/data_services.h"
#include "emulator/objects/objects.h"
#include "emulator/render/render.h"
#include "host/object_handles.h"
#include "template/data/readback.h"
#include "template/data/readback_common.h"
#include "template/data/render_binding.h"
#include "template/text/template_compile.h"
#include "tests/support/host_session.h"
#include "tests/support/render_data.h"

namespace {

TEST(ViewRangeValue, LogCodesTransformAndNonFiniteResultsAreNotPassed) {
  struct Case {
    uint32_t code;
    double value;
    std::optional<double> passed;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0, -4.5, -4.5},
      {2, 8, 3},
      {10, 100, 2},
      {1, std::exp(1.0), 1},
      {5, 123, 0},
      {3, -7, 0},
      // The log of zero or of a negative number gives no value: the axis then has no fixed range.
      {10, 0, std::nullopt},
      {1, -1, std::nullopt},
      {2, 0, std::nullopt},
      {0, inf, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.value));
    std::optional<double> got = view_range_value(c.code, c.value);
    ASSERT_EQ(got.has_value(), c.passed.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.passed, 1e-12);
    }
  }
}

TEST(ReadBackNames, HistogramAndFitColumnsThatWidenTheYRange) {
  struct Case {
    const char* name;
    bool histogram;
    bool fit;
  };
  const Case cases[] = {
      {"BIN_Histogram1__Y", true, true},
      {"__Y", true, true},
      {"_Y", false, false},
      {"REGRESSION_Fit__CLMLL", false, true},
      {"REGRESSION_Fit__CLILU", false, true},
      {"LL", false, false},
      {"XLU", false, false},
      {"ABLL", false, true},
      {"BIN_H__X", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_histogram_value_name(c.name), c.histogram) << c.name;
    EXPECT_EQ(is_fit_value_name(c.name), c.fit) << c.name;
  }
}

// The own cell sits between guard bytes that the copy must leave alone.
TEST(ReadBackCopy, ACopiedValueNeverWritesPastTheOwnColumn) {
  struct Case {
    std::string produced;
    int32_t produced_type;
    int32_t own_length;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdefgh", 6, 4, "abcd"},  // cut
      {"ab", 6, 5, "ab   "},       // blank-padded
      {"xyz", 20, 3, "xyz"},       // produced 20 into own 6
      {"", 6, 3, "   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.produced);
    std::vector<std::byte> buffer(static_cast<size_t>(c.own_length) + 16, std::byte{0x5A});
    std::string source = c.produced;
    RenderedColumnInfo produced{};
    produced.type = c.produced_type;
    produced.length = static_cast<int32_t>(source.size());
    produced.value = source.data();
    readback::OwnColumn own{nullptr, 6, c.own_length, 0};
    readback::copy_value(produced, own, buffer.data() + 8);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(buffer.data() + 8), static_cast<size_t>(c.own_length)),
        c.expected);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], std::byte{0x5A});
    for (size_t i = 8 + static_cast<size_t>(c.own_length); i < buffer.size(); ++i)
      EXPECT_EQ(buffer[i], std::byte{0x5A});
  }
}

TEST(ReadBackCopy, MissingValuesByType) {
  std::vector<std::byte> cell(16, std::byte{0x77});
  readback::write_missing({nullptr, 5, 8, 0}, cell.data());
  uint64_t bits = 0;
  std::memcpy(&bits, cell.data(), 8);
  EXPECT_EQ(bits, 0xFFFFD10000000000ull);
  readback::write_missing({nullptr, 3, 4, 0}, cell.data());
  int32_t zero = -1;
  std::memcpy(&zero, cell.data(), 4);
  EXPECT_EQ(zero, 0);
  readback::write_missing({nullptr, 1, 3, 0}, cell.data());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cell.data()), 3), "   ");
  EXPECT_EQ(cell[3], std::byte{0});  // from the 32-bit zero; nothing past 3 bytes written
}

// A run record with the input X, Y bound to a renderer data object, a manager and a template.
class FitReadBackTest : public ::testing::Test {
 protected:
  FitReadBackTest() {
    emu::install_object_services(session_.host());
    emu::install_data_services(session_.host());
    emu::install_render_services(session_.host());
  }

  void set_up(const std::vector<std::pair<double, double>>& rows, const std::string& plot) {
    emu::Variable x, y;
    x.name = "X";
    y.name = "Y";
    emu::DataSet data("work", {x, y});
    for (size_t r = 0; r < rows.size(); ++r) {
      data.append_row();
      data.set_number(r, 1, rows[r].first);
      data.set_number(r, 2, rows[r].second);
    }
    graph_.input_data = emu::open_data_set(session_.host(), std::move(data));
    ASSERT_NE(graph_.input_data, nullptr);
    ASSERT_TRUE(vutest::make_render_manager(manager_).ok());
    ASSERT_TRUE(vutest::make_input_render_data(graph_, "VUChart", manager_.get(), graph_.input_data).ok());
    ASSERT_NE(graph_.input_binding, nullptr);
    text_ = "define statgraph vuchart;begingraph;layout overlay;ScatterPlot X=X Y=Y;" + plot +
            "endlayout;endgraph;end;";
    HostObject* root = nullptr;
    ASSERT_TRUE(host::object_root(root).ok());
    ASSERT_TRUE(tpl_compile_template(root, text_.data(), static_cast<int64_t>(text_.size()), "vuchart",
                                     compiler_, compiled_)
                    .ok());
    ASSERT_NE(compiled_, nullptr);
    extents_.reset();
    for (const auto& [x, y] : rows) {
      extents_.y_min = std::min(extents_.y_min, y);
      extents_.y_max = std::max(extents_.y_max, y);
    }
  }

  vutest::HostSession session_;
  GraphState graph_;
  AxisExtents extents_;
  host::Object manager_;
  host::Object compiler_;
  HostObject* compiled_ = nullptr;
  std::string text_;
};

TEST_F(FitReadBackTest, ConfidenceLimitsOfTheMeanWidenTheYRange) {
  // y = 0.6 + 0.8 x; residual variance 1.2 on 3 degrees of freedom; at x = 1 and x = 5 the
  // standard error of the mean is sqrt(1.2 * (1/5 + 4/10)); t(0.975, 3) = 3.182446.
  set_up({{1, 1}, {2, 3}, {3, 2}, {4, 5}, {5, 4}}, "RegressionPlot X=X Y=Y / name=\"Fit\" clm=\"CLM\";");
  ASSERT_TRUE(data_read_back_fits(manager_.get(), compiled_, graph_, extents_, chart_readback_table()).ok());
  const double half = 3.182446 * std::sqrt(1.2 * 0.6);
  EXPECT_NEAR(extents_.y_min, 1.4 - half, 1e-4);
  EXPECT_NEAR(extents_.y_max, 4.6 + half, 1e-4);
  // The X extents are not touched.
  EXPECT_TRUE(extents_.empty(kRoleX));
  EXPECT_TRUE(vutest::message_ids(session_.host()).empty());
}

TEST_F(FitReadBackTest, AFitInsideTheDataLeavesTheRangeAsItWas) {
  // Points on a line: the fitted values are the data values.
  set_up({{1, 2}, {2, 4}, {3, 6}}, "RegressionPlot X=X Y=Y / name=\"Fit\";");
  ASSERT_TRUE(data_read_back_fits(manager_.get(), compiled_, graph_, extents_, chart_readback_table()).ok());
  EXPECT_NEAR(extents_.y_min, 2, 1e-9);
  EXPECT_NEAR(extents_.y_max, 6, 1e-9);
}

TEST_F(FitReadBackTest, HistogramWithoutBinValuesStillResetsAndWidensTheYRange) {
  set_up({{1, 0}, {2, 0}, {2, 0}, {3, 0}}, "Histogram X / name=\"H\" scale=count;");
  extents_.x_min = 1;
  extents_.x_max = 3;
  extents_.obs_count = 4;
  host::List results;
  ASSERT_TRUE(host::List::create(results).ok());
  ASSERT_TRUE(data_read_back_histograms(manager_.get(), compiled_, graph_, extents_, results, 1,
                                        chart_readback_table())
                  .ok());
  int32_t tables = 0;
  ASSERT_TRUE(results.count(tables).ok());
  EXPECT_EQ(tables, 1);
  // Reset, then only the counts widen Y: the X pair keeps its reset value.
  EXPECT_TRUE(extents_.empty(kRoleX));
  EXPECT_GE(extents_.y_min, 1);
  EXPECT_EQ(extents_.y_max, 2);
}

}  // namespace
