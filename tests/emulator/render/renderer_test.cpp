// Data objects, publications and renders, the records written for them, and the tables they
// produce, read back as the drivers do (the values computed for plots are in
// computed_values_test.cpp).
#include <cstring>
#include <limits>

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

// Builds a data object from two VarInfo descriptions, the second with its name and label
// overridden by atoms, then reads the columns back in two ways: as the chain from get_attributes,
// and one at a time through describe_column. Both reads come after end_columns.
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
  // The counts must match the literals they go with: 6 for "Region", 12 for "Sales region" and 5
  // for "$CHAR". The 10 is the storage length, which comes back as chain->length below.
  VarInfo region{12, 0, 10, 6, 12, kVarCharacter, name, label, format, 5};
  host::Args copy;
  copy.record(host::key::var_info, &region);
  ASSERT_TRUE(data.invoke(host::method::add_column, copy).ok());
  // The stored length here is 4, yet the column reads back with length 8, since a numeric cell of
  // a data object is a full double. The label is null with a count of 0, so the label can only
  // come from the atom passed beside the record.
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
  // A lower bound, not an exact size: 10 bytes of text and 8 of number need at least 18, and
  // padding that aligns the number may make the row longer.
  EXPECT_GE(sizes.result_of(host::key::row_length).as_int32(), 10 + 8);
  // The chain is a linked list in the order of the add_column calls, ended by a null next. Type 6
  // is a character column and type 5 a numeric one.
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

  // The column is looked up by its new name, which shows that the override replaced "Height" for
  // lookups as well as for display.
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

  // Only two columns exist, so number 3 must give a negative status. A column description with a
  // type but no name is refused in the same way.
  host::Args missing;
  missing.int32(host::key::column, 3).out_int32(host::key::column_type);
  EXPECT_LT(data.invoke(host::method::describe_column, missing).code(), 0);
  host::Args no_name;
  no_name.int32(host::key::column_type, kColumnNumeric);
  EXPECT_LT(data.invoke(host::method::add_column, no_name).code(), 0);
  (void)data.reset();
  // The data object is reset first because an object still alive when a step ends is listed as a
  // problem, as the leak test at the end shows, and end_step_clean accepts none.
  end_step_clean();
}

