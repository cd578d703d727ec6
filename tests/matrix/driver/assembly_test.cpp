// The VUMATRIX template as the compiler receives it: the sections joined in their fixed
// order with the driver's own statements between them. The grid is given on PANELBY
// (COLUMNS=2 ROWS=1), so that the layout's size is the one given.
#include <string>
#include <vector>

#include "tests/matrix/driver/step_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace matrix_test {
namespace {

const std::string kDeclarations =
    "define statgraph vumatrix;"
    "dynamic _xviewmin_ _xviewmax_ _yviewmin_ _yviewmax_;"
    "dynamic _x2viewmin_ _x2viewmax_ _y2viewmin_ _y2viewmax_;"
    "dynamic _panelnumber_ __byline__;";
const std::string kBegin = "begingraph / collation=binary;";
// The four axis lists of a run without axis statements whose plot has linear axes.
const std::string kDefaultAxes =
    " rowAxisOpts=( display=all altdisplay=all linearOpts=( viewmin=_yviewmin_ viewmax=_yviewmax_))"
    " columnAxisOpts=( display=all altdisplay=all linearOpts=( viewmin=_xviewmin_ viewmax=_xviewmax_))"
    " row2AxisOpts=( display=all altdisplay=all linearOpts=( viewmin=_y2viewmin_ viewmax=_y2viewmax_))"
    " column2AxisOpts=( display=all altdisplay=all linearOpts=( viewmin=_x2viewmin_ viewmax=_x2viewmax_))";
// The options every PANELBY without options of its own gives its data panel.
const std::string kPanelDefaults =
    " sparse=false includeMissingClass=false rowDataRange=unionall columnDataRange=unionall"
    " panelNumber=_panelnumber_ cellHeightMin=2px cellWidthMin=2px start=TopLeft";
const std::string kPanel =
    "layout datapanel classvars=( g) /" + kPanelDefaults + " columns=2 rows=1" + kDefaultAxes + ";";
const std::string kPrototype = "layout prototype / __VUPROC wallDisplay=(fill outline);";
const std::string kClose = "endlayout;endlayout;";
const std::string kEnd = "endgraph;end;";
const std::string kPlaceholder = "discretelegend \"_placeholder_\" / border=false;";
// A legend statement's own legend: the entry the scatter plot registered.
const std::string kLegend = "DiscreteLegend \"SCATTER\" /;";

class AssemblyTest : public MatrixStepTest {
 protected:
  void SetUp() override { write_file("a.csv", "x,y,g,h\n1,2,a,p\n2,3,a,q\n3,5,b,p\n"); }

