// One chart step's work on the host objects, called as the drivers call them: the
// summary step per BY group publishing "Summary" tables, compilation, one render per
// table with its BY line, and the histogram read-back through the output items.
#include <cmath>
#include <cstring>

#include "emulator/dataservices/data_services.h"
#include "emulator/render/render.h"
#include "host/abi.h"
#include "host/service_types.h"
#include "tests/emulator/render/render_fixture.h"

namespace rendertest {
namespace {

namespace svc = host::svc;

using DriverFlowTest = RenderFixture;

// The summary step of one run: class C, SUM of Y, per BY group one published table.
std::vector<std::string> summarize(host::Object& manager, DataSetHandle* input) {
  // This function returns a value, so its checks are EXPECTs: a failed call is recorded and the
  // run goes on.
  std::vector<std::string> tables;
  host::Object summary;
  host::Args none;
  EXPECT_TRUE(host::create_object("stat", "summary", none, summary).ok());
  host::Args input_attribute;
  input_attribute.pointer(host::key::summary_input, input);
  EXPECT_TRUE(summary.set_attributes(input_attribute).ok());

  // One data object serves every BY group: its columns are defined once, then it is published,
  // filled and committed anew for each group.
  host::Object data;
  host::Args create;
  create.int32(host::key::data_option, -1)
      .atom(host::key::name, atom("LocalDataObj"))
      .atom(host::key::label, atom("Local Data Object"));
  EXPECT_TRUE(host::create_object("rvx", "data", create, data).ok());

  // Class column: a copy of the input variable C (variable 2).
  VarInfo* category = nullptr;
  EXPECT_EQ(svc::host_get_variable::call(input, 2, &category), 0);
  host::Args class_column;
  class_column.record(host::key::var_info, category);
  EXPECT_TRUE(data.invoke(host::method::add_column, class_column).ok());
  VarInfo* response = nullptr;
  // Variables count from 1 in the order given to open_rows: G is 1, C is 2 and Y is 3. The column
  // is described by Y's record but takes its own name and label, and the bar chart template refers
  // to it by that name.
  EXPECT_EQ(svc::host_get_variable::call(input, 3, &response), 0);
  host::Args statistic_column;
  statistic_column.record(host::key::var_info, response)
      .atom(host::key::name, atom("_Sum1_Y_"))
      .atom(host::key::label, atom("Y (Sum)"));
  EXPECT_TRUE(data.invoke(host::method::add_column, statistic_column).ok());

  host::Args t;
  t.out_int64(host::key::positional);
  EXPECT_TRUE(summary.invoke(host::method::summary_new_table, t).ok());
  int64_t table = t.result(0).as_int64();
  host::Args c;
  // Results are read back by the place of the argument in the call, inputs included: the 2 is
  // argument 0, so the new class is result(1). In the same way the set_analysis call below gives
  // its result at 2. Adding an argument before an output shifts its index. Data order keeps the
  // classes as first met, "b" before "a" in the first group.
  c.int64(host::key::positional, 2)
      .out_int64(host::key::positional)
      .int64(host::key::class_order, kClassOrderData)
      .flag32(host::key::include_missing, 0);
  EXPECT_TRUE(summary.invoke(host::method::summary_add_class, c).ok());
  host::Args co;
  co.int64(host::key::positional, c.result(1).as_int64()).int64(host::key::positional, 0);
  EXPECT_TRUE(summary.invoke(host::method::summary_class_option, co).ok());
  host::Args tc;
  tc.int64(host::key::positional, table).int64(host::key::positional, c.result(1).as_int64());
  EXPECT_TRUE(summary.invoke(host::method::summary_table_add_class, tc).ok());
  // An analysis is built in steps, each needing a handle from an earlier one: create it, give it
  // variable 3, request the sum on what that returned, then attach it to the table.
  host::Args a;
  a.out_int64(host::key::positional);
  EXPECT_TRUE(summary.invoke(host::method::summary_new_analysis, a).ok());
  host::Args sa;
  sa.int64(host::key::positional, a.result(0).as_int64())
      .int64(host::key::positional, 3)
      .out_int64(host::key::positional);
  EXPECT_TRUE(summary.invoke(host::method::summary_set_analysis, sa).ok());
  host::Args r;
  r.int64(host::key::positional, a.result(0).as_int64())
      .int64(host::key::positional, kStatSum)
      .int64(host::key::positional, sa.result(2).as_int64())
      .int64(host::key::positional, 8);
  EXPECT_TRUE(summary.invoke(host::method::summary_request_stat, r).ok());
  host::Args ta;
  ta.int64(host::key::positional, table).int64(host::key::positional, a.result(0).as_int64());
  EXPECT_TRUE(summary.invoke(host::method::summary_table_add_analysis, ta).ok());

  // Two cells of 8 bytes, C at offset 0 and the sum at offset 8. The data object is given their
  // addresses once, so the buffer must stay in place for the whole loop.
  alignas(8) std::byte row[16] = {};
  for (int32_t k = 1; k <= 2; ++k) {
    host::Args bind;
    bind.int32(host::key::column, k).pointer(host::key::value_pointer, row + 8 * (k - 1));
    EXPECT_TRUE(data.invoke(host::method::set_column, bind).ok());
  }
  host::Args end;
  EXPECT_TRUE(data.invoke(host::method::end_columns, end).ok());
  host::Args prepare;
  EXPECT_TRUE(summary.invoke(host::method::summary_prepare, prepare).ok());
  // The state is 1 while the groups are worked through and is set back to 0 after the last.
  host::Args busy;
  busy.int32(host::key::state, 1);
  EXPECT_TRUE(manager.invoke(host::method::set_state, busy).ok());

  // Each pass moves the input to its next BY group; 0 means there are no more.
  while (svc::host_view_next_group::call(input) != 0) {
    HostAtom location = nullptr;
    // Publishing comes first, while the group has no rows yet; rows and commit follow. These
    // arguments must outlive the call, because take_result needs the object returned in them.
    host::Args publish;
    publish.out_object(host::key::positional)
        .object(host::key::data, data.get())
        .atom(host::key::compiled, atom("base.document.table"))
        .atom(host::key::name, atom("Summary"))
        .atom(host::key::label, atom("Summary Data"))
        .result_location(host::key::location, &location)
        .int32(host::key::final, 1);
    EXPECT_TRUE(manager.invoke(host::method::publish, publish).ok());
    host::Args run;
    EXPECT_TRUE(summary.invoke(host::method::run, run).ok());
    host::Args open;
    open.int64(host::key::positional, table);
    EXPECT_TRUE(summary.invoke(host::method::summary_open_results, open).ok());
    double frequency = 0;
    // The first pass asks for the first row and later ones for the next, with the same arguments.
    // The end is tested before a row is fetched, so a group without rows adds none.
    for (uint32_t method = host::method::summary_first_row;; method = host::method::summary_next_row) {
      host::Args step;
      step.int64(host::key::positional, table)
          .out_int32(host::key::positional)
          .row_buffer(host::key::frequency_cell, &frequency);
      EXPECT_TRUE(summary.invoke(method, step).ok());
      if (step.result(1).as_int32() == 1) break;
      host::Args fetch;
      fetch.int64(host::key::positional, table).pointer(host::key::positional, row);
      EXPECT_TRUE(summary.invoke(host::method::summary_row_data, fetch).ok());
      host::Args add;
      // No values are passed: the row is taken from the bound cells, which summary_row_data has
      // just filled.
      EXPECT_TRUE(data.invoke(host::method::add_row, add).ok());
    }
    host::Args commit;
    commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
    EXPECT_TRUE(data.invoke(host::method::commit, commit).ok());
    host::Args take;
    take.object(host::key::positional, publish.result(0).as_object());
    EXPECT_TRUE(manager.invoke(host::method::take_result, take).ok());
    // An empty name stands in for a table without a location, so the list keeps one entry per
    // group.
    tables.push_back(location ? atom_text(location) : "");
    host::Args close;
    EXPECT_TRUE(summary.invoke(host::method::summary_close_results, close).ok());
  }
  host::Args idle;
  idle.int32(host::key::state, 0);
  EXPECT_TRUE(manager.invoke(host::method::set_state, idle).ok());
  // The loop has used up the groups; the caller walks them again from the first to get the BY
  // lines.
  EXPECT_EQ(svc::host_view_rewind::call(input, 70), 0);
  return tables;
}

TEST_F(DriverFlowTest, SummaryCompileRenderAndReadBack) {
  // Rows come sorted by G, as a BY run needs. The sums are b = 1 + 4 = 5 and a = 2 for G=1, and a
  // = 8 + 16 = 24 for G=2.
  DataSetHandle* input =
      open_rows({numeric("G"), character("C", 2), numeric("Y")},
                {{"1", "b", "1"}, {"1", "a", "2"}, {"1", "b", "4"}, {"2", "a", "8"}, {"2", "a", "16"}});
  std::string error;
  // The BY list must be set before summarize, which steps through the groups it defines.
  ASSERT_TRUE(emu::set_by_list(input, {{"G", false}}, false, &error)) << error;
  const std::string bar_chart =
      "define statgraph vuchart;dynamic __BYLINE__;begingraph / collation=binary;EntryTitle __BYLINE__;"
      "layout overlay;BarChartParm X=C Y='_Sum1_Y_'n;endlayout;endgraph;end;";
  {
    // The objects made in this block go out of scope before the output is read and the data set is
    // closed.
    host::Object manager;
    host::Args flag;
    flag.int32(host::key::manager_create, 1);
    ASSERT_TRUE(host::create_object("rvx", "manager", flag, manager).ok());
    std::vector<std::string> tables = summarize(manager, input);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0], "Summary#1");
    EXPECT_EQ(tables[1], "Summary#2");

