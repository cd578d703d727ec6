// VUMATRIX statements parsed with the VUMATRIX grammar, written by the plot writer over a
// run record made by the test, and compiled by the host's template compiler.
#include <cstring>
#include <span>

#include "compiler/template_compiler.h"
#include "matrix/plot_writer.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

// The statement has no closing semicolon, because write_all adds it when it joins the program. The
// written text is complete, with all template statements that one source statement turns into.
struct Case {
  const char* statement;  // VUMATRIX source
  const char* written;
};

// All statements of a test go through one run record, so results build up across them: summary
// columns are numbered on from statement to statement, and lists of variables grow. Each test has
// a new fixture object and starts from a fresh record, which is why the numbering begins at 1
// again.
class EndToEndTest : public MatrixPlotWriterTest {
 protected:
  // Parses the statements of `cases` as one program and writes each in turn: its text must be
  // the expected one and compile alone, and all texts joined must compile too.
  void write_all(std::span<const Case> cases) {
    std::string program;
    for (const Case& c : cases) program += std::string(c.statement) + ";";
    ParsedStatements parsed;
    const StatementNode* node = parsed.parse(program);
    // An ASSERT leaves write_all but not the test that called it, so the checks after the call
    // still run and may report further failures.
    ASSERT_NE(node, nullptr);
    std::string all;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.statement);
      ASSERT_NE(node, nullptr);
      // The writer looks at flags in the run record as well as in the node, so each statement's
      // flags must replace those of the one before. The length is that of the record's array; the
      // node's flag bytes must be at least as long.
      std::memcpy(state_.stmt_flags.data(), node->flags.bytes, state_.stmt_flags.size());
      std::string text;
      TemplateOut out(text);
      // The final 0 says that the statement is not the primary plot, so no primary=true is
      // expected in the texts.
      ASSERT_EQ(matrix_write_plot_statement(*node, state_, out, 0).code(), 0);
      EXPECT_EQ(text, c.written);
      // Compiling each text alone ties an error to its statement, before the joined text is tried.
      const emu::CompileResult compiled = emu::compile(wrap_in_template(text));
      EXPECT_TRUE(compiled.ok()) << text << ": "
                                 << (compiled.error ? compiled.error->message() : std::string());
      all += text;
      node = node->next;
    }
    // The node list must end together with the table. A source statement that parsed into more
    // than one node would leave something here.
    EXPECT_EQ(node, nullptr);
    // Compiles the plots as they would stand in one overlay, which finds trouble that appears only
    // when they are side by side.
    const emu::CompileResult compiled = emu::compile(wrap_in_template(all));
    EXPECT_TRUE(compiled.ok()) << all << ": " << (compiled.error ? compiled.error->message() : std::string());
  }
};

TEST_F(EndToEndTest, ScatterAndHistogramBecomeCompilableStatements) {
  const Case cases[] = {
      // clang-format off
      {"scatter x=Sales y=Cost", "ScatterPlot X=Sales Y=Cost / subpixel=off LegendLabel=\"Cost\" NAME=\"SCATTER\";"},
      {"scatter x=Day y=Cost / name='Costs by day'", "ScatterPlot X=Day Y=Cost / subpixel=off LegendLabel=\"Cost\" NAME=\"Costs by day\";"},
      {"histogram Sales", "ReferenceLine y=0 / lineattrs=GraphAxisLines;Histogram Sales / nbins=_nbins_ binstart=_binstart_ binwidth=_binwidth_ binaxis=false LegendLabel=\"Sales in k$\";"},
      // clang-format on
  };
  write_all(cases);
  EXPECT_EQ(state_.axis_kind_x, 24u);  // Day's date format
  // Variables are listed in order of first use and once each: the second statement brings only
  // Day, and the histogram's Sales is already there.
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kSales, kCost, kDay}));
}