  // The body after PANELBY g / COLUMNS=2 ROWS=1.
  static std::string program(const std::string& body, const std::string& options = "",
                             const std::string& before = "") {
    return before + "proc vumatrix data=a " + options + "; panelby g / columns=2 rows=1; " + body + " run;";
  }
};

TEST_F(AssemblyTest, MinimalRun) {
  expect_template(program("scatter x=x y=y;"), kDeclarations + kBegin + kPanel + kPrototype,
                  "ScatterPlot X=x Y=y", kClose + kEnd);
}

// The grid's size decides the design size; a given PANELBY layout without a grid step keeps
// what it was given.
TEST_F(AssemblyTest, DesignSizeFollowsTheGrid) {
  const std::string square = "begingraph / collation=binary designwidth=640 designheight=640;";
  const std::string tall = "begingraph / collation=binary designwidth=480 designheight=640;";
  expect_template("proc vumatrix data=a; panelby g / columns=2 rows=2; scatter x=x y=y; run;",
                  kDeclarations + square + "layout datapanel classvars=( g) /" + kPanelDefaults +
                      " columns=2 rows=2" + kDefaultAxes + ";" + kPrototype,
                  "ScatterPlot ", kClose + kEnd);
  expect_template("proc vumatrix data=a; panelby g / columns=1 rows=2; scatter x=x y=y; run;",
                  kDeclarations + tall + "layout datapanel classvars=( g) /" + kPanelDefaults +
                      " columns=1 rows=2" + kDefaultAxes + ";" + kPrototype,
                  "ScatterPlot ", kClose + kEnd);
}

TEST_F(AssemblyTest, LegendsOnEachSide) {
  struct Case {
    const char* legends;
    std::string before_panel;  // the outer grid, its top row and its left column
    std::string after_plots;   // its right column, bottom row and end
  };
  const Case cases[] = {
      // clang-format off
      {"discretelegend / position=left; discretelegend / position=right;", "layout gridded / columns=3 columngutter=5;" + kPlaceholder + kPlaceholder + kPlaceholder + kLegend, kLegend + "endlayout;"},
      {"discretelegend / position=top;", "layout gridded / rowgutter=5;" + kLegend, "endlayout;"},
      {"discretelegend;", "layout gridded / rowgutter=5;", kLegend + "endlayout;"},
      {"discretelegend / position=top; discretelegend / position=top; discretelegend / position=left;",
       "layout gridded / columns=2 rowgutter=5 columngutter=5;" + kPlaceholder + kLegend + kPlaceholder +
           kLegend + kLegend,
       "endlayout;"},
      {"discretelegend / position=left; discretelegend / position=left;",
       "layout gridded / columns=2 columngutter=5;layout gridded / rowgutter=5;" + kLegend + kLegend +
           "endlayout;",
       "endlayout;"},
      {"discretelegend / position=right; discretelegend / position=bottom;", "layout gridded / columns=2 rowgutter=5 columngutter=5;", kLegend + kLegend + kPlaceholder + "endlayout;"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legends);
    expect_template(program(std::string("scatter x=x y=y; ") + c.legends),
                    kDeclarations + kBegin + c.before_panel + kPanel + kPrototype, "ScatterPlot ",
                    kClose + c.after_plots + kEnd);
  }
}

// Axis statements, a legend statement and an inset in one panel program: the inset's
// options and the axis lists complete the panel layout statement, the legend takes its side.
TEST_F(AssemblyTest, AxisStatementsLegendAndInset) {
  const std::string panel =
      "layout datapanel classvars=( g) /" + kPanelDefaults +
      " inset=(h ) insetOpts=( dataScheme=matched halign=right valign=top)"
      " columns=2 rows=1"
      // The plot's continuous roles leave both axes undecided: a discrete and a linear sub-list.
      " rowAxisOpts=( reverse=true display=all altdisplay=all type=auto"
      " discreteopts=( tickvaluelist=( \"0\" \"2\" \"4\" \"6\" ) )"
      " linearopts=( tickvaluelist=( 0 2 4 6 ) viewmin=0 viewmax=6 ) )"
      " columnAxisOpts=( display=all altdisplay=all Label=\"X (*ESC*){unicode '0025'x}\" type=auto"
      " discreteopts=( TickValueFitPolicy=SplitRotate ) linearopts=( viewmin=_xviewmin_ viewmax=_xviewmax_ )"
      " griddisplay=on )"
      " row2AxisOpts=( display=all altdisplay=all linearOpts=( viewmin=_y2viewmin_ viewmax=_y2viewmax_))"
      " column2AxisOpts=( display=all altdisplay=all linearOpts=( viewmin=_x2viewmin_ viewmax=_x2viewmax_));";
  expect_template(program("scatter x=x y=y; colaxis label='X %' grid; rowaxis values=(0 to 6 by 2) reverse;"
                          " keylegend / position=bottom title='Plots'; inset h / position=ne;"),
                  kDeclarations + kBegin + "layout gridded / rowgutter=5;" + panel + kPrototype,
                  "ScatterPlot ", kClose + "DiscreteLegend \"SCATTER\" / Title=\"Plots\";endlayout;" + kEnd);
}

TEST_F(AssemblyTest, NoLegendGridWithoutLegends) {
  const std::string text = compiled_template(program("scatter x=x y=y;"));
  EXPECT_EQ(text.find("layout gridded"), std::string::npos) << text;
  EXPECT_EQ(text.find("_placeholder_"), std::string::npos) << text;
}

// Two plots make an automatic legend of their entries at the bottom, unless NOAUTOLEGEND
// or a legend statement says otherwise.
TEST_F(AssemblyTest, AutomaticLegend) {
  expect_template(program("scatter x=x y=y; series x=x y=y;"),
                  kDeclarations + kBegin + "layout gridded / rowgutter=5;" + kPanel + kPrototype,
                  "ScatterPlot ", kClose + "DiscreteLegend \"SCATTER\" \"SERIES\";endlayout;" + kEnd);
  expect_template(program("scatter x=x y=y; series x=x y=y;", "noautolegend"),
                  kDeclarations + kBegin + kPanel + kPrototype, "ScatterPlot ", kClose + kEnd);
  // A plot's name lands inside the legend's quotes escaped like any user text.
  expect_template(program("scatter x=x y=y / name='a\"b'; series x=x y=y / name='c';"),
                  kDeclarations + kBegin + "layout gridded / rowgutter=5;" + kPanel + kPrototype,
                  "ScatterPlot ",
                  kClose + "DiscreteLegend \"a(*ESC*){unicode '0022'x}b\" \"c\";endlayout;" + kEnd);
}

TEST_F(AssemblyTest, TitlesAndFootnotes) {
  const std::string titles =
      "title1 'Group #byval1'; title2 'Say \"hi\" & 50%'; footnote1 'F1'; footnote2 'F2';\n";
  // Without BY a "#" is text like any other; user text is escaped inside its quotes.
  expect_template(program("scatter x=x y=y;", "", titles),
                  kDeclarations + "begingraph / collation=binary;" + "EntryTitle \"Group #byval1\";" +
                      "EntryTitle \"Say (*ESC*){unicode '0022'x}hi(*ESC*){unicode '0022'x} (*ESC*){unicode "
                      "'0026'x} 50(*ESC*){unicode '0025'x}\" / textattrs=(size=GraphLabelText:fontsize);" +
                      kPanel + kPrototype,
                  "ScatterPlot ", kClose + "EntryFootnote \"F1\";EntryFootnote \"F2\";" + kEnd);
}

TEST_F(AssemblyTest, ByRunsPassTitlesWithHashAsDynamicValues) {
  const std::string text = compiled_template(
      "title1 'Group #byval1'; title2 'plain';\n"
      "proc vumatrix data=a; by g; panelby h / columns=2 rows=1; scatter x=x y=y; run;");
  const std::string expected_head = kDeclarations + "dynamic TITLE1;" + kBegin + "EntryTitle TITLE1;" +
                                    "EntryTitle \"plain\" / textattrs=(size=GraphLabelText:fontsize);" +
                                    " EntryTitle __byline__ / textattrs=(size=GraphLabelText:fontsize);" +
                                    "layout datapanel classvars=( h) /" + kPanelDefaults +
                                    " columns=2 rows=1" + kDefaultAxes + ";" + kPrototype;
  EXPECT_EQ(text.substr(0, expected_head.size()), expected_head) << text;
}

TEST_F(AssemblyTest, StyleAttributesPadAndAspect) {
  struct Case {
    std::string options;
    std::string statements;
    std::string begingraph;  // after "begingraph / collation=binary"
    std::string prototype;   // after "layout prototype / __VUPROC"
    Messages messages;
  };
  const Case cases[] = {
      // clang-format off
      {"pad=(left=5 top=1cm)", "", " pad=( left=5 top=1cm)", " wallDisplay=(fill outline)", {}},
      {"pad=5px", "", " pad=5px", " wallDisplay=(fill outline)", {}},
      {"aspect=0.75", "", "", " wallDisplay=(fill outline) aspectRatio=0.75", {}},
      {"aspect=0", "", "", " wallDisplay=(fill outline)", {id(msg::matrix::aspect_not_positive)}},
      {"", "styleattrs datacolors=(red \"blue\") datacontrastcolors=(black) datalinepatterns=(4 dash) backcolor=white wallcolor=red;", " dataColors=( CXFF0000 CX0000FF ) dataContrastColors=( CX000000 ) dataLinePatterns=( 4 20 ) BackgroundColor=CXFFFFFF", " wallDisplay=(fill outline) WallColor=CXFF0000", {}},
      // Only the first STYLEATTRS statement counts.
      {"", "styleattrs datacolors=(red); styleattrs datacolors=(blue) wallcolor=red;", " dataColors=( CXFF0000 )", " wallDisplay=(fill outline)", {}},
      // Items written bare must be plain names.
      {"", "styleattrs datasymbols=(circle \"x) y\") datafillpatterns=(L1 \"X5;\");", " dataSymbols=( circle ) dataFillPatterns=( L1 )", " wallDisplay=(fill outline)", {id(msg::matrix::not_a_plain_name), id(msg::matrix::not_a_plain_name)}},
      // A name that begins with a digit is no plain name of the template language either.
      {"", "styleattrs datasymbols=(\"2x\" circle) datafillpatterns=(\"1L\" L1);", " dataSymbols=( circle ) dataFillPatterns=( L1 )", " wallDisplay=(fill outline)", {id(msg::matrix::not_a_plain_name), id(msg::matrix::not_a_plain_name)}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options + c.statements);
    expect_template("proc vumatrix data=a " + c.options + "; " + c.statements +
                        " panelby g / columns=2 rows=1; scatter x=x y=y; run;",
                    kDeclarations + "begingraph / collation=binary" + c.begingraph + ";" + kPanel +
                        "layout prototype / __VUPROC" + c.prototype + ";",
                    "ScatterPlot ", kClose + kEnd, c.messages);
  }
}

TEST_F(AssemblyTest, PrototypeWallAndCycling) {
  struct Case {
    std::string options;
    std::string panel_options;
    std::string prototype;
  };
  const Case cases[] = {
      {"", " noborder", " wallDisplay=(fill)"},
      {"", " nowall", " wallDisplay=(outline)"},
      {"", " noborder nowall", " wallDisplay=none"},
      {"cycleattrs", "", " cycleattrs=true wallDisplay=(fill outline)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options + c.panel_options);
    expect_template("proc vumatrix data=a " + c.options + "; panelby g / columns=2 rows=1" + c.panel_options +
                        "; scatter x=x y=y; run;",
                    kDeclarations + kBegin + kPanel + "layout prototype / __VUPROC" + c.prototype + ";",
                    "ScatterPlot ", kClose + kEnd);
  }
}

TEST_F(AssemblyTest, DeclarationsOfBarsAndHistograms) {
  const std::string bars = compiled_template(program("vbarparm category=h response=y;"));
  const std::string offsets = kDeclarations + "dynamic _offsetmin_ _offsetmax_;";
  EXPECT_EQ(bars.substr(0, offsets.size()), offsets) << bars;
  const std::string histogram = compiled_template(program("histogram y;"));
  EXPECT_NE(histogram.find("dynamic _offsetmin_ _offsetmax_;dynamic _nbins_ _binstart_ _binwidth_;"),
            std::string::npos)
      << histogram;
}

}  // namespace
}  // namespace matrix_test
