// Data objects, publications and renders, the records written for them, and the values
// the renderer computes for histograms, densities and fits, read back as the drivers do.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>

#include "emulator/compiler/template_compiler.h"
#include "emulator/dataservices/data_services.h"
#include "emulator/render/plot_driver.h"
#include "emulator/render/render.h"
#include "emulator/render/render_internal.h"
#include "emulator/render/render_log.h"
#include "host/abi.h"
#include "host/service_types.h"
#include "tests/emulator/render/render_fixture.h"
#include "tests/support/render_records.h"

namespace rendertest {
namespace {

using RendererTest = RenderFixture;

host::Object make_manager() {
  host::Object manager;
  host::Args create;
  create.int32(host::key::manager_create, 1);
  EXPECT_TRUE(host::create_object("rvx", "manager", create, manager).ok());
  return manager;
}

TEST_F(RendererTest, DataObjectColumnsFromVarInfoAndExplicitDescriptions) {
  host::Object data;
  host::Args create;
  create.int32(host::key::data_option, -1)
      .atom(host::key::name, atom("LocalDataObj"))
      .atom(host::key::label, atom("Local Data Object"));
  ASSERT_TRUE(host::create_object("rvx", "data", create, data).ok());
  const char* name = "Region";
  const char* label = "Sales region";
  const char* format = "$CHAR";
  VarInfo region{12, 0, 10, 6, 12, kVarCharacter, name, label, format, 5};
  host::Args copy;
  copy.record(host::key::var_info, &region);
  ASSERT_TRUE(data.invoke(host::method::add_column, copy).ok());
  VarInfo height{8, 2, 4, 6, 0, kVarNumeric, "Height", nullptr, nullptr, 0};
  host::Args renamed;  // a copy under another name and label, numeric length raised to 8
  renamed.record(host::key::var_info, &height)
      .atom(host::key::name, atom("_Mean1_Height_"))
      .atom(host::key::label, atom("Height (Mean)"));
  ASSERT_TRUE(data.invoke(host::method::add_column, renamed).ok());
  host::Args end;
  ASSERT_TRUE(data.invoke(host::method::end_columns, end).ok());

  host::Args sizes;
  sizes.out_int32(host::key::row_length).out_kind(host::key::chain, kArgRecord);
  ASSERT_TRUE(data.get_attributes(sizes).ok());
  EXPECT_GE(sizes.result_of(host::key::row_length).as_int32(), 10 + 8);
  auto* chain = static_cast<RenderedColumnInfo*>(sizes.result_of(host::key::chain).as_pointer());
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(atom_text(chain->name), "Region");
  EXPECT_EQ(atom_text(chain->label), "Sales region");
  EXPECT_EQ(chain->type, 6);
  EXPECT_EQ(chain->length, 10);
  ASSERT_NE(chain->next, nullptr);
  EXPECT_EQ(atom_text(chain->next->name), "_Mean1_Height_");
  EXPECT_EQ(chain->next->type, 5);
  EXPECT_EQ(chain->next->length, 8);
  EXPECT_EQ(chain->next->next, nullptr);

  host::Args describe;
  describe.atom(host::key::column_name, atom("_Mean1_Height_"))
      .out_int32(host::key::column_type)
      .out_atom(host::key::label)
      .out_int32(host::key::length)
      .out_int32(host::key::format_width);
  ASSERT_TRUE(data.invoke(host::method::describe_column, describe).ok());
  EXPECT_EQ(describe.result_of(host::key::column_type).as_int32(), 5);
  EXPECT_EQ(atom_text(describe.result_of(host::key::label).as_atom()), "Height (Mean)");
  EXPECT_EQ(describe.result_of(host::key::length).as_int32(), 8);
  EXPECT_EQ(describe.result_of(host::key::format_width).as_int32(), 8);

  host::Args missing;
  missing.int32(host::key::column, 3).out_int32(host::key::column_type);
  EXPECT_LT(data.invoke(host::method::describe_column, missing).code(), 0);
  host::Args no_name;
  no_name.int32(host::key::column_type, kColumnNumeric);
  EXPECT_LT(data.invoke(host::method::add_column, no_name).code(), 0);
  (void)data.reset();
  end_step_clean();
}

TEST_F(RendererTest, APublicationIsRecordedAsOneJsonLine) {
  {
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Y"});
    std::string table =
        publish_rows(manager, feeder, nullptr, {{1, 2.5}, {kMissing, -3}}, {{"__BYLINE__", 0, "G=1"}});
    EXPECT_EQ(table, "VUChart#1");
  }
  ASSERT_EQ(render_lines().size(), 1u);
  EXPECT_EQ(
      render_lines()[0],
      R"j({"action":"publish","template":"Base.Document.Table","output":"VUChart","label":"The VUChart Procedure",)j"
      R"j("dynamic":[{"name":"__BYLINE__","value":"G=1"}],"table":"VUChart#1",)j"
      R"j("columns":[{"name":"X","label":"X","type":"numeric","nobs":2},{"name":"Y","label":"Y","type":"numeric","nobs":2}],)j"
      R"j("rows":[[1.0,2.5],[null,-3.0]]})j");
  end_step_clean();
}

// Every text of a record may hold bytes that are not UTF-8; each such byte becomes U+FFFD
// and the record is still one line of JSON.
TEST(RenderRecord, TextThatIsNotUtf8IsReplacedNotThrown) {
  const std::string bad = "a\xFF\xC3(b\xE2\x82";
  const std::string shown = "a\uFFFD\uFFFD(b\uFFFD";
  emu::render::DynamicValues dynamics{{bad, bad}, {"N", 1.0}};
  emu::render::Table table;
  table.name = bad;
  table.columns.push_back({bad, bad, bad, 6, 8, 0, 0, 0, {}});
  table.fill_columns();
  table.set_text(table.append_row(), 0, bad);
  table.fill_value_counts();
  const emu::render::RenderRecord record{"publish", bad, bad, bad, &dynamics, &table};
  std::string line;
  ASSERT_NO_THROW(line = emu::render::render_record_json(record));
  const std::string expected_fields[] = {
      R"("template":")" + shown + R"(")",
      R"("output":")" + shown + R"(")",
      R"("label":")" + shown + R"(")",
      R"("dynamic":[{"name":")" + shown + R"(","value":")" + shown + R"("},{"name":"N","value":1.0}])",
      R"("table":")" + shown + R"(")",
      R"("columns":[{"name":")" + shown + R"(","label":")" + shown + R"(","type":"character","format":")" +
          shown + R"(","nobs":1}])",
      R"("rows":[[")" + shown + R"("]])",
  };
  for (const std::string& field : expected_fields) EXPECT_NE(line.find(field), std::string::npos) << field;
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