TEST_F(EndToEndTest, OptionGroupsBecomeCompilableOptions) {
  // Some values are worked out rather than copied. ALPHA=0.1 gives the legend 100 * (1 - 0.1) = 90
  // percent, and the percent sign is written as the escape for character 0025. A CURVELABEL
  // without text takes the group variable, Region.
  const Case cases[] = {
      // clang-format off
      {"series x=Sales y=Cost / group=Region curvelabel lineattrs=(color=red thickness=2px) url=Shop transparency=0.5 arrowheadpos=end legendlabel='Costs'", "SeriesPlot X=Sales Y=Cost / Group=Region Lineattrs=( Color=CXFF0000 Thickness=2px) CurveLabel=Region CurveLabelPosition=End DataTransparency=0.5 URL=Shop ArrowHeadPosition=end LegendLabel=\"Costs\";"},
      {"density Sales / type=kernel(c=0.5 weight=quadratic) curvelabel='Fit'", "DensityPlot Sales / LineAttrs=(thickness=GraphFit:lineThickness) CurveLabel=\"Fit\" CurveLabelPosition=End kernel( c=0.5 weightFunction=quadratic) LegendLabel=\"Kernel, c=0.5\";"},
      {"ellipse x=Sales y=Cost / alpha=0.1 type=mean fillattrs=(color=red) outline fill", "Ellipse X=Sales Y=Cost / clip=true Display=( Outline Fill ) Alpha=0.1 FillAttrs=GraphConfidence(Color=CXFF0000) Type=Mean LegendLabel=\"90(*ESC*){unicode '0025'x} Confidence Ellipse of the Mean\" NAME=\"ELLIPSE\";"},
      // clang-format on
  };
  write_all(cases);
  EXPECT_TRUE(message_ids().empty());
  // Sales, Cost and Region are roles of the plot and do not appear in this list.
  EXPECT_EQ(entries(state_.carried_vars), std::vector<int32_t>{kShop}) << "the link variable is carried";
}