// Publishes two rows with no compiled template and compares the whole record text, so a change in
// member order, spacing or number format fails here first.
TEST_F(RendererTest, APublicationIsRecordedAsOneJsonLine) {
  {
    // The manager and the feeder live in an inner block so that both are released before the step
    // ends.
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Y"});
    // The dynamic value has both a number 0 and a text; a text that is not empty wins, so the
    // record shows "G=1". The NaN in the second row is written as null.
    std::string table =
        publish_rows(manager, feeder, nullptr, {{1, 2.5}, {kMissing, -3}}, {{"__BYLINE__", 0, "G=1"}});
    // A produced table is named after its output, with "#" and a running number.
    EXPECT_EQ(table, "VUChart#1");
  }
  ASSERT_EQ(render_lines().size(), 1u);
  // With no compiled object the template is the class atom "Base.Document.Table". The nobs of X is
  // 2 although one of its values is missing, because it counts rows and not present values. A
  // column without a format has no format member.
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
  // FF can never start a UTF-8 sequence, C3 needs a continuation byte but meets "(", and E2 82 is
  // a three-byte sequence cut short. The "(" and "b" must survive, and the cut sequence at the end
  // gives one U+FFFD for its two bytes.
  const std::string bad = "a\xFF\xC3(b\xE2\x82";
  const std::string shown = "a\uFFFD\uFFFD(b\uFFFD";
  emu::render::DynamicValues dynamics{{bad, bad}, {"N", 1.0}};
  emu::render::Table table;
  table.name = bad;
  // The bad text goes into name, label and format alike, as each is written to the record
  // separately. Type 6 makes the column "character" in the expected text.
  table.columns.push_back({bad, bad, bad, 6, 8, 0, 0, 0, {}});
  table.fill_columns();
  table.set_text(table.append_row(), 0, bad);
  table.fill_value_counts();
  // The record is given the addresses of dynamics and table, so both must outlive it.
  const emu::render::RenderRecord record{"publish", bad, bad, bad, &dynamics, &table};
  std::string line;
  // An assertion rather than an expectation: after a throw, line would still be empty and each
  // search below would fail with a misleading message.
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
  // A raw line break inside a record would split it in two for anything that reads the records
  // line by line.
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

// Numbers are written with the fewest digits that read back exactly, always as a
// floating-point value; texts with what JSON must escape are escaped.
TEST(RenderRecord, NumbersAndTextsOfRowsAsJson) {
  struct Case {
    double value;
    const char* shown;
  };
  // The neighbouring values pin where the notation changes: 0.0001 is written out but 1e-5 is not,
  // and 1e14 is written out but 1e15 is not. 5e-324 is the smallest positive double, negative zero
  // keeps its sign, and infinity and NaN become null because JSON has no numbers for them.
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
    // The text holds a quote, a backslash, a line feed, a tab, a control character and a trailing
    // blank. The blank is absent from the expected text below, because trailing blanks of a
    // character value are dropped.
    table.set_text(row, 1, "q\"b\\c\n\t\x01 ");
    // Inside the raw string the backslashes are the JSON escapes themselves. The first case gives
    // the row [2.5,"..."], and a comma precedes each later one, so rows grows into the exact body
    // of the JSON array.
    rows += std::string(rows.empty() ? "" : ",") + "[" + c.shown + R"(,"q\"b\\c\n\t\u0001"])";
  }
  table.fill_value_counts();
  const emu::render::RenderRecord record{"publish", "t", "o", "l", nullptr, &table};
  const std::string line = emu::render::render_record_json(record);
  // Only the tail is compared, since the members before the rows are covered by other tests.
  EXPECT_TRUE(line.ends_with(R"("rows":[)" + rows + "]}")) << line;
}