// Numbers are written with the fewest digits that read back exactly, always as a
// floating-point value; texts with what JSON must escape are escaped.
TEST(RenderRecord, NumbersAndTextsOfRowsAsJson) {
  struct Case {
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {2.5, "2.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {-1234.5678, "-1234.5678"},
      {0.0001, "0.0001"},
      {1e-5, "1e-05"},
      {1e14, "100000000000000.0"},
      {123456789012345.0, "123456789012345.0"},
      {1e15, "1e+15"},
      {1.5e300, "1.5e+300"},
      {-2.5e-100, "-2.5e-100"},
      {5e-324, "5e-324"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {std::numeric_limits<double>::infinity(), "null"},
      {kMissing, "null"},
  };
  emu::render::Table table;
  table.name = "T#1";
  table.columns.push_back({"N", "N", "", 5, 8, 0, 0, 0, {}});
  table.columns.push_back({"S", "S", "", 6, 12, 0, 0, 0, {}});
  table.fill_columns();
  std::string rows;
  for (const Case& c : cases) {
    const uint64_t row = table.append_row();
    table.set_number(row, 0, c.value);
    table.set_text(row, 1, "q\"b\\c\n\t\x01 ");
    rows += std::string(rows.empty() ? "" : ",") + "[" + c.shown + R"(,"q\"b\\c\n\t\u0001"])";
  }
  table.fill_value_counts();
  const emu::render::RenderRecord record{"publish", "t", "o", "l", nullptr, &table};
  const std::string line = emu::render::render_record_json(record);
  EXPECT_TRUE(line.ends_with(R"("rows":[)" + rows + "]}")) << line;
}

void publish_and_render_twice(const std::string& text) {
  Compiled compiled = compile_template(text);
  ASSERT_TRUE(compiled.status.ok());
  host::Object manager = make_manager();
  NumericFeeder feeder({"X", "Y"});
  std::string table = publish_rows(manager, feeder, compiled.compiled, {{3, 1}, {1, 2}, {2, 2}});
  for (double view_max : {10.0, 20.0}) {
    ObjArg pairs[2] = {host::Value::atom(atom("__VIEWMAX__")).record(), host::Value::real(view_max).record()};
    pairs[0].key = host::key::property;
    pairs[1].key = host::key::value;
    host::Args render;
    render.object(host::key::compiled, compiled.compiled)
        .atom(host::key::name, atom("VUChart"))
        .atom(host::key::label, atom("The VUChart Procedure"))
        .atom(host::key::result_table, atom(table))
        .int32(host::key::final, 0)
        .typed_values(host::key::dynamics, pairs, 2);
    ASSERT_TRUE(manager.invoke(host::method::render, render).ok());
  }
}