TEST_F(EndToEndTest, SummarizedBarAndLineChartWithLimits) {
  // The number in a summary name is the chart's place in the run: _Mean1_Sales_, then
  // _Mean2_Cost_, with limits numbered alike. The line chart becomes two statements, a series for
  // the line and a scatter with markers of size 0 that exists to draw the limits. LIMITS=upper
  // leaves out the lower one.
  const Case cases[] = {
      // clang-format off
      {"vbar Region / response=Sales stat=mean limits=both", "BarChartParm X=Region Y=_Mean1_Sales_ / ErrorUpper=_ERRORUPPER1_ ErrorLower=_ERRORLOWER1_ LegendLabel=\"Sales in k$, 95(*ESC*){unicode '0025'x} Confidence Limits\" NAME=\"VBAR\";"},
      {"hline Region / response=Cost stat=mean limits=upper limitstat=stderr", "SeriesPlot X=Region Y=_Mean2_Cost_ / orient=horizontal LegendLabel=\"Cost (Mean), 1 Standard Error\" NAME=\"HLINE\"; Scatterplot Y=Region X=_Mean2_Cost_ / markerattrs=(size=0) XErrorUpper=_ERRORUPPER2_;"},
      // clang-format on
  };
  write_all(cases);
  // One entry per chart in every summary list; the scatter adds none.
  EXPECT_EQ(entries(state_.summary_responses), (std::vector<int32_t>{kSales, kCost}));
  EXPECT_EQ(entries(state_.summary_stats), (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(entries(state_.summary_kinds), (std::vector<int32_t>{1, 2}));
  // The flag is 0 for Sales, whose legend shows its own label, and 1 for Cost, whose legend reads
  // "Cost (Mean)".
  EXPECT_EQ(entries(state_.summary_label_flags), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(state_.category_var, static_cast<uint32_t>(kRegion));
  EXPECT_EQ(state_.axis_kind_x, 25u);
  EXPECT_EQ(state_.axis_kind_y, 25u);
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(EndToEndTest, ColoursDataLabelsAndBoxOptions) {
  // In the first chart the response is summed into _Sum1_Sales_ and the colour uses _Mean2_Cost_.
  // The data label asks for Cost too and shares that column instead of adding a third.
  const Case cases[] = {
      // clang-format off
      {"vbar Region / response=Sales colorresponse=Cost colorstat=mean datalabel=Cost", "BarChartParm X=Region Y=_Sum1_Sales_ / LegendLabel=\"Sales in k$\" ColorResponse=_Mean2_Cost_ DataLabel=_Mean2_Cost_ NAME=\"VBAR\";"},
      {"scatter x=Sales y=Cost / colorresponse=Weight datalabel splitchar='/'", "ScatterPlot X=Sales Y=Cost / subpixel=off LegendLabel=\"Cost\" MarkerColorGradient=Weight DataLabel=Cost DataLabelSplit=true DataLabelSplitChar=\"/\" dataLabelPosition=TopRight NAME=\"SCATTER\";"},
      {"heatmap x=Sales y=Cost / colorstat=freq", "HeatMap X=Sales Y=Cost / xBinAxis=false yBinAxis=false xbinsize=_xbinsize_ ybinsize=_ybinsize_ colorstat=freq NAME=\"HEATMAP\";"},
      {"vbox Sales / category=Region nocaps connect=mean meanattrs=(color=red) capshape=line", "BoxPlot X=Region Y=Sales / LegendLabel=\"Sales in k$\" NAME=\"VBOX\" display=( mean median fill outliers connect) connect=mean Meanattrs=( Color=CXFF0000) Capshape=LINE;"},
      {"histogram Cost / datalabel=count", "ReferenceLine y=0 / lineattrs=GraphAxisLines;Histogram Cost / nbins=_nbins_ binstart=_binstart_ binwidth=_binwidth_ binaxis=false LegendLabel=\"Cost\" DataLabelType=Count;"},
      // clang-format on
  };
  write_all(cases);
  // The message comes from the scatter with split labels, which are placed at TopRight. It is no
  // failure: write_all has already required status 0.
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::split_labels_top_right)});
  // Two entries in all, both from the bar chart. The box plot's connect=mean adds none.
  EXPECT_EQ(entries(state_.summary_responses), (std::vector<int32_t>{kSales, kCost}));
  EXPECT_EQ(entries(state_.summary_axes), (std::vector<int32_t>{1, 0}));
}

TEST_F(EndToEndTest, GroupLayoutCapsBlocksAndPolygons) {
  // Quoted text is rewritten where needed: the ampersand in the block label becomes the escape for
  // character 0026. A cap can be a keyword, as highcap=serif, or a variable, as lowcap=Shop.
  const Case cases[] = {
      // clang-format off
      {"needle x=Sales y=Cost / baseline=2 displaybaseline=off baselineattrs=(color=red pattern=dash) dataskin=gloss", "NeedlePlot X=Sales Y=Cost / LegendLabel=\"Cost\" NAME=\"NEEDLE\" BaselineIntercept=2 displayBaseline=off dataskin=gloss BaseLineAttrs=( Color=CXFF0000 Pattern=20);"},
      {"highlow x=Region high=Sales low=Cost / close=Weight highcap=serif lowcap=Shop clipcap clipcapshape=default intervalbarwidth=4px", "HighLowPlot X=Region High=Sales Low=Cost / LegendLabel=\"HighLow\" NAME=\"HIGHLOW\" Close=Weight highCap=serif lowCap=Shop ClipCap=true ClipCapShape=DEFAULT Intervalbarwidth=4px;"},
      {"block x=Sales block=Region / label='Q1 & Q2' valuehalign=left extendmissing", "BlockPlot X=Sales Block=Region / Display=( Fill Outline Values Label ) valueFitPolicy=split valueHAlign=left valueVAlign=top Label=\"Q1 (*ESC*){unicode '0026'x} Q2\" ExtendBlockOnMissing=true;"},
      {"polygon x=Sales y=Cost id=Region / label labelpos=ymin rotate=15", "PolygonPlot X=Sales Y=Cost ID=Region / LegendLabel=\"Cost\" NAME=\"POLYGON\" labelPosition=yMin Label=Region Rotate=15;"},
      // clang-format on
  };
  write_all(cases);
  EXPECT_TRUE(message_ids().empty());
  // The needle's baseline stays in the record after the three plots that follow it.
  EXPECT_EQ(state_.bar_baseline, 2);
}

}  // namespace
}  // namespace vutest