// Compiles the template once, publishes three rows once and renders that table twice with
// __VIEWMAX__ 10 and then 20, which makes three records. The objects are locals, so they are gone
// on return and the caller can end its step. A failed ASSERT here leaves only this helper; the
// calling test goes on.
void publish_and_render_twice(const std::string& text) {
  Compiled compiled = compile_template(text);
  ASSERT_TRUE(compiled.status.ok());
  host::Object manager = make_manager();
  NumericFeeder feeder({"X", "Y"});
  std::string table = publish_rows(manager, feeder, compiled.compiled, {{3, 1}, {1, 2}, {2, 2}});
  for (double view_max : {10.0, 20.0}) {
    // A dynamic value travels as a pair of argument records, the variable's name under the
    // property key and its value under the value key. The count passed with them is 2, the number
    // of records and not of pairs.
    ObjArg pairs[2] = {host::Value::atom(atom("__VIEWMAX__")).record(), host::Value::real(view_max).record()};
    pairs[0].key = host::key::property;
    pairs[1].key = host::key::value;
    // The render refers to the published rows only by the table's name, which is why publish_rows
    // has to come first.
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
  // The regression plot needs computed columns, so the published rows go on after X and Y; the
  // check on first[0] therefore looks for "[[3.0,1.0," with a comma where the row would otherwise
  // end.
  const std::string text =
      "define statgraph vuchart;dynamic __VIEWMAX__;begingraph;layout overlay / "
      "yaxisopts=(linearopts=(viewmax=__VIEWMAX__));"
      "RegressionPlot X=X Y=Y / name=\"Fit\";endlayout;endgraph;end;";
  // The counters are compared as differences, so counts left by earlier tests in the same process
  // do not matter.
  emu::RenderCounters before = emu::render_counters();
  publish_and_render_twice(text);
  std::vector<std::string> first = render_lines();
  end_step_clean();
  // step_ has to follow the host's step by hand, because render_lines picks the file from it; left
  // at 1, the comparison below would read the first step's file again and prove nothing.
  host().begin_step("again");
  step_ = 2;
  publish_and_render_twice(text);
  // Equal lines include equal table names, so the numbering starts again at VUChart#1 in the new
  // step.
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
    // The closing quote in the pattern matters: without it the search would also match "rows_of".
    EXPECT_EQ(first[k].find(R"j("rows")j"), std::string::npos) << first[k];
  }
  // Each call of the helper adds one publication, two renders and one compilation, and it ran
  // twice.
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
    // The dynamics differ from page to page while the values are the same. Sharing depends on the
    // values alone, so the second and fourth tables still share with the first.
    EXPECT_EQ(publish_rows(manager, feeder, nullptr, page, {{"_panelnum_", 1}}), "VUChart#1");
    EXPECT_EQ(publish_rows(manager, feeder, nullptr, page, {{"_panelnumber_", 2}}), "VUChart#2");
    // One changed cell, -4 for -3, is enough to give the table its own rows.
    EXPECT_EQ(publish_rows(manager, feeder, nullptr, {{1, 2.5}, {kMissing, -4}}), "VUChart#3");
    EXPECT_EQ(publish_rows(manager, feeder, nullptr, page, {{"_panelnumber_", 3}}), "VUChart#4");
    // Tables that share their values report the same identity, though each keeps its own name and
    // entry among the produced tables.
    auto identity = [](const char* name) {
      return emu::render::produced_tables().at(name)->values_identity();
    };
    EXPECT_EQ(identity("VUChart#2"), identity("VUChart#1"));
    EXPECT_EQ(identity("VUChart#4"), identity("VUChart#1"));
    EXPECT_NE(identity("VUChart#3"), identity("VUChart#1"));
    // The 9 is the length of the name. All three tables that share the values must be released,
    // since any one left would still hold them for the next publication to find.
    EXPECT_EQ(host::svc::host_release_named::call("VUChart#1", 9), 0);
    EXPECT_EQ(host::svc::host_release_named::call("VUChart#2", 9), 0);
    EXPECT_EQ(host::svc::host_release_named::call("VUChart#4", 9), 0);
    // The number goes on to 5: releasing a table does not free its number for reuse.
    EXPECT_EQ(publish_rows(manager, feeder, nullptr, page), "VUChart#5");
  }
  const std::vector<std::string> lines = render_lines();
  ASSERT_EQ(lines.size(), 5u);
  const std::string rows = R"j("rows":[[1.0,2.5],[null,-3.0]]})j";
  EXPECT_TRUE(lines[0].ends_with(rows)) << lines[0];
  // Line k describes table k + 1, so these are VUChart#2 and VUChart#4. Both name VUChart#1, the
  // table whose rows are written out, so a reader follows one reference and never a chain. The
  // columns are still written in full before it.
  for (size_t k : {1u, 3u}) {
    EXPECT_NE(lines[k].find(R"j("table":"VUChart#)j" + std::to_string(k + 1) + R"j(",)j"), std::string::npos)
        << lines[k];
    EXPECT_TRUE(lines[k].ends_with(R"j("nobs":2}],"rows_of":"VUChart#1"})j")) << lines[k];
  }
  EXPECT_TRUE(lines[2].ends_with(R"j("rows":[[1.0,2.5],[null,-4.0]]})j")) << lines[2];
  EXPECT_TRUE(lines[4].ends_with(rows)) << lines[4];
  const std::vector<nlohmann::json> records = vu::test::resolve_render_records(lines);
  ASSERT_EQ(records.size(), 5u);
  // Once the references are resolved, the two shortened records and the one written afresh must
  // all show the rows of the first.
  for (size_t k : {1u, 3u, 4u}) EXPECT_EQ(records[k].at("rows"), records[0].at("rows")) << k;
  end_step_clean();
}

// Covers two ways for a render to lack its table: a name that was never produced, and one that was
// produced and then released.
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
  // The first release finds the table and returns 0; the second finds nothing under that name and
  // returns a negative status.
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
  // The objects were made in the test's own scope and would outlive this call, so they are reset
  // by hand just above.
  end_step_clean();
}

// Reads a produced table back as a data set and publishes it again under another name. The second
// publication runs in a fixed order: attach the table, publish, run, commit, then take the result.
TEST_F(RendererTest, AProducedTableOpensAsADataSetAndRepublishesThroughAttachData) {
  {
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Y"});
    // The rows are out of order on purpose, so that a sort anywhere on the way would show in the
    // last check.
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
    // Variables are numbered from 1 but rows from 0: number(0, 2) is Y in the first row, which is
    // 20.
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
    // Publish is given the address of this variable, and the name is read only after take_result,
    // so the variable must stay in scope until then.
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
    // A single run call moves the rows of the attached table; there is no add_row loop as in the
    // next test.
    host::Args run;
    ASSERT_TRUE(internal.invoke(host::method::run, run).ok());
    host::Args commit;
    commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
    ASSERT_TRUE(internal.invoke(host::method::commit, commit).ok());
    host::Args take;
    // The object handed out as the first result of publish is given back here to complete the
    // publication.
    take.object(host::key::positional, publish.result(0).as_object());
    ASSERT_TRUE(manager.invoke(host::method::take_result, take).ok());
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(atom_text(location), "Internal#1");
    host::Args close;
    close.pointer(host::key::dataset_handle, handle);
    ASSERT_TRUE(manager.invoke(host::method::close, close).ok());
  }
  std::vector<std::string> lines = render_lines();
  // Opening and closing the table write no records; only the two publications do.
  ASSERT_EQ(lines.size(), 2u);
  // The republished rows are those of the table read: the record names it for them.
  EXPECT_TRUE(lines[1].ends_with(R"j(,"rows_of":"VUChart#1"})j")) << lines[1];
  const std::vector<nlohmann::json> records = vu::test::resolve_render_records(lines);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].at("rows").dump(), "[[2.0,20.0],[1.0,10.0]]");
  end_step_clean();
}

// Feeds an attached data object one row at a time: the cursor walks the input, the binding fills
// the object's cells and add_row takes them over.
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
    // The binding belongs to the data object and exists only after attach_data has tied it to the
    // input.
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
    // The walk ends on a status other than 0 or on a null fast_row, whichever comes first.
    while (host::svc::host_cursor_next::call(&cursor) == 0 && input->fast_row != nullptr) {
      // The load must come before add_row, which is given no values and takes what the cells hold
      // at that moment. In the other order each row would be stored one step late.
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
  // The input is closed after the block, when the data object attached to it is already gone.
  emu::close_data_set(host(), input);
  end_step_clean();
}

TEST_F(RendererTest, BeginOutputJoinsTheCellTablesOfAGroup) {
  {
    host::Object manager = make_manager();
    NumericFeeder first({"X", "Y"});
    NumericFeeder second({"X", "Z"});
    // Both feeders use the default output name, so the cells are VUChart#1 with one row and
    // VUChart#2 with two. The 2 in the argument record below is the length of this array.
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
    // The join stacks the rows and merges columns by name: X is in both tables and gets 1, 3, 5. Y
    // is only in the first, so it is 2 and then missing, and Z ends with 6 in the third row.
    EXPECT_EQ(columns[0].numbers, (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(columns[1].name, "Y");
    EXPECT_EQ(columns[1].numbers[0], 2);
    EXPECT_TRUE(std::isnan(columns[1].numbers[1]));
    EXPECT_EQ(columns[2].name, "Z");
    EXPECT_EQ(columns[2].numbers[2], 6);
  }
  end_step_clean();
}

TEST_F(RendererTest, AStepThatLeaksAnObjectIsReported) {
  // Detaching gives up ownership without a release, so the destructor cannot clean up and the
  // manager is still alive when the step ends.
  host::Object manager = make_manager();
  (void)manager.detach();
  // Ends the step on the host directly, because end_step_clean would fail on the very problem
  // expected here.
  emu::StepReport report = host().end_step();
  ASSERT_FALSE(report.problems.empty());
  EXPECT_NE(report.problems[0].find("rvx/manager"), std::string::npos) << report.problems[0];
}

}  // namespace
}  // namespace rendertest
