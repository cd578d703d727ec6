// The read-back of renderer-computed columns on panel cells: every cell rendered once, its
// computed columns copied into a "VUMatrix" table of its own, with shared histogram bins,
// fit limits that widen the response range, and the messages that stop the step.
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/object_keys.h"
#include "host/services.h"
#include "matrix/computed_columns.h"
#include "matrix/computed_readback.h"
#include "matrix/heatmap_bin_sizes.h"
#include "template/data/render_binding.h"
#include "tests/matrix/data/matrix_fixture.h"
#include "tests/support/message_id.h"
#include "tests/support/render_data.h"

using vutest::id;

namespace matrixtest {
namespace {

// The panel layout names the panel variable; here a scatter plot stands in for it, so that
// the renderer's document marks the column as wanted.
const std::string kPanelMention = "ScatterPlot X=X Y=Y / group=P;";

class ComputedReadBackTest : public MatrixTest {
 protected:
  // Input P (panel), X, Y and Z (which no statement mentions, 0 when a row omits it); the
  // renderer data object gets the four columns bound to it.
  void set_up(std::vector<std::vector<std::string>> rows, const std::string& plots,
              const std::string& dynamics = "") {
    for (auto& row : rows)
      if (row.size() < 4) row.push_back("0");
    open({character("P", 1), numeric("X"), numeric("Y"), numeric("Z")}, rows, {"P"});
    ASSERT_TRUE(vutest::make_input_render_data(state_, "VUMatrix", manager_.get(), input_).ok());
    ASSERT_NE(state_.input_binding, nullptr);
    compiled_ =
        rendertest::compile_template("define statgraph vumatrix;" + dynamics + "begingraph;layout overlay;" +
                                         kPanelMention + plots + "endlayout;endgraph;end;",
                                     "vumatrix");
    ASSERT_TRUE(compiled_.status.ok());
    extents_.reset();
    // One histogram of X without bin options of its own, with what the data scan finds of X.
    HistogramBinAsk& histogram = state_.histogram_asks.emplace_back();
    histogram.variable = 2;
    for (const auto& row : rows) {
      const double x = std::stod(row[1]);
      extents_.x_min = std::min(extents_.x_min, x);
      extents_.x_max = std::max(extents_.x_max, x);
      extents_.obs_count += 1;
      histogram.low = std::min(histogram.low, x);
      histogram.high = std::max(histogram.high, x);
      histogram.values += 1;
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
  std::vector<PublishedTable> cell_tables() const {
    std::vector<PublishedTable> out;
    for (PublishedTable& p : published("VUMatrix"))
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

std::vector<double> column_numbers(const PublishedTable& table, const std::string& name) {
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
  const std::vector<PublishedTable> tables = cell_tables();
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

// The host's finish services, counted on their way to the host's own.
struct CountedFinish {
  static inline HostFn finish_table = nullptr, finish = nullptr;
  static inline int finish_table_calls = 0, finish_calls = 0;
  static int32_t count_finish_table(DataSetHandle* view, int32_t one) {
    ++finish_table_calls;
    EXPECT_EQ(one, 1);
    return reinterpret_cast<decltype(&count_finish_table)>(finish_table)(view, one);
  }
  static int32_t count_finish(DataSetHandle* view, int32_t one) {
    ++finish_calls;
    return reinterpret_cast<decltype(&count_finish)>(finish)(view, one);
  }
};

// The output columns come from each cell table read as a data set; that pass ends with the
// host's finish of a result table, once per cell, never with the finish of a view.
TEST_F(ComputedReadBackTest, EachCellTablesPassEndsWithTheFinishOfAResultTable) {
  set_up(two_panels(5, 7), "DensityPlot X / name=\"D\";");
  HostFn* services = host().context()->interfaces[212];
  CountedFinish::finish_table = services[67];
  CountedFinish::finish = services[11];
  CountedFinish::finish_table_calls = CountedFinish::finish_calls = 0;
  host().install<host::svc::host_view_finish_table>(CountedFinish::count_finish_table);
  host().install<host::svc::host_view_finish>(CountedFinish::count_finish);
  const host::Status status = run(kShareNone);
  host().set_entry(212, 67, CountedFinish::finish_table);
  host().set_entry(212, 11, CountedFinish::finish);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(count_, 2);
  EXPECT_EQ(CountedFinish::finish_table_calls, 2);
  EXPECT_EQ(CountedFinish::finish_calls, 0);
  // The columns defined from the cell tables carry the curves of both cells.
  const std::vector<PublishedTable> tables = cell_tables();
  ASSERT_EQ(tables.size(), 2u);
  for (const PublishedTable& table : tables) EXPECT_EQ(column_numbers(table, "NORMLD_D__Y").size(), 201u);
}

TEST_F(ComputedReadBackTest, SharedBinsWithoutAnyHistogramValueStopWithMessage9) {
  set_up(two_panels(2, 2), kHistogram, kBinDynamics);
  extents_.reset();
  ASSERT_TRUE(run(kShareAll).ok());
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(message_count(id(msg::matrix::no_histogram_value)), 1);
  EXPECT_TRUE(cell_tables().empty());
}

TEST_F(ComputedReadBackTest, MoreBinsThanTheHostAllowsStopWithMessage107) {
  set_up(two_panels(2, 2), kHistogram, kBinDynamics);
  state_.histogram_asks.front().values =
      1e21;  // the rule's bin count for so many values exceeds the host's limit
  ASSERT_TRUE(run(kShareAll).ok());
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(message_count(id(msg::matrix::too_many_shared_bins)), 1);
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
  const std::vector<PublishedTable> tables = cell_tables();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_FALSE(column_numbers(tables[1], "REGRESSION_Fit__Y").empty());
}

TEST_F(ComputedReadBackTest, AnInputWithoutBindingIsBoundBeforeTheCellsAreRendered) {
  set_up(two_panels(4, 6), kHistogram, kBinDynamics);
  ASSERT_EQ(host_binding_release(state_.input_binding), 0);
  state_.input_binding = nullptr;
  state_.registered_vars = int_list({var("P"), var("X"), var("Y"), var("Z")});
  ASSERT_TRUE(run(kShareAll).ok());
  EXPECT_NE(state_.input_binding, nullptr);
  const std::vector<PublishedTable> tables = cell_tables();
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
  const std::vector<PublishedTable> tables = cell_tables();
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
  state_.heatmap_state = HeatMapState::shared_bin_sizes;
  ASSERT_TRUE(run(kShareNone).ok());
  EXPECT_EQ(count_, 2);
}

// The statistic and value of each row of a cell's box columns.
std::vector<std::pair<std::string, double>> box_rows(const PublishedTable& table) {
  std::vector<std::pair<std::string, double>> out;
  for (size_t r = 0; r < table.rows.size(); ++r)
    out.emplace_back(table.text(r, "BOX_B_ST"), table.number(r, "BOX_B__Y"));
  return out;
}

TEST_F(ComputedReadBackTest, BoxStatisticsAndOutliersPerPanel) {
  // Panel A: 5 6 7 8 (quartiles between values, no outlier); panel B: 1 2 3 4 100, whose
  // 100 lies past Q3 + 1.5 IQR = 4 + 3 and becomes an outlier row.
  set_up({{"A", "1", "5"},
          {"A", "1", "6"},
          {"A", "1", "7"},
          {"A", "1", "8"},
          {"B", "1", "1"},
          {"B", "1", "2"},
          {"B", "1", "3"},
          {"B", "1", "4"},
          {"B", "1", "100"}},
         "BoxPlot Y=Y / name=\"B\";");
  ASSERT_TRUE(run(kShareNone).ok());
  EXPECT_EQ(count_, 2);
  const std::vector<PublishedTable> tables = cell_tables();
  ASSERT_EQ(tables.size(), 2u);
  using Rows = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(box_rows(tables[0]),
            (Rows{{"MIN", 5}, {"Q1", 5.5}, {"MEDIAN", 6.5}, {"MEAN", 6.5}, {"Q3", 7.5}, {"MAX", 8}}));
  // The statistic column is 8 long: the outlier label is cut to it.
  EXPECT_EQ(
      box_rows(tables[1]),
      (Rows{{"MIN", 1}, {"Q1", 2}, {"MEDIAN", 3}, {"MEAN", 22}, {"Q3", 4}, {"MAX", 4}, {"OUTLIER", 100}}));
  for (size_t r = 0; r < tables[1].rows.size(); ++r) EXPECT_EQ(tables[1].text(r, "P"), "B");
  // Boxes widen no range.
  EXPECT_TRUE(extents_.empty(kRoleY));
}

struct EllipseCase {
  std::string type;
  double start_x;
};

class EllipseReadBackTest : public ComputedReadBackTest, public ::testing::WithParamInterface<EllipseCase> {};

// Both panels: the corners of a square, mean (1, 1), variances 4/3, no covariance, so the
// outline starts at x = 1 + sqrt(2 (n - 1) / (n (n - 2)) F k 4/3) with F(2, 2) at 0.95 = 19
// and k = n + 1 for a prediction ellipse or 1 for the mean's: 1 + sqrt(95) or 1 + sqrt(19).
TEST_P(EllipseReadBackTest, OutlinesOfEachPanel) {
  std::vector<std::vector<std::string>> rows;
  for (const char* panel : {"A", "B"})
    for (const auto& [x, y] : {std::pair{"0", "0"}, {"2", "0"}, {"0", "2"}, {"2", "2"}})
      rows.push_back({panel, x, y});
  set_up(rows, "Ellipse X=X Y=Y / name=\"E\" type=" + GetParam().type + ";");
  ASSERT_TRUE(run(kShareNone).ok());
  EXPECT_EQ(count_, 2);
  const std::vector<PublishedTable> tables = cell_tables();
  ASSERT_EQ(tables.size(), 2u);
  for (const PublishedTable& table : tables) {
    ASSERT_EQ(column_numbers(table, "ELLIPSE_E__X").size(), 201u);
    EXPECT_NEAR(table.number(0, "ELLIPSE_E__X"), GetParam().start_x, 1e-9);
    EXPECT_NEAR(table.number(0, "ELLIPSE_E__Y"), 1, 1e-9);
    EXPECT_NEAR(table.number(200, "ELLIPSE_E__X"), GetParam().start_x, 1e-9);  // closed
  }
  EXPECT_TRUE(extents_.empty(kRoleY));
}

INSTANTIATE_TEST_SUITE_P(Types, EllipseReadBackTest,
                         ::testing::Values(EllipseCase{"Predicted", 1 + std::sqrt(95.0)},
                                           EllipseCase{"Mean", 1 + std::sqrt(19.0)}));

// The first rendering's publications of the heat map's count column: their bin widths.
std::vector<double> renderer_increments(const std::vector<std::string>& lines, const std::string& axis) {
  std::vector<double> out;
  for (const std::string& line : lines) {
    const Json record = Json::parse(line);
    if (record.at("action") != "publish" || record.at("template") != "vumatrix") continue;
    for (const Json& column : record.at("columns"))
      if (column.at("name") == "BIN2D_H_CR" && column.contains("properties"))
        out.push_back(column.at("properties").at(axis + "BIN_INCREMENT").get<double>());
  }
  return out;
}

TEST_F(ComputedReadBackTest, HeatMapsOfAllPanelsShareTheSmallestBins) {
  // Panel A spans 0 to 9, panel B 0 to 90: the renderer's own bins differ tenfold.
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 10; ++i) rows.push_back({"A", std::to_string(i), std::to_string(9 - i)});
  for (int i = 0; i < 10; ++i) rows.push_back({"B", std::to_string(10 * i), std::to_string(10 * i)});
  set_up(rows, "HeatMap X=X Y=Y / name=\"H\" xbinsize=_xbinsize_ ybinsize=_ybinsize_;",
         "dynamic _xbinsize_ _ybinsize_;");
  state_.heatmap_state = HeatMapState::shared_bin_sizes;
  ASSERT_TRUE(run(kShareNone).ok());
  EXPECT_EQ(count_, 2);
  const std::vector<std::string> lines = render_lines();
  const std::vector<double> own_x = renderer_increments(lines, "X");
  const std::vector<double> own_y = renderer_increments(lines, "Y");
  // The sizing pass renders each cell with the renderer's bins (the read-back's cells then
  // carry the shared ones).
  ASSERT_GE(own_x.size(), 2u);
  ASSERT_NE(own_x[0], own_x[1]);
  const double x_size = std::min(own_x[0], own_x[1]);
  const double y_size = std::min(own_y[0], own_y[1]);
  std::vector<PublishedTable> renders;
  for (PublishedTable& p : published("VUMatrix"))
    if (p.template_name == "vumatrix" && !p.dynamic.empty()) renders.push_back(std::move(p));
  ASSERT_EQ(renders.size(), 2u);
  for (const PublishedTable& cell : renders) {
    ASSERT_EQ(cell.dynamic.size(), 2u);
    EXPECT_EQ(cell.dynamic[0].at("name"), "_xbinsize_");
    EXPECT_EQ(cell.dynamic[0].at("value").get<double>(), x_size);
    EXPECT_EQ(cell.dynamic[1].at("name"), "_ybinsize_");
    EXPECT_EQ(cell.dynamic[1].at("value").get<double>(), y_size);
  }
  // Every cell's bins lie on the shared grid: midpoints half a size off its multiples.
  for (const PublishedTable& table : cell_tables())
    for (double mid : column_numbers(table, "BIN2D_H__X")) {
      const double steps = (mid - x_size / 2) / x_size;
      EXPECT_NEAR(steps, std::round(steps), 1e-9) << mid;
    }
}

TEST_F(ComputedReadBackTest, PropertiesOfOutlierPositionsBecomeColumnsOfTheirOwn) {
  // Z is in no statement; its properties ending "_OX" or "OGP" become output columns shaped
  // like it, each carrying its property; other properties do not.
  set_up({{"A", "1", "5"}, {"A", "1", "6"}, {"B", "1", "7"}}, "BoxPlot Y=Y / name=\"B\";");
  struct Property {
    std::string name;
    double value;
    bool column;
  };
  const Property properties[] = {
      {"BOX_B_OX", 2.5, true}, {"BOX_B_OGP", 1, true}, {"BOX_B_OXY", 3, false}, {"SIZE", 4, false}};
  for (const Property& p : properties) {
    host::Args set;
    set.int32(host::key::column, 4)
        .atom(host::key::property, host::make_atom(p.name))
        .real(host::key::value, p.value);
    ASSERT_TRUE(state_.render_data.invoke(host::method::set_column, set).ok());
  }
  ASSERT_TRUE(run(kShareNone).ok());
  EXPECT_EQ(count_, 2);
  std::vector<Json> records;
  for (const std::string& line : render_lines()) {
    const Json record = Json::parse(line);
    if (record.at("action") == "publish" && record.at("template") == "Base.Document.Table")
      records.push_back(record);
  }
  ASSERT_EQ(records.size(), 2u);
  for (const Json& record : records) {
    std::map<std::string, Json> columns;
    for (const Json& column : record.at("columns")) columns[column.at("name")] = column;
    EXPECT_FALSE(columns.contains("Z"));
    for (const Property& p : properties) {
      SCOPED_TRACE(p.name);
      ASSERT_EQ(columns.contains(p.name), p.column);
      if (!p.column) continue;
      EXPECT_EQ(columns[p.name].at("type"), "numeric");
      EXPECT_EQ(columns[p.name].at("label"), "Z");
      EXPECT_EQ(columns[p.name].at("properties").at(p.name).get<double>(), p.value);
    }
  }
}

struct RegistryCase {
  int32_t mode;
  std::string message;
};

class NoRegistryTest : public ComputedReadBackTest, public ::testing::WithParamInterface<RegistryCase> {};

// A host without an output registry: the cells cannot be read back; the message names
// the shared-bins road (43) or the others (44).
TEST_P(NoRegistryTest, StopsWithTheMessageOfTheMode) {
  set_up(two_panels(3, 4), kHistogram, kBinDynamics);
  TextContext* limits = host_get_limits_context(0);
  ASSERT_NE(limits, nullptr);
  HostObject* registry = std::exchange(limits->member, nullptr);
  const host::Status status = run(GetParam().mode);
  limits->member = registry;
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(message_count(GetParam().message), 1);
  EXPECT_TRUE(cell_tables().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NoRegistryTest,
    ::testing::Values(RegistryCase{kShareNone, id(msg::matrix::readback_failed)},
                      RegistryCase{kShareFits, id(msg::matrix::readback_failed)},
                      RegistryCase{kShareColumn, id(msg::matrix::shared_bins_readback_failed)},
                      RegistryCase{kShareAll, id(msg::matrix::shared_bins_readback_failed)}));

TEST_F(ComputedReadBackTest, HeatMapSizesWithoutTheOutputRegistryStayZeroWithMessage44) {
  set_up(two_panels(3, 3), "HeatMap X=X Y=Y / name=\"H\";");
  TextContext* limits = host_get_limits_context(0);
  ASSERT_NE(limits, nullptr);
  HostObject* registry = std::exchange(limits->member, nullptr);
  double x = 0, y = 0;
  const host::Status status = matrix_read_heatmap_bin_sizes(manager_.get(), compiled_.compiled, state_, x, y);
  limits->member = registry;
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(message_count(id(msg::matrix::readback_failed)), 1);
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