    Compiled compiled = compile_template(bar_chart);
    ASSERT_TRUE(compiled.status.ok());
    host::Args setting;
    setting.int32(host::key::template_setting, 1);
    ASSERT_TRUE(host::set_attributes(compiled.compiled, setting).ok());
    for (size_t k = 0; k < tables.size(); ++k) {
      // The input moves in step with the tables, so the BY line of group k goes with the k-th
      // table. The group must be entered before its text is asked for.
      ASSERT_NE(svc::host_view_next_group::call(input), 0);
      const char* by_line = nullptr;
      int64_t length = svc::host_by_line_text::call(input, &by_line);
      // A dynamic value travels as two records, the property's name and then its value, so one
      // dynamic makes a count of 2.
      ObjArg pairs[2] = {host::Value::atom(atom("__BYLINE__")).record(),
                         host::Value::atom(atom(std::string(by_line, static_cast<size_t>(length)))).record()};
      pairs[0].key = host::key::property;
      pairs[1].key = host::key::value;
      host::Args render;
      // No rows are sent with a render: it names a published table, and its output line points
      // there with "rows_of".
      render.object(host::key::compiled, compiled.compiled)
          .atom(host::key::name, atom("VUChart"))
          .atom(host::key::label, atom("The VUChart Procedure"))
          .atom(host::key::result_table, atom(tables[k]))
          .int32(host::key::final, 0)
          .typed_values(host::key::dynamics, pairs, 2);
      ASSERT_TRUE(manager.invoke(host::method::render, render).ok());
    }