TEST_F(RendererTest, RenderRecordsAreTheSameForTheSameRun) {
  const std::string text =
      "define statgraph vuchart;dynamic __VIEWMAX__;begingraph;layout overlay / "
      "yaxisopts=(linearopts=(viewmax=__VIEWMAX__));"
      "RegressionPlot X=X Y=Y / name=\"Fit\";endlayout;endgraph;end;";
  emu::RenderCounters before = emu::render_counters();
  publish_and_render_twice(text);
  std::vector<std::string> first = render_lines();
  end_step_clean();
  host().begin_step("again");
  step_ = 2;
  publish_and_render_twice(text);
  EXPECT_EQ(render_lines(), first);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_NE(first[1].find(R"j("action":"render","template":"vuchart")j"), std::string::npos);
  EXPECT_NE(first[1].find(R"j("dynamic":[{"name":"__VIEWMAX__","value":10.0}])j"), std::string::npos);
  EXPECT_NE(first[2].find(R"j("value":20.0)j"), std::string::npos);
  // The publication holds the rows; both renders of the same table name it instead, and
  // the second step writes them afresh in its own file.
  EXPECT_NE(first[0].find(R"j("rows":[[3.0,1.0,)j"), std::string::npos) << first[0];
  for (size_t k : {1u, 2u}) {
    EXPECT_NE(first[k].find(R"j("table":"VUChart#1",)j"), std::string::npos) << first[k];
    EXPECT_TRUE(first[k].ends_with(R"j(,"rows_of":"VUChart#1"})j")) << first[k];
    EXPECT_EQ(first[k].find(R"j("rows")j"), std::string::npos) << first[k];
  }
  emu::RenderCounters after = emu::render_counters();
  EXPECT_EQ(after.publishes - before.publishes, 2);
  EXPECT_EQ(after.renders - before.renders, 4);
  EXPECT_EQ(after.compiles - before.compiles, 2);
  end_step_clean();
}

// Each page of a panel run publishes the same rows again: the file holds them once, and a
// later table with the same values names the table written with them. Equal tables share
// their values; a table with other values, or one whose equal was released, has its own rows.
TEST_F(RendererTest, ATableWithTheValuesOfAnEarlierOneNamesItsRows) {
  {
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Y"});
    const std::vector<std::vector<double>> page = {{1, 2.5}, {kMissing, -3}};
    EXPECT_EQ(publish_rows(manager, feeder, nullptr, page, {{"_panelnum_", 1}}), "VUChart#1");
    EXPECT_EQ(publish_rows(manager, feeder, nullptr, page, {{"_panelnumber_", 2}}), "VUChart#2");
    EXPECT_EQ(publish_rows(manager, feeder, nullptr, {{1, 2.5}, {kMissing, -4}}), "VUChart#3");
    EXPECT_EQ(publish_rows(manager, feeder, nullptr, page, {{"_panelnumber_", 3}}), "VUChart#4");
    auto identity = [](const char* name) { return emu::render::produced_tables().at(name)->values_identity(); };
    EXPECT_EQ(identity("VUChart#2"), identity("VUChart#1"));
    EXPECT_EQ(identity("VUChart#4"), identity("VUChart#1"));
    EXPECT_NE(identity("VUChart#3"), identity("VUChart#1"));
    EXPECT_EQ(host::svc::host_release_named::call("VUChart#1", 9), 0);
    EXPECT_EQ(host::svc::host_release_named::call("VUChart#2", 9), 0);
    EXPECT_EQ(host::svc::host_release_named::call("VUChart#4", 9), 0);
    EXPECT_EQ(publish_rows(manager, feeder, nullptr, page), "VUChart#5");
  }
  const std::vector<std::string> lines = render_lines();
  ASSERT_EQ(lines.size(), 5u);
  const std::string rows = R"j("rows":[[1.0,2.5],[null,-3.0]]})j";
  EXPECT_TRUE(lines[0].ends_with(rows)) << lines[0];
  for (size_t k : {1u, 3u}) {
    EXPECT_NE(lines[k].find(R"j("table":"VUChart#)j" + std::to_string(k + 1) + R"j(",)j"), std::string::npos)
        << lines[k];
    EXPECT_TRUE(lines[k].ends_with(R"j("nobs":2}],"rows_of":"VUChart#1"})j")) << lines[k];
  }
  EXPECT_TRUE(lines[2].ends_with(R"j("rows":[[1.0,2.5],[null,-4.0]]})j")) << lines[2];
  EXPECT_TRUE(lines[4].ends_with(rows)) << lines[4];
  const std::vector<nlohmann::json> records = vu::test::resolve_render_records(lines);
  ASSERT_EQ(records.size(), 5u);
  for (size_t k : {1u, 3u, 4u}) EXPECT_EQ(records[k].at("rows"), records[0].at("rows")) << k;
  end_step_clean();
}

TEST_F(RendererTest, RenderOfAnUnknownTableFailsWithAMessage) {
  Compiled compiled = compile_template("define statgraph g;begingraph;endgraph;end;");
  host::Object manager = make_manager();
  host::Args render;
  render.object(host::key::compiled, compiled.compiled)
      .atom(host::key::name, atom("VUChart"))
      .atom(host::key::label, atom("x"))
      .atom(host::key::result_table, atom("Nothing#1"));
  EXPECT_LT(manager.invoke(host::method::render, render).code(), 0);
  ASSERT_FALSE(host().messages().empty());
  EXPECT_EQ(host().messages().back().text,
            "ERROR: Renderer, render: there is no produced table named Nothing#1.");
  // A produced table released by name is gone for render too.
  NumericFeeder feeder({"X"});
  std::string table = publish_rows(manager, feeder, nullptr, {{1}});
  EXPECT_EQ(host::svc::host_release_named::call(table.data(), static_cast<int64_t>(table.size())), 0);
  EXPECT_LT(host::svc::host_release_named::call(table.data(), static_cast<int64_t>(table.size())), 0);
  host::Args again;
  again.object(host::key::compiled, compiled.compiled)
      .atom(host::key::name, atom("VUChart"))
      .atom(host::key::label, atom("x"))
      .atom(host::key::result_table, atom(table));
  EXPECT_LT(manager.invoke(host::method::render, again).code(), 0);
  (void)feeder.data.reset();
  (void)manager.reset();
  (void)compiled.compiler.reset();
  end_step_clean();
}

void expect_values(const ProducedColumn* column, const std::vector<double>& expected) {
  ASSERT_NE(column, nullptr);
  SCOPED_TRACE(column->name);
  EXPECT_EQ(column->observations, static_cast<double>(expected.size()));
  ASSERT_EQ(column->numbers.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(column->numbers[i], expected[i], 1e-9) << "row " << i;
}

TEST_F(RendererTest, HistogramBinsComeFromTheDynamicValues) {
  {
    Compiled compiled = compile_template(
        "define statgraph vuchart;dynamic _NBINS_ _BINSTART_ _BINWIDTH_;begingraph;layout overlay;"
        "Histogram X / nbins=_NBINS_ binstart=_BINSTART_ binwidth=_BINWIDTH_ scale=count name=\"H\";"
        "endlayout;endgraph;end;");
    ASSERT_TRUE(compiled.status.ok());
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Other"});
    std::string table = publish_rows(manager, feeder, compiled.compiled,
                                     {{1, 0}, {2, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 0}, {kMissing, 0}},
                                     {{"_NBINS_", 3}, {"_BINSTART_", 1}, {"_BINWIDTH_", 1}});
    std::vector<ProducedColumn> columns = read_back(table, compiled.compiled);
    expect_values(find_column(columns, "BIN_H__X"), {1, 2, 3});
    expect_values(find_column(columns, "BIN_H__Y"), {1, 2, 3});
    expect_values(find_column(columns, "BIN_H__COUNT"), {1, 2, 3});
    // Input columns: the template's X is referenced, the other column is passed over.
    ASSERT_NE(find_column(columns, "X"), nullptr);
    EXPECT_EQ(find_column(columns, "X")->observations, 7);
    EXPECT_EQ(find_column(columns, "X")->reference, 1);
    EXPECT_EQ(find_column(columns, "Other")->reference, 0);
    EXPECT_EQ(find_column(columns, "BIN_H__Y")->reference, 1);
    // The root hands out the document of the latest template used, the same one.
    HostObject* root = nullptr;
    ASSERT_TRUE(host::object_root(root).ok());
    host::Args from_root;
    from_root.out_object(host::key::document);
    ASSERT_TRUE(host::invoke(root, host::method::take_document, from_root).ok());
    host::Args from_template;
    from_template.out_object(host::key::document);
    ASSERT_TRUE(host::invoke(compiled.compiled, host::method::take_document, from_template).ok());
    EXPECT_EQ(from_root.result_of(host::key::document).as_object(),
              from_template.result_of(host::key::document).as_object());
  }
  end_step_clean();
}

TEST_F(RendererTest, NormalDensityAndRegressionFitWithLimits) {
  {
    Compiled compiled = compile_template(
        "define statgraph vuchart;begingraph;layout overlay;"
        "DensityPlot X / name=\"D\";"
        "RegressionPlot X=X Y=Y / clm=\"CLM\" name=\"R\";"
        "endlayout;endgraph;end;");
    ASSERT_TRUE(compiled.status.ok()) << (host().messages().empty() ? "" : host().messages().back().text);
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Y"});
    std::string table = publish_rows(manager, feeder, compiled.compiled, {{1, 1}, {2, 3}, {3, 2}, {4, 4}});
    std::vector<ProducedColumn> columns = read_back(table, compiled.compiled);
    // X: mean 2.5, sd sqrt(5/3); the density at the mean is 1 / (sd sqrt(2 pi)).
    const ProducedColumn* density = find_column(columns, "NORMLD_D__Y");
    ASSERT_NE(density, nullptr);
    ASSERT_EQ(density->numbers.size(), 201u);
    EXPECT_NEAR(density->numbers[100], 1 / (std::sqrt(5.0 / 3) * std::sqrt(2 * M_PI)), 1e-12);
    expect_values(find_column(columns, "NORMLD_D__X"), [] {
      std::vector<double> grid;
      for (int i = 0; i <= 200; ++i) grid.push_back(1 + 3.0 * i / 200);
      return grid;
    }());
    // Least squares: slope 4/5, intercept 1/2; the curve runs from 1.3 at x=1 to 3.7 at x=4.
    const ProducedColumn* fit = find_column(columns, "REGRESSION_R__Y");
    ASSERT_NE(fit, nullptr);
    ASSERT_EQ(fit->numbers.size(), 201u);
    EXPECT_NEAR(fit->numbers.front(), 1.3, 1e-12);
    EXPECT_NEAR(fit->numbers.back(), 3.7, 1e-12);
    const ProducedColumn* lower = find_column(columns, "REGRESSION_R__CLMLL");
    const ProducedColumn* upper = find_column(columns, "REGRESSION_R__CLMLU");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    // At the mean of x the half-width is t(0.975, 2) * sqrt(MSE / 4), MSE = 1.8 / 2.
    EXPECT_NEAR(upper->numbers[100] - fit->numbers[100], 4.302652729749464 * std::sqrt(0.9 / 4), 1e-9);
    EXPECT_NEAR(fit->numbers[100] - lower->numbers[100], 4.302652729749464 * std::sqrt(0.9 / 4), 1e-9);
  }
  end_step_clean();
}

TEST_F(RendererTest, LoessAndPenalisedSplineReproduceAStraightLine) {
  {
    Compiled compiled = compile_template(
        "define statgraph vuchart;begingraph;layout overlay;"
        "LoessPlot X=X Y=Y / name=\"L\";PBSplinePlot X=X Y=Y / name=\"P\";endlayout;endgraph;end;");
    ASSERT_TRUE(compiled.status.ok());
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Y"});
    std::vector<std::vector<double>> rows;
    for (int x = 1; x <= 12; ++x) rows.push_back({double(x), 2.0 * x + 1});
    std::string table = publish_rows(manager, feeder, compiled.compiled, rows);
    std::vector<ProducedColumn> columns = read_back(table, compiled.compiled);
    for (const char* name : {"LOESS_L__Y", "PBSPLINE_P__Y"}) {
      SCOPED_TRACE(name);
      const ProducedColumn* fit = find_column(columns, name);
      ASSERT_NE(fit, nullptr);
      ASSERT_EQ(fit->observations, 201);
      // grid from 1 to 12: point i lies at 1 + 11 i / 200, where the line is 2x + 1.
      for (size_t i : {size_t{0}, size_t{57}, size_t{200}})
        EXPECT_NEAR(fit->numbers[i], 3 + 22.0 * i / 200, 1e-6);
    }
  }
  end_step_clean();
}

TEST_F(RendererTest, AProducedTableOpensAsADataSetAndRepublishesThroughAttachData) {
  {
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Y"});
    std::string table = publish_rows(manager, feeder, nullptr, {{2, 20}, {1, 10}});
    HostAtom name = atom(table);
    host::Args open;
    open.atom(host::key::location, name)
        .out_kind(host::key::dataset_handle, kArgRawPointer)
        .int32(host::key::open_mode, 1);
    ASSERT_TRUE(manager.invoke(host::method::open, open).ok());
    auto* handle = static_cast<DataSetHandle*>(open.result_of(host::key::dataset_handle).as_pointer());
    ASSERT_NE(handle, nullptr);
    const emu::DataSet* data = emu::data_set_of(handle);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->row_count(), 2u);
    EXPECT_EQ(data->variable(2).name, "Y");
    EXPECT_EQ(data->number(0, 2), 20);

    // The re-sort path: a data object made by the manager, attached to the opened table.
    host::Object internal;
    host::Args none;
    ASSERT_TRUE(
        host::create_object("rvx", "data", none, internal, host::ReleaseStyle::plain, manager.get()).ok());
    host::Args attach;
    attach.pointer(host::key::dataset_handle, handle);
    ASSERT_TRUE(internal.invoke(host::method::attach_data, attach).ok());
    host::Args chain;
    chain.out_kind(host::key::chain, kArgRecord);
    ASSERT_TRUE(internal.get_attributes(chain).ok());  // the columns are there before the rows
    auto* first = static_cast<RenderedColumnInfo*>(chain.result_of(host::key::chain).as_pointer());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(atom_text(first->name), "X");
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(atom_text(first->next->name), "Y");
    HostAtom location = nullptr;
    host::Args publish;
    publish.out_object(host::key::positional)
        .object(host::key::data, internal.get())
        .atom(host::key::compiled, atom("base.datastep.table"))
        .atom(host::key::name, atom("Internal"))
        .atom(host::key::label, atom("Internal"))
        .result_location(host::key::location, &location)
        .int32(host::key::final, 1);
    ASSERT_TRUE(manager.invoke(host::method::publish, publish).ok());
    host::Args run;
    ASSERT_TRUE(internal.invoke(host::method::run, run).ok());
    host::Args commit;
    commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
    ASSERT_TRUE(internal.invoke(host::method::commit, commit).ok());
    host::Args take;
    take.object(host::key::positional, publish.result(0).as_object());
    ASSERT_TRUE(manager.invoke(host::method::take_result, take).ok());
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(atom_text(location), "Internal#1");
    host::Args close;
    close.pointer(host::key::dataset_handle, handle);
    ASSERT_TRUE(manager.invoke(host::method::close, close).ok());
  }
  std::vector<std::string> lines = render_lines();
  ASSERT_EQ(lines.size(), 2u);
  // The republished rows are those of the table read: the record names it for them.
  EXPECT_TRUE(lines[1].ends_with(R"j(,"rows_of":"VUChart#1"})j")) << lines[1];
  const std::vector<nlohmann::json> records = vu::test::resolve_render_records(lines);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].at("rows").dump(), "[[2.0,20.0],[1.0,10.0]]");
  end_step_clean();
}

TEST_F(RendererTest, AnAttachedDataObjectLoadsRowsThroughItsBinding) {
  DataSetHandle* input = open_rows({numeric("G"), numeric("X")}, {{"1", "10"}, {"1", "20"}, {"2", "30"}});
  {
    host::Object manager = make_manager();
    host::Object by_data;
    host::Args create;
    create.int32(host::key::data_option, -1)
        .atom(host::key::name, atom("VUMatrix  by-data"))
        .atom(host::key::label, atom("VUMatrix by-data"));
    ASSERT_TRUE(host::create_object("rvx", "data", create, by_data).ok());
    host::Args attach;
    attach.pointer(host::key::dataset_handle, input);
    ASSERT_TRUE(by_data.invoke(host::method::attach_data, attach).ok());
    host::Args binding_args;
    binding_args.out_kind(host::key::binding, kArgRawPointer);
    ASSERT_TRUE(by_data.get_attributes(binding_args).ok());
    auto* binding = static_cast<ObsBinding*>(binding_args.result_of(host::key::binding).as_pointer());
    ASSERT_NE(binding, nullptr);
    HostAtom location = nullptr;
    host::Args publish;
    publish.out_object(host::key::positional)
        .object(host::key::data, by_data.get())
        .atom(host::key::compiled, atom("base.datastep.table"))
        .atom(host::key::name, atom("ByData"))
        .atom(host::key::label, atom("By-group split"))
        .result_location(host::key::location, &location)
        .int32(host::key::final, 1);
    ASSERT_TRUE(manager.invoke(host::method::publish, publish).ok());
    RowCursor cursor{};
    cursor.handle = input;
    while (host::svc::host_cursor_next::call(&cursor) == 0 && input->fast_row != nullptr) {
      ASSERT_EQ(host::svc::host_binding_load_row::call(binding, 0), 0);
      host::Args add;
      ASSERT_TRUE(by_data.invoke(host::method::add_row, add).ok());
    }
    host::Args commit;
    commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
    ASSERT_TRUE(by_data.invoke(host::method::commit, commit).ok());
    host::Args take;
    take.object(host::key::positional, publish.result(0).as_object());
    ASSERT_TRUE(manager.invoke(host::method::take_result, take).ok());
    EXPECT_EQ(atom_text(location), "ByData#1");
  }
  std::vector<std::string> lines = render_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(R"j("rows":[[1.0,10.0],[1.0,20.0],[2.0,30.0]])j"), std::string::npos) << lines[0];
  emu::close_data_set(host(), input);
  end_step_clean();
}

TEST_F(RendererTest, BeginOutputJoinsTheCellTablesOfAGroup) {
  {
    host::Object manager = make_manager();
    NumericFeeder first({"X", "Y"});
    NumericFeeder second({"X", "Z"});
    HostAtom cells[2] = {atom(publish_rows(manager, first, nullptr, {{1, 2}})),
                         atom(publish_rows(manager, second, nullptr, {{3, 4}, {5, 6}}))};
    HostAtom joined = nullptr;
    host::Args begin;
    begin.atom(host::key::name, atom("VUMatrix"))
        .atom(host::key::label, atom("The VUMatrix Procedure"))
        .raw(ObjArg{host::key::result_table, kArgTemplate, {}, 0, 2, cells})
        .result_location(host::key::location, &joined)
        .int32(host::key::weighted_limits, 0);
    ASSERT_TRUE(manager.invoke(host::method::begin_output, begin).ok());
    ASSERT_NE(joined, nullptr);
    std::vector<ProducedColumn> columns = read_back(atom_text(joined), nullptr);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].numbers, (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(columns[1].name, "Y");
    EXPECT_EQ(columns[1].numbers[0], 2);
    EXPECT_TRUE(std::isnan(columns[1].numbers[1]));
    EXPECT_EQ(columns[2].name, "Z");
    EXPECT_EQ(columns[2].numbers[2], 6);
  }
  end_step_clean();
}

// The template writer's kernel(...) item, with nothing in it: the bandwidth is Silverman's.
TEST(ComputedPlots, KernelDensityWithTheSilvermanBandwidth) {
  emu::CompileResult compiled = emu::compile(
      "define statgraph g;begingraph;layout overlay;DensityPlot X / name=\"K\" kernel();endlayout;endgraph;end;");
  ASSERT_TRUE(compiled.ok()) << compiled.error->message();
  ASSERT_TRUE(compiled.tmpl->graph.children[0].children[0].is("DensityPlot"));
  emu::render::Table table;
  table.columns.push_back({"X", "", "", 5, 8, 0, 0, 0, {}});
  for (double x : {1.0, 2.0, 3.0, 4.0}) table.set_number(table.append_row(), 0, x);
  table.fill_value_counts();
  std::vector<std::string> added = emu::render::add_computed_columns(*compiled.tmpl, {}, table);
  ASSERT_EQ(added, (std::vector<std::string>{"KERNEL_K__X", "KERNEL_K__Y"}));
  // sd sqrt(5/3); quartiles by the renderer's one quantile rule 1.5 and 3.5, IQR / 1.34 = 1.49 is
  // the larger; h = 0.9 * sqrt(5/3) * 4^(-1/5).
  const double h = 0.9 * std::sqrt(5.0 / 3) * std::pow(4.0, -0.2);
  double expected = 0;
  for (double x : {1.0, 2.0, 3.0, 4.0})
    expected += std::exp(-0.5 * std::pow((2.5 - x) / h, 2)) / std::sqrt(2 * M_PI);
  expected /= 4 * h;
  const size_t y = *table.find("KERNEL_K__Y");
  EXPECT_EQ(table.value_counts[y], 201u);
  EXPECT_NEAR(table.number(100, y), expected, 1e-12);
}

// Values near the ends of the double range: each computed plot gives its values, or
// missing values and a warning, and never stops the renderer.
TEST_F(RendererTest, ExtremeValuesGiveComputedValuesOrMissingValuesAndAWarning) {
  struct Case {
    const char* statement;
    std::vector<double> x, y;
    const char* column;      // the values checked
    std::vector<double> at;  // expected at rows 0, 100 and 200 (relative 1e-9); empty: all missing
    const char* warning;     // part of the warning's text; null: none
  };
  const double tiny = 1e-320;  // subnormal
  // 1, -1 and 0.5 times 1e300: mean 1/6 and deviation sqrt(13/12) times 1e300.
  auto big_density = [](double u) {
    const double sd = std::sqrt(13.0 / 12), z = (u - 1.0 / 6) / sd;
    return std::exp(-z * z / 2) / (std::sqrt(2 * M_PI) * sd) / 1e300;
  };
  const Case cases[] = {
      // Their deviation overflowed and the normal density threw.
      {"DensityPlot X / name=\"D\"",
       {1e300, -1e300, 5e299},
       {},
       "NORMLD_D__Y",
       {big_density(-1), big_density(0), big_density(1)},
       nullptr},
      {"DensityPlot X / name=\"D\"",
       {1.5e308, -1e308, 0, 1e308},
       {},
       "NORMLD_D__X",
       {-1e308, 2.5e307, 1.5e308},
       nullptr},
      // Densities of about 1e320 have no double.
      {"DensityPlot X / name=\"D\"",
       {tiny, 2 * tiny, 4 * tiny},
       {},
       "NORMLD_D__Y",
       {},
       "too large or too close"},
      {"DensityPlot X / name=\"D\"", {3, 3, 3}, {}, "NORMLD_D__Y", {}, "the values do not vary"},
      {"DensityPlot X / name=\"D\"", {3}, {}, "NORMLD_D__Y", {}, "a single value has no spread"},
      // Fits of y = x: the same straight line at any scale.
      {"RegressionPlot X=X Y=Y / name=\"R\"",
       {1e300, 2e300, 3e300},
       {1e300, 2e300, 3e300},
       "REGRESSION_R__Y",
       {1e300, 2e300, 3e300},
       nullptr},
      {"LoessPlot X=X Y=Y / name=\"L\"",
       {tiny, 2 * tiny, 3 * tiny, 4 * tiny},
       {1, 2, 3, 4},
       "LOESS_L__Y",
       {1, 2.5, 4},
       nullptr},
      {"PBSplinePlot X=X Y=Y / name=\"P\"",
       {-1.7e308, 0, 1.7e308},
       {-1.7e308, 0, 1.7e308},
       "PBSPLINE_P__Y",
       {-1.7e308, 0, 1.7e308},
       nullptr},
      {"RegressionPlot X=X Y=Y / name=\"R\"",
       {1, 1, 1},
       {1, 2, 3},
       "REGRESSION_R__Y",
       {},
       "do not determine"},
      // Bins that leave values out: no bins at all.
      {"Histogram X / nbins=3 binstart=5.5 binwidth=1 name=\"H\"",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       {},
       "BIN_H__COUNT",
       {},
       "Histogram H: no histogram is drawn: its bins hold 4 of the 11 values."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    emu::CompileResult compiled = emu::compile(std::string("define statgraph g;begingraph;layout overlay;") +
                                               c.statement + ";endlayout;endgraph;end;");
    ASSERT_TRUE(compiled.ok());
    emu::render::Table table;
    table.columns.push_back({"X", "", "", 5, 8, 0, 0, 0, {}});
    table.columns.push_back({"Y", "", "", 5, 8, 0, 0, 0, {}});
    table.fill_columns();
    for (size_t i = 0; i < c.x.size(); ++i) {
      const uint64_t row = table.append_row();
      table.set_number(row, 0, c.x[i]);
      table.set_number(row, 1, c.y.empty() ? kMissing : c.y[i]);
    }
    table.fill_value_counts();
    host().messages().clear();
    ASSERT_NO_THROW(emu::render::add_computed_columns(*compiled.tmpl, {}, table));
    const std::optional<size_t> column = table.find(c.column);
    ASSERT_TRUE(column.has_value());
    const size_t rows = table.value_counts[*column];
    if (c.at.empty()) {
      if (std::string_view(c.statement).rfind("Histogram", 0) == 0) {
        EXPECT_EQ(rows, 0u);
      }
      for (size_t r = 0; r < rows; ++r) EXPECT_TRUE(std::isnan(table.number(r, *column)));
    } else {
      ASSERT_EQ(rows, 201u);
      const double tolerance = std::max(std::fabs(c.at.front()), std::fabs(c.at.back())) * 1e-9;
      for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(table.number(100 * k, *column), c.at[k], tolerance);
    }
    if (c.warning == nullptr) {
      EXPECT_TRUE(host().messages().empty()) << host().messages().front().text;
    } else {
      ASSERT_EQ(host().messages().size(), 1u);
      EXPECT_NE(host().messages()[0].text.find(c.warning), std::string::npos) << host().messages()[0].text;
      EXPECT_EQ(host().messages()[0].text.rfind("WARNING: Renderer, ", 0), 0u);
    }
    host().messages().clear();  // checked here, case by case
  }
}

// The columns the renderer computes for one plot statement over X and Y, and the messages it gave.
struct ComputedFit {
  emu::render::Table table;
  std::vector<std::string> messages;
  std::vector<double> column(const std::string& name) const {
    std::vector<double> values;
    const std::optional<size_t> c = table.find(name);
    if (!c) return values;
    for (size_t r = 0; r < table.value_counts[*c]; ++r) values.push_back(table.number(r, *c));
    return values;
  }
};

ComputedFit compute_fit(emu::Host& host, const std::string& statement, const std::vector<double>& x,
                        const std::vector<double>& y) {
  ComputedFit out;
  emu::CompileResult compiled =
      emu::compile("define statgraph g;begingraph;layout overlay;" + statement + ";endlayout;endgraph;end;");
  EXPECT_TRUE(compiled.ok()) << statement;
  if (!compiled.ok()) return out;
  out.table.columns.push_back({"X", "", "", 5, 8, 0, 0, 0, {}});
  out.table.columns.push_back({"Y", "", "", 5, 8, 0, 0, 0, {}});
  out.table.fill_columns();
  for (size_t i = 0; i < x.size(); ++i) {
    const uint64_t row = out.table.append_row();
    out.table.set_number(row, 0, x[i]);
    out.table.set_number(row, 1, y[i]);
  }
  out.table.fill_value_counts();
  host.messages().clear();
  EXPECT_NO_THROW(emu::render::add_computed_columns(*compiled.tmpl, {}, out.table));
  for (const auto& message : host.messages()) out.messages.push_back(message.text);
  return out;
}

// The fit options of the template shape the curve: REG takes every degree from 1 to 10 (and
// warns where the data or the option hold it lower), PBSPLINE its knots and the degree of its
// pieces; a limit that cannot be computed is missing, with a warning and no library error.
TEST_F(RendererTest, FitOptionsShapeTheCurve) {
  std::vector<double> wide_x, quartic, eighth, square;
  for (int i = 0; i <= 16; ++i) {
    const double v = -1 + i / 8.0;
    wide_x.push_back(v);
    quartic.push_back(v * v * v * v - v);
    eighth.push_back(std::pow(v, 8));
    square.push_back(v * v);
  }
  const std::vector<double> two_x = {69, 56.5}, two_y = {112.5, 84};
  const std::vector<double> swing_x = {1, 2, 3, 4}, swing_y = {1.7e308, -1.7e308, 1.7e308, -1.7e308};
  struct Case {
    const char* statement;
    const std::vector<double>& x;
    const std::vector<double>& y;
    const char* column;
    std::function<double(double)> expected;  // of the grid's x; null: every value missing
    const char* warning;                     // the whole warning; null: none
  };
  const Case cases[] = {
      {"RegressionPlot X=X Y=Y / Degree=4 name=\"R\"", wide_x, quartic, "REGRESSION_R__Y",
       [](double v) { return v * v * v * v - v; }, nullptr},
      {"RegressionPlot X=X Y=Y / Degree=8 name=\"R\"", wide_x, eighth, "REGRESSION_R__Y",
       [](double v) { return std::pow(v, 8); }, nullptr},
      {"RegressionPlot X=X Y=Y / Degree=12.5 name=\"R\"", wide_x, eighth, "REGRESSION_R__Y",
       [](double v) { return std::pow(v, 8); },
       "WARNING: Renderer, RegressionPlot R: Degree=12.5 is outside 1 to 10; 10 is used."},
      {"RegressionPlot X=X Y=Y / Degree=2 name=\"R\"", two_x, two_y, "REGRESSION_R__Y",
       [](double v) { return 84 + (v - 56.5) * 28.5 / 12.5; },
       "WARNING: Renderer, RegressionPlot R: its distinct X values determine a polynomial of degree 1 at "
       "most; that polynomial is drawn instead of one of degree 2."},
      {"PBSplinePlot X=X Y=Y / NKnots=5 Maxpoints=50 clm=\"B\" name=\"P\"", two_x, two_y, "PBSPLINE_P__Y",
       [](double v) { return 84 + (v - 56.5) * 28.5 / 12.5; },
       "WARNING: Renderer, PBSplinePlot P: its limits are missing: the fit leaves too few error degrees of "
       "freedom."},
      {"PBSplinePlot X=X Y=Y / NKnots=5 Maxpoints=50 clm=\"B\" name=\"P\"", two_x, two_y, "PBSPLINE_P__CLMLU",
       nullptr,
       "WARNING: Renderer, PBSplinePlot P: its limits are missing: the fit leaves too few error "
       "degrees of freedom."},
      // Local parabolas follow a parabola exactly, local lines do not; robustness iterations
      // keep it.
      {"LoessPlot X=X Y=Y / Degree=2 Smooth=0.5 name=\"L\"", wide_x, square, "LOESS_L__Y",
       [](double v) { return v * v; }, nullptr},
      {"LoessPlot X=X Y=Y / Degree=3 Smooth=0.5 name=\"L\"", wide_x, square, "LOESS_L__Y",
       [](double v) { return v * v; },
       "WARNING: Renderer, LoessPlot L: Degree=3 is outside 1 to 2; 2 is used."},
      {"LoessPlot X=X Y=Y / Degree=2 Reweight=1000 Smooth=0.5 name=\"L\"", wide_x, square, "LOESS_L__Y",
       [](double v) { return v * v; },
       "WARNING: Renderer, LoessPlot L: Reweight=1000 is outside 0 to 100; 100 is used."},
      {"PBSplinePlot X=X Y=Y / Degree=0 NKnots=0 name=\"P\"", wide_x, eighth, "PBSPLINE_P__Y",
       [&](double) { return std::accumulate(eighth.begin(), eighth.end(), 0.0) / 17; }, nullptr},
      {"RegressionPlot X=X Y=Y / clm=\"B\" name=\"R\"", swing_x, swing_y, "REGRESSION_R__Y",
       [](double v) { return (v - 2.5) * -0.4 * 1.7e308; },  // slope -0.4 * 1.7e308 through (2.5, 0)
       "WARNING: Renderer, RegressionPlot R: some of its limits are missing: they are beyond the range of "
       "numbers."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.statement) + " " + c.column);
    const ComputedFit fit = compute_fit(host(), c.statement, c.x, c.y);
    const std::vector<double> values = fit.column(c.column);
    const std::vector<double> grid =
        fit.column(std::string(c.column).substr(0, std::string(c.column).rfind("__")) + "__X");
    ASSERT_FALSE(values.empty());
    ASSERT_EQ(grid.size(), values.size());
    for (size_t g = 0; g < values.size(); ++g) {
      if (!c.expected) {
        EXPECT_TRUE(std::isnan(values[g])) << g;
        continue;
      }
      const double expected = c.expected(grid[g]);
      EXPECT_NEAR(values[g], expected, 1e-9 * std::max(1.0, std::fabs(expected))) << "x " << grid[g];
    }
    EXPECT_EQ(fit.messages, c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    host().messages().clear();  // checked here, case by case
  }
}

TEST_F(RendererTest, AStepThatLeaksAnObjectIsReported) {
  host::Object manager = make_manager();
  (void)manager.detach();
  emu::StepReport report = host().end_step();
  ASSERT_FALSE(report.problems.empty());
  EXPECT_NE(report.problems[0].find("rvx/manager"), std::string::npos) << report.problems[0];
}

}  // namespace
}  // namespace rendertest
