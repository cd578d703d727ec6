// VUCHART statements parsed with the VUCHART grammar, written by the plot writer over a
// run record made by the test, and compiled by the host's template compiler.
#include <cstring>

#include "chart/plot_writer.h"
#include "chart_grammar.h"
#include "compiler/template_compiler.h"
#include "statement_parser.h"
#include "template/text/template_out.h"
#include "tests/chart/plot_writer/fixture.h"
#include "tests/support/parser_input.h"

namespace vutest {
namespace {

// Joins the real parser to the writer fixture: parser_ fills control_ with statement nodes, and
// the test hands these to the writer together with the state_ of PlotWriterTest.
class EndToEndTest : public PlotWriterTest {
 protected:
  // The input has to be known to the parser's host before a program is parsed, because the
  // statements name its variables.
  EndToEndTest() : parser_(*vu_grammar_descriptor_chart(), vu_grammar_sizes_chart(), parser_host_) {
    add_writer_input(parser_host_);
  }

  // Declared before parser_, which is constructed with it: members are built in this order and
  // destroyed in reverse, so the host outlives the parser.
  vu::parser::BasicParserHost parser_host_;
  vu::parser::StatementParser parser_;
  ParseControlBlock control_{};
};

// Several keywords share one template statement, for instance vbar, hbar and vbarparm, so `name`
// does not identify a row; failures are reported with `statement`.
struct PlotCase {
  const char* statement;  // VUCHART source
  const char* name;       // template statement it becomes
};

TEST_F(EndToEndTest, EveryPlotStatementBecomesACompilableTemplateStatement) {
  const PlotCase cases[] = {
      {"scatter x=Sales y=Cost / markerattrs=(color=red size=5px) legendlabel=\"A & B\"", "ScatterPlot"},
      {"series x=Day y=Sales / lineattrs=(pattern=dash)", "SeriesPlot"},
      {"spline x=Sales y=Cost", "SeriesPlot"},
      {"needle x=Sales y=Cost", "NeedlePlot"},
      {"step x=Sales y=Cost", "StepPlot"},
      {"vector x=Sales y=Cost / xorigin=1 yorigin=Weight", "VectorPlot"},
      {"band x=Sales upper=Cost lower=0", "BandPlot"},
      {"bubble x=Sales y=Cost size=Weight", "BubblePlot"},
      {"ellipse x=Sales y=Cost", "Ellipse"},
      {"ellipseparm semimajor=2 semiminor=Cost", "EllipseParm"},
      {"highlow x=Region high=Sales low=Cost", "HighLowPlot"},
      {"heatmap x=Sales y=Cost", "HeatMap"},
      {"heatmapparm x=Region y=Shop colorresponse=Sales", "HeatMapParm"},
      {"vbar Region / response=Sales stat=mean limits=both", "BarChartParm"},
      {"hbar Region / response=Cost", "BarChartParm"},
      {"vbarparm category=Region response=Sales", "BarChartParm"},
      {"hbarparm category=Region response=Cost", "BarChartParm"},
      {"vbarbasic Region", "BarChart"},
      {"hbarbasic Region / response=Sales", "BarChart"},
      {"vline Region / response=Sales", "SeriesPlot"},
      {"hline Region / response=Cost stat=pct", "SeriesPlot"},
      {"dot Region / response=Cost", "ScatterPlot"},
      {"vbox Cost / category=Region", "BoxPlot"},
      {"histogram Sales", "Histogram"},
      {"density Sales", "DensityPlot"},
      {"lineparm x=0 y=1 slope=2", "LineParm"},
      {"waterfall category=Region response=Sales", "WaterfallChart"},
      {"fringe Sales", "FringePlot"},
      {"polygon x=Sales y=Cost id=Shop", "PolygonPlot"},
      {"text x=Sales y=Cost text=Shop", "TextPlot"},
      {"block x=Day block=Region / position=top", "BlockPlot"},
  };
  // All cases form a single program, so the parser returns one chain: the procedure statement,
  // then one node per case in table order. The loop below walks table and chain side by side and
  // relies on that order.
  std::string program = "proc vuchart data=input;";
  for (const PlotCase& c : cases) program += std::string(c.statement) + ";";
  program += "run;";
  ASSERT_TRUE(parser_.parse(program, control_));
  ASSERT_NE(control_.procedure_statement, nullptr);

  std::string all;
  const StatementNode* node = control_.procedure_statement->next;
  for (const PlotCase& c : cases) {
    ASSERT_NE(node, nullptr) << c.statement;
    // The writer takes the statement's flags from the run record, so they must be copied before
    // each call; without this a statement would be written with the flags of the one before it.
    std::memcpy(state_.stmt_flags.data(), node->flags.bytes, state_.stmt_flags.size());
    std::string text;
    TemplateOut out(text);
    // Only the first plot statement of the chain is passed as the primary one.
    ASSERT_EQ(
        chart_write_plot_statement(*node, state_, out, node == control_.procedure_statement->next).code(), 0)
        << c.statement;
    // The comparison takes one character more than the name, the blank after it. Without it
    // "BarChart" would also match "BarChartParm", and the vbarbasic row could pass with the wrong
    // statement.
    const size_t name_at = text.find(c.name);
    ASSERT_NE(name_at, std::string::npos) << c.statement << " -> " << text;
    EXPECT_EQ(text.compare(name_at, std::strlen(c.name) + 1, std::string(c.name) + " "), 0) << text;
    EXPECT_NE(text.find(" /", name_at), std::string::npos) << text;
    EXPECT_EQ(text.back(), ';') << text;
    // Compiled alone first, so that a failure points to one statement; after the loop all of them
    // are compiled once more inside a single layout.
    const emu::CompileResult compiled = emu::compile(wrap_in_template(text));
    EXPECT_TRUE(compiled.ok()) << c.statement << " -> " << text << ": "
                               << (compiled.error ? compiled.error->message() : std::string());
    all += text;
    node = node->next;
  }
  // The chain must end with the table: a node left over would mean that the parser made more
  // statements than there are cases.
  EXPECT_EQ(node, nullptr);
  EXPECT_TRUE(emu::compile(wrap_in_template(all)).ok());
  // The summarized charts: VBAR, HBAR, VLINE, HLINE and DOT, one entry each.
  EXPECT_EQ(entries(state_.summary_kinds), (std::vector<int32_t>{1, 1, 2, 2, 3}));
  // These line up with the kinds above: vbar with stat=mean gives 2, hline with stat=pct gives 4,
  // and the three charts without STAT= give 1.
  EXPECT_EQ(entries(state_.summary_stats), (std::vector<int32_t>{2, 1, 1, 4, 1}));
}

}  // namespace
}  // namespace vutest
