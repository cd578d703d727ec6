// The read-back of renderer-computed columns on panel cells: every cell rendered once, its
// computed columns copied into a "VUMatrix" table of its own, with shared histogram bins,
// fit limits that widen the response range, and the messages that stop the step.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/services.h"
#include "matrix/computed_readback.h"
#include "template/data/render_binding.h"
#include "tests/matrix/data/matrix_fixture.h"

namespace matrixtest {
namespace {

// The panel layout names the panel variable; here a scatter plot stands in for it, so that
// the renderer's document marks the column as wanted.
const std::string kPanelMention = "ScatterPlot X=X Y=Y / group=P;";

class ComputedReadBackTest : public MatrixTest {
 protected:
  // Input P (panel), X, Y; the renderer data object gets the three columns bound to it.
  void set_up(const std::vector<std::vector<std::string>>& rows, const std::string& plots,
              const std::string& dynamics = "") {
    open({character("P", 1), numeric("X"), numeric("Y")}, rows, {"P"});
    host::Args create;
    create.int32(148, -1).atom(138, host::make_atom("VUMatrix")).atom(296, host::make_atom("VUMatrix"));
    ASSERT_TRUE(host::create_object("rvx", "data", create, state_.render_data, host::ReleaseStyle::plain,
                                    manager_.get())
                    .ok());
    for (const auto& [name, type, length] : {std::tuple{"P", 6, 1}, {"X", 5, 8}, {"Y", 5, 8}}) {
      host::Args add;
      add.int32(103, type)
          .atom(138, host::make_atom(name))
          .atom(296, host::make_atom(name))
          .int32(289, length);
      ASSERT_TRUE(state_.render_data.invoke(338, add).ok());
    }
    host::Args none;
    ASSERT_TRUE(state_.render_data.invoke(298, none).ok());
    state_.input_binding = data_bind_table_columns(input_, state_.render_data.get(), state_, 1);
    ASSERT_NE(state_.input_binding, nullptr);
    compiled_ =
        rendertest::compile_template("define statgraph vumatrix;" + dynamics + "begingraph;layout overlay;" +
                                         kPanelMention + plots + "endlayout;endgraph;end;",
                                     "vumatrix");
    ASSERT_TRUE(compiled_.status.ok());
    extents_.reset();
    for (const auto& row : rows) {
      const double x = std::stod(row[1]);
      extents_.x_min = std::min(extents_.x_min, x);
      extents_.x_max = std::max(extents_.x_max, x);
      extents_.obs_count += 1;
    }
  }

  void TearDown() override {
    EXPECT_TRUE(compiled_.compiler.reset().ok());
    MatrixTest::TearDown();
  }

  host::Status run(int32_t mode) {
    return matrix_render_and_read_computed_data(manager_.get(), compiled_.compiled, state_, extents_, result_,
                                                count_, mode, false);
  }

  // The cell tables published by the read-back (the first rendering publishes through the
  // compiled template, the read-back's own tables through the class atom).
  std::vector<Published> cell_tables() const {
    std::vector<Published> out;
    for (Published& p : published("VUMatrix"))
      if (p.template_name == "Base.Document.Table") out.push_back(std::move(p));
    return out;
  }

  host::List int_list(const std::vector<int32_t>& values) {
    host::List list;
    EXPECT_TRUE(host::List::create(list).ok());
    for (int32_t v : values) EXPECT_TRUE(list.add(host::Value::int32(v)).ok());
    return list;
  }

  rendertest::Compiled compiled_;
  int32_t count_ = -1;
};

std::vector<std::vector<std::string>> two_panels(int small, int large) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < small; ++i) rows.push_back({"A", std::to_string(i % 5), "1"});
  for (int i = 0; i < large; ++i) rows.push_back({"B", std::to_string(20 + i % 40), "2"});
  return rows;
}

const std::string kHistogram =
    "Histogram X / name=\"H\" nbins=_nbins_ binstart=_binstart_ binwidth=_binwidth_ scale=count;";
const std::string kBinDynamics = "dynamic _nbins_ _binstart_ _binwidth_;";

std::vector<double> column_numbers(const Published& table, const std::string& name) {
  std::vector<double> out;
  const size_t c = table.column(name);
  for (const Json& row : table.rows)
    if (row.at(c).is_number()) out.push_back(row.at(c).get<double>());
  return out;
}

TEST_F(ComputedReadBackTest, PanelsOfTenAndFiveHundredRowsShareOneSetOfBins) {
  set_up(two_panels(10, 500), kHistogram, kBinDynamics);
  ASSERT_TRUE(run(kShareAll).ok());
  EXPECT_EQ(count_, 2);
  EXPECT_EQ(results().size(), 2u);
  const std::vector<Published> tables = cell_tables();
  ASSERT_EQ(tables.size(), 2u);
  // The same bins in both cells, covering the whole X range [0, 59].
  const std::vector<double> a = column_numbers(tables[0], "BIN_H__X");
  const std::vector<double> b = column_numbers(tables[1], "BIN_H__X");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_LE(a.front(), 5);  // midpoints of bins that start at or below 0
  EXPECT_GE(a.back(), 55);
  // Each cell counts its own values; the panel value stands in every row.
  double counted = 0;
  for (double v : column_numbers(tables[0], "BIN_H__Y")) counted += v;
  EXPECT_EQ(counted, 10);
  for (size_t r = 0; r < tables[1].rows.size(); ++r) EXPECT_EQ(tables[1].text(r, "P"), "B");
  // The read-back's own range is that of the counts.
  EXPECT_TRUE(extents_.empty(kRoleX));
}

