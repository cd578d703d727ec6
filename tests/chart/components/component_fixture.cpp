/*
 * Runs one component writer in isolation and gives back the text it writes. Statements are parsed
 * into a run record by prepare, write then copies one statement's flags into that record, calls
 * the writer on a memory stream and reads the stream back. The record, the pending marks and the
 * last result code are shared between these steps, so prepare comes first, and marks or map
 * entries go in between it and write.
 */
#include "tests/chart/components/component_fixture.h"

#include <cstring>

#include "host/object_handles.h"
#include "tests/support/host_session.h"

namespace chart_test {

const char* const kComponentData = "x,y,g,lab,v\n1,2,a,one,10\n2,3,a,two,20\n3,5,b,three,30\n";

void ComponentTest::SetUp() { write_file("a.csv", kComponentData); }

void ComponentTest::TearDown() {
  PassTest::TearDown();
  // The colour cache's cleanup calls the host: run it while the binding still points here.
  session.host().discard_outer_table();
  session.host().discard_top_table();
}

void ComponentTest::prepare(const std::string& statements, const std::string& procedure_options) {
  parse(statements, procedure_options);
  // Marks last only until the next prepare, so a test has to call mark after prepare and before
  // write.
  pending_marks.clear();
  GraphState& g = run().graph;
  for (host::Map* map : {&g.legend_names, &g.color_response_plots})
    ASSERT_TRUE(host::Map::create(*map, run().root).ok());
  ASSERT_TRUE(host::StringManager::create(g.string_manager, run().root).ok());
}

std::string ComponentTest::write(
    int n, const std::function<host::Status(const StatementNode&, host::Stream&)>& write) {
  const StatementNode* statement = body(n);
  EXPECT_NE(statement, nullptr);
  if (statement == nullptr) return {};
  GraphState& g = run().graph;
  // The copy overwrites the whole flag array, so pending marks are set after it; set earlier, they
  // would be lost.
  std::memcpy(g.stmt_flags.data(), statement->flags.bytes, g.stmt_flags.size());
  for (int bit : pending_marks) g.set_flag(bit);
  host::MemoryStream stream;
  EXPECT_TRUE(host::MemoryStream::create(stream, run().root).ok());
  EXPECT_TRUE(stream.open_write().ok());
  // A failing writer does not fail the test here: its code is kept in result, and whatever it
  // wrote before failing is still returned.
  result = write(*statement, stream).code();
  std::string text;
  EXPECT_TRUE(stream.close().ok());
  EXPECT_TRUE(stream.open_read().ok());
  EXPECT_TRUE(stream.read_all(text).ok());
  EXPECT_TRUE(stream.close().ok());
  return text;
}

std::string ComponentTest::write(int n, ComponentWriter writer) {
  return write(n, [&](const StatementNode& statement, host::Stream& stream) {
    return writer(statement, run().graph, stream);
  });
}

void ComponentTest::expect_written(std::span<const WrittenStatement> cases,
                                   const std::function<std::string()>& written) {
  for (const WrittenStatement& c : cases) {
    SCOPED_TRACE(c.statement);
    // Each case is parsed afresh, so nothing an earlier case left in the run record can affect the
    // next one.
    prepare(c.statement + ";");
    EXPECT_EQ(written(), c.expected);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(messages(), c.messages);
  }
}

void ComponentTest::add_legend_name(const std::string& name, const std::string& value) {
  ASSERT_TRUE(graph()
                  .legend_names
                  .add(host::Value::atom(host::make_atom(name)), host::Value::atom(host::make_atom(value)))
                  .ok());
}

void ComponentTest::add_color_plot(const std::string& name, const std::string& title) {
  ASSERT_TRUE(graph()
                  .color_response_plots
                  .add(host::Value::atom(host::make_atom(name)), host::Value::atom(host::make_atom(title)))
                  .ok());
}

const std::string kHead = "define statgraph vuchart;begingraph / collation=binary;";
const std::string kOverlayHead =
    "layout overlay / yaxisopts=(labelFitPolicy=Split) y2axisopts=(labelFitPolicy=Split);";
const std::string kScatterXY =
    "ScatterPlot X=x Y=y / subpixel=off primary=true LegendLabel=\"y\" NAME=\"SCATTER\";";
const std::string kTail = "endlayout;endgraph;end;";

}  // namespace chart_test