    // The histogram read-back of a shared-range BY run: publish each group's rows with the
    // bins as dynamic values, then walk the produced table.
    Compiled histogram = compile_template(
        "define statgraph vuchart;dynamic _NBINS_ _BINSTART_ _BINWIDTH_;begingraph;layout overlay;"
        "Histogram Y / nbins=_NBINS_ binstart=_BINSTART_ binwidth=_BINWIDTH_ "
        "scale=count;endlayout;endgraph;end;");
    ASSERT_TRUE(histogram.status.ok());
    NumericFeeder feeder({"Y"});
    // The bin start is the middle of the first bin, so the two bins are centred on 10 and 20 and
    // meet at 15. The value 8 falls in the first and 16 in the second, which gives the heights 1
    // and 1.
    std::string produced = publish_rows(manager, feeder, histogram.compiled, {{8}, {16}},
                                        {{"_NBINS_", 2}, {"_BINSTART_", 10}, {"_BINWIDTH_", 10}});
    std::vector<ProducedColumn> columns = read_back(produced, histogram.compiled);
    // The statement has no name= option, so its columns carry Histogram1 in place of a name.
    const ProducedColumn* heights = find_column(columns, "BIN_Histogram1__Y");
    ASSERT_NE(heights, nullptr);
    EXPECT_EQ(heights->observations, 2);
    EXPECT_EQ(heights->numbers, (std::vector<double>{1, 1}));
  }
  std::vector<std::string> lines = render_lines();
  // The count is asserted because the lines are indexed below: 0 and 1 are the summaries, 2 and 3
  // the renders, 4 the histogram.
  ASSERT_EQ(lines.size(), 5u);  // two summaries, two renders, one histogram publication
  EXPECT_EQ(
      lines[0],
      R"j({"action":"publish","template":"base.document.table","output":"Summary","label":"Summary Data",)j"
      R"j("dynamic":[],"table":"Summary#1","columns":[{"name":"C","label":"","type":"character","nobs":2},)j"
      R"j({"name":"_Sum1_Y_","label":"Y (Sum)","type":"numeric","nobs":2}],"rows":[["b",5.0],["a",2.0]]})j");
  // The second render shows that group and table stayed paired: BY line G=2 with Summary#2.
  EXPECT_EQ(
      lines[3],
      R"j({"action":"render","template":"vuchart","output":"VUChart","label":"The VUChart Procedure",)j"
      R"j("dynamic":[{"name":"__BYLINE__","value":"G=2"}],"table":"Summary#2","columns":[{"name":"C","label":"","type":"character","nobs":1},)j"
      R"j({"name":"_Sum1_Y_","label":"Y (Sum)","type":"numeric","nobs":1}],"rows_of":"Summary#2"})j");
  // The rows of Summary#2 are those of its publication, written before its render.
  EXPECT_TRUE(lines[1].ends_with(
      R"j("table":"Summary#2","columns":[{"name":"C","label":"","type":"character","nobs":1},)j"
      R"j({"name":"_Sum1_Y_","label":"Y (Sum)","type":"numeric","nobs":1}],"rows":[["a",24.0]]})j"))
      << lines[1];
  // The file holds the histogram's template alone, the last one used, and not the bar chart's.
  EXPECT_EQ(template_file(),
            "define statgraph vuchart;dynamic _NBINS_ _BINSTART_ _BINWIDTH_;begingraph;layout overlay;"
            "Histogram Y / nbins=_NBINS_ binstart=_BINSTART_ binwidth=_BINWIDTH_ "
            "scale=count;endlayout;endgraph;end;");
  // The data set was opened outside the block above, so no scope ends its use; it is closed by
  // hand before the step's final check.
  emu::close_data_set(host(), input);
  end_step_clean();
}

}  // namespace
}  // namespace rendertest