TEST_F(ComputedReadBackTest, SharedBinsWithoutAnyHistogramValueStopWithMessage9) {
  set_up(two_panels(2, 2), kHistogram, kBinDynamics);
  extents_.reset();
  ASSERT_TRUE(run(kShareAll).ok());
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(message_count("860-9"), 1);
  EXPECT_TRUE(cell_tables().empty());
}

TEST_F(ComputedReadBackTest, MoreBinsThanTheHostAllowsStopWithMessage107) {
  set_up(two_panels(2, 2), kHistogram, kBinDynamics);
  extents_.obs_count = 1e21;  // the rule's bin count for so many values exceeds the host's limit
  ASSERT_TRUE(run(kShareAll).ok());
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(message_count("860-107"), 1);
}

TEST_F(ComputedReadBackTest, FitLimitsWidenTheResponseRange) {
  // Per panel y = x exactly except one point: the limits of the mean reach past the data.
  set_up({{"A", "1", "1"},
          {"A", "2", "3"},
          {"A", "3", "2"},
          {"A", "4", "5"},
          {"A", "5", "4"},
          {"B", "1", "2"},
          {"B", "2", "4"},
          {"B", "3", "6"}},
         "RegressionPlot X=X Y=Y / name=\"Fit\" clm=\"CLM\";");
  extents_.y_min = 1;
  extents_.y_max = 6;
  ASSERT_TRUE(run(kShareFits).ok());
  EXPECT_EQ(count_, 2);
  const double half = 3.182446 * std::sqrt(1.2 * 0.6);
  EXPECT_NEAR(extents_.y_min, 1.4 - half, 1e-4);
  EXPECT_NEAR(extents_.y_max, 4.6 + half, 1e-4);
  const std::vector<Published> tables = cell_tables();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_FALSE(column_numbers(tables[1], "REGRESSION_Fit__Y").empty());
}

TEST_F(ComputedReadBackTest, AnInputWithoutBindingIsBoundBeforeTheCellsAreRendered) {
  set_up(two_panels(4, 6), kHistogram, kBinDynamics);
  ASSERT_EQ(host_binding_release(state_.input_binding), 0);
  state_.input_binding = nullptr;
  state_.registered_vars = int_list({var("P"), var("X"), var("Y")});
  ASSERT_TRUE(run(kShareAll).ok());
  EXPECT_NE(state_.input_binding, nullptr);
  const std::vector<Published> tables = cell_tables();
  ASSERT_EQ(tables.size(), 2u);
  // Each cell counts its own rows, not stale ones.
  for (size_t cell = 0; cell < 2; ++cell) {
    double counted = 0;
    for (double v : column_numbers(tables[cell], "BIN_H__Y")) counted += v;
    EXPECT_EQ(counted, cell == 0 ? 4 : 6);
  }
}

TEST_F(ComputedReadBackTest, DensityCurvesAreReadBackPerPanel) {
  set_up(two_panels(20, 30), "DensityPlot X / name=\"D\";");
  ASSERT_TRUE(run(kShareNone).ok());
  EXPECT_EQ(count_, 2);
  const std::vector<Published> tables = cell_tables();
  ASSERT_EQ(tables.size(), 2u);
  // 201 curve points outnumber either cell's rows: every table has the curve's length.
  EXPECT_EQ(tables[0].rows.size(), 201u);
  EXPECT_EQ(tables[1].rows.size(), 201u);
  EXPECT_EQ(column_numbers(tables[0], "NORMLD_D__Y").size(), 201u);
  EXPECT_EQ(tables[0].text(200, "P"), "A");
}

TEST_F(ComputedReadBackTest, HeatMapBinSizesStayZeroWithoutHeatMapColumns) {
  set_up(two_panels(3, 3), "");
  double x = 0, y = 0;
  ASSERT_TRUE(matrix_read_heatmap_bin_sizes(manager_.get(), compiled_.compiled, state_, x, y).ok());
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // A heat-map run without sizes passes no bin-size values and still reads every cell.
  state_.heatmap_state = 1;
  ASSERT_TRUE(run(kShareNone).ok());
  EXPECT_EQ(count_, 2);
}

TEST(ComputedReadBackNames, PrefixesOutlierLabelAndHeatMapColumns) {
  EXPECT_EQ(matrix_readback::computed_prefix("BOX_Box1_GP"), 0);
  EXPECT_EQ(matrix_readback::computed_prefix("ELLIPSE_E__X"), 7);
  EXPECT_EQ(matrix_readback::computed_prefix("BINS_X"), -1);
  EXPECT_TRUE(matrix_readback::is_heatmap_bin_column("BIN2D_Heat_CR"));
  EXPECT_FALSE(matrix_readback::is_heatmap_bin_column("BIN2D_Heat_C"));
  EXPECT_FALSE(matrix_readback::is_heatmap_bin_column("BIN_Heat_CR"));
  // The label is cut to a shorter column and padded in a longer one, never written past it.
  struct Case {
    int32_t length;
    std::string expected;
  };
  for (const Case& c : {Case{4, "OUTL"}, Case{10, "OUTLIER   "}, Case{12, "OUTLIER     "}}) {
    std::vector<char> buffer(static_cast<size_t>(c.length) + 8, 'z');
    matrix_readback::write_outlier_label(buffer.data() + 4, c.length);
    EXPECT_EQ(std::string(buffer.data() + 4, static_cast<size_t>(c.length)), c.expected);
    EXPECT_EQ(std::string(buffer.data(), 4), "zzzz");
    EXPECT_EQ(std::string(buffer.data() + 4 + c.length, 4), "zzzz");
  }
}

}  // namespace
}  // namespace matrixtest
