// Whole steps of both procedures, read back from the log: each problem is told once, in
// words that say what happened and what the step did about it, at the level the step's
// return code bears out (a step that ends with 112 says why with an ERROR).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/messages/message_steps.h"

namespace {

using vumessages::Case;
using vumessages::Lines;
using vumessages::MessageTextTest;

const char kNoHistogramValue[] =
    "WARNING: No histogram value is present: the histogram variable holds only missing values. Nothing is drawn.";

TEST_F(MessageTextTest, EachProblemIsToldInItsOwnWords) {
  const std::vector<Case> cases = {
      // clang-format off
      // One number for one meaning: the group error is an error, the map a warning.
      {"summarized charts with two group variables", "proc vuchart data=a; vbar g / response=y group=c; vbar g / response=x group=n; run;", 112, {"ERROR: Two summarized charts name different GROUP= variables; all summarized charts of a graph must use the same one."}},
      // A character variable in a numeric role names the option the user wrote, or the
      // statement for the variable it names by position, and the variable.
      {"character response", "proc vuchart data=a; vbar g / response=c; run;", 112, {"ERROR: RESPONSE= needs a numeric variable; c is character."}},
      // Why a variable of numbers is character is told when the data set is read.
      {"a value that made a variable character",
       "proc vuchart data=oneinf; vbar g / response=y; run;",
       112,
       {"NOTE: Variable y of data set oneinf is character: its value \"inf\" in data row 3 (line 4 of the file) does not read as a number, though 2 of its 3 non-missing values do.",
        "ERROR: RESPONSE= needs a numeric variable; y is character."}},
      {"a value that made a variable character in the panel procedure",
       "proc vumatrix data=oneinf; panelby g; vbar g / response=y; run;",
       112,
       {"NOTE: Variable y of data set oneinf is character: its value \"inf\" in data row 3 (line 4 of the file) does not read as a number, though 2 of its 3 non-missing values do.",
        "ERROR: RESPONSE= needs a numeric variable; y is character."}},
      {"character weight", "proc vuchart data=a; vbar g / response=y weight=c; run;", 112, {"ERROR: WEIGHT= needs a numeric variable; c is character."}},
      {"character freq", "proc vuchart data=a; vbar g / response=y freq=c; run;", 112, {"ERROR: FREQ= needs a numeric variable; c is character."}},
      {"character colour response", "proc vuchart data=a; heatmapparm x=x y=y colorresponse=c; run;", 112, {"ERROR: COLORRESPONSE= needs a numeric variable; c is character."}},
      {"character histogram variable", "proc vuchart data=a; histogram c; run;", 112, {"ERROR: The HISTOGRAM statement needs a numeric variable; c is character."}},
      {"character fringe variable", "proc vuchart data=a; fringe c; run;", 112, {"ERROR: The FRINGE statement needs a numeric variable; c is character."}},
      {"character fringe variable in the panel procedure", "proc vumatrix data=a; panelby g; fringe c; run;", 112, {"ERROR: The FRINGE statement needs a numeric variable; c is character."}},
      {"character weight in the panel procedure", "proc vumatrix data=a; panelby g; vbar c / response=y weight=c; run;", 112, {"ERROR: WEIGHT= needs a numeric variable; c is character."}},
      // Plots that cannot share the graph name the first two statements that cannot.
      {"a box and a line chart", "proc vuchart data=a; vbox y; vline g / response=y; run;", 112, {"ERROR: The VBOX and VLINE statements request plots that cannot be drawn together in one graph."}},
      {"charts of both orientations", "proc vumatrix data=a; panelby g; hbar c / response=y; vline c / response=y; run;", 112, {"ERROR: The HBAR and VLINE statements draw one vertically, the other horizontally; a graph with a summarized chart cannot hold both."}},
      // The option the user gave is the one named.
      {"fill aspect of a legend", "proc vuchart data=a; scatter x=x y=y; keylegend / fillaspect=0; run;", 0, {"WARNING: FILLASPECT= must be above 0; it is ignored."}},
      {"fill aspect of a panel legend", "proc vumatrix data=a; panelby g; scatter x=x y=y; keylegend / fillaspect=-1; run;", 0, {"WARNING: FILLASPECT= must be above 0; it is ignored."}},
      {"aspect of the graph", "proc vuchart data=a aspect=0; scatter x=x y=y; run;", 0, {"WARNING: ASPECT= must be above 0; it is ignored."}},
      {"aspect of the panel graph", "proc vumatrix data=a aspect=0; panelby g; scatter x=x y=y; run;", 0, {"WARNING: ASPECT= must be above 0; it is ignored."}},
      // The statement and what it needs.
      {"a lattice of three variables", "proc vumatrix data=a; panelby g c n / layout=lattice; scatter x=x y=y; run;", 112, {"ERROR: LAYOUT=LATTICE needs exactly two PANELBY variables."}},
      {"an inset list that names no variable", "proc vumatrix data=num; panelby a; scatter x=a y=b; inset _character_; run;", 0, {"WARNING: The INSET statement names no variable; no inset is drawn."}},
      {"the numeric category of a panel chart names its variable", "proc vumatrix data=a; panelby g; vbar n; run;", 0, {"NOTE: The numeric category variable n has no format; BEST6. is used."}},
      // Ignored with a word, refused with a word.
      {"negative PCTNDEC", "proc vuchart data=a pctndec=-1; vbar g / stat=pct; run;", 0, {"WARNING: PCTNDEC= below 0 is ignored; the decimals are chosen from the data."}},
      {"negative PCTNDEC in the panel procedure", "proc vumatrix data=a pctndec=-2; panelby g; vbar c / stat=pct; run;", 0, {"WARNING: PCTNDEC= below 0 is ignored; the decimals are chosen from the data."}},
      {"bin width 0", "proc vuchart data=a; histogram x / binwidth=0; run;", 0, {"WARNING: BINWIDTH= must be above 0; it is ignored."}},
      {"negative bin width in the panel procedure", "proc vumatrix data=a; panelby g; histogram x / binwidth=-2; run;", 0, {"WARNING: BINWIDTH= must be above 0; it is ignored."}},
      // An item written bare into the template must be a plain name: one that begins with a
      // digit is left out, named.
      {"a symbol name beginning with a digit", "proc vuchart data=a; styleattrs datasymbols=(circle \"1x\"); scatter x=x y=y; run;", 0, {"WARNING: 1x in DATASYMBOLS= is not a plain name; it is ignored."}},
      {"a fill pattern beginning with a digit in the panel procedure", "proc vumatrix data=a; styleattrs datafillpatterns=(\"1L\"); panelby g; scatter x=x y=y; run;", 0, {"WARNING: 1L in DATAFILLPATTERNS= is not a plain name; it is ignored."}},
      // Nothing to say is not a reason to stop without a word.
      {"a panel step without any statement", "proc vumatrix data=a; run;", 112, {"ERROR: The first statement must be PANELBY; a panel graph needs its panel variables."}},
      // A limit computed from a mean and a spread is told like a statistic of the engine.
      {"limits beyond the range of numbers",
       "proc vuchart data=big; vbar c / response=y stat=mean limits=both limitstat=stddev numstd=2; run;",
       0,
       {"NOTE: The upper limit of y for c=A is beyond the range of numbers; it is missing.",
        "NOTE: The lower limit of y for c=A is beyond the range of numbers; it is missing."}},
      {"an upper limit beyond the range of numbers in the panel procedure", "proc vumatrix data=big; panelby p; vbar c / response=y stat=mean limits=upper limitstat=stddev numstd=2; run;", 0, {"NOTE: The upper limit of y for p=P, c=A is beyond the range of numbers; it is missing."}},
      // What is left out says so.
      {"a legend item without a name", "proc vuchart data=a; scatter x=x y=y; legenditem type=marker name='' / markerattrs=(color=red); run;", 0, {"WARNING: LEGENDITEM NAME= is empty: no legend could list the item, so it is left out."}},
      {"a legend item without a name in the panel procedure", "proc vumatrix data=a; panelby g; scatter x=x y=y; legenditem type=fill name=''; run;", 0, {"WARNING: LEGENDITEM NAME= is empty: no legend could list the item, so it is left out."}},
      {"a symbol image that cannot be named", "proc vuchart data=a; scatter x=x y=y / markerattrs=(symbol=pic); symbolimage name=pic image='a\"b.png'; run;", 0, {"WARNING: The IMAGE= file name of symbol pic holds a double quote or a control character; the symbol is not defined, and markers that name it are drawn with their default symbol."}},
      // A blank BY value is shown as the BY line shows it, apart from the sentence's end.
      {"a BY group whose panel values are all missing",
       "proc vumatrix data=blank; by b; panelby p; vbar c / response=y; run;",
       0,
       {"NOTE: A missing value of p leaves out 2 of the 3 rows; the MISSING option of the PANELBY statement keeps them.",
        "WARNING: No graph is drawn for the BY group b=: it has no data to draw."}},
      // clang-format on
  };
  expect_cases(cases);
}

// An attribute-map data set without its identifier or its values is not used, and the warning
// names the variable it lacks, or both; the panel procedure adds the status of its look-ups
// (the host's "not found", 0x80008026, as a signed number; both statuses or-ed together).
TEST_F(MessageTextTest, AMapDataSetNamesTheVariablesItLacks) {
  write_file("noid.csv", "value,min,max,color\na,1,10,red\n");
  write_file("neither.csv", "max,color\n10,red\n");
  const char kNotFound[] = "-2147450842";
  // clang-format off
  const std::vector<Case> cases = {
      {"DATTRMAP without VALUE", "proc vuchart data=a dattrmap=r; scatter x=x y=y; run;", 0, {"WARNING: The DATTRMAP data set lacks the variable VALUE; it is not used."}},
      {"DATTRMAP without ID", "proc vuchart data=a dattrmap=noid; scatter x=x y=y; run;", 0, {"WARNING: The DATTRMAP data set lacks the variable ID; it is not used."}},
      {"DATTRMAP without either", "proc vuchart data=a dattrmap=neither; scatter x=x y=y; run;", 0, {"WARNING: The DATTRMAP data set lacks the variables ID and VALUE; it is not used."}},
      {"RATTRMAP without MIN", "proc vuchart data=a rattrmap=r; scatter x=x y=y; run;", 0, {"WARNING: The RATTRMAP data set lacks the variable MIN; it is not used."}},
      {"RATTRMAP without ID", "proc vuchart data=a rattrmap=noid; scatter x=x y=y; run;", 0, {"WARNING: The RATTRMAP data set lacks the variable ID; it is not used."}},
      {"RATTRMAP without either", "proc vuchart data=a rattrmap=neither; scatter x=x y=y; run;", 0, {"WARNING: The RATTRMAP data set lacks the variables ID and MIN; it is not used."}},
      {"panels: DATTRMAP without VALUE", "proc vumatrix data=a dattrmap=r; panelby g; scatter x=x y=y; run;", 0, {std::string("WARNING: The DATTRMAP data set lacks the variable VALUE (lookup status ") + kNotFound + "); it is not used."}},
      {"panels: DATTRMAP without ID", "proc vumatrix data=a dattrmap=noid; panelby g; scatter x=x y=y; run;", 0, {std::string("WARNING: The DATTRMAP data set lacks the variable ID (lookup status ") + kNotFound + "); it is not used."}},
      {"panels: DATTRMAP without either", "proc vumatrix data=a dattrmap=neither; panelby g; scatter x=x y=y; run;", 0, {std::string("WARNING: The DATTRMAP data set lacks the variables ID and VALUE (lookup status ") + kNotFound + "); it is not used."}},
      {"panels: RATTRMAP without MIN", "proc vumatrix data=a rattrmap=r; panelby g; scatter x=x y=y; run;", 0, {"WARNING: The RATTRMAP data set lacks the variable MIN; it is not used."}},
      {"panels: RATTRMAP without ID", "proc vumatrix data=a rattrmap=noid; panelby g; scatter x=x y=y; run;", 0, {"WARNING: The RATTRMAP data set lacks the variable ID; it is not used."}},
      {"panels: RATTRMAP without either", "proc vumatrix data=a rattrmap=neither; panelby g; scatter x=x y=y; run;", 0, {"WARNING: The RATTRMAP data set lacks the variables ID and MIN; it is not used."}},
      {"both maps, each lacking", "proc vuchart data=a dattrmap=neither rattrmap=noid; scatter x=x y=y; run;", 0, {"WARNING: The DATTRMAP data set lacks the variables ID and VALUE; it is not used.", "WARNING: The RATTRMAP data set lacks the variable ID; it is not used."}},
  };
  // clang-format on
  expect_cases(cases);
}

// A symbol whose image cannot be named defines nothing: no marker, list or legend item names
// it, wherever its statement stands, so each draws its default symbol as the warning says.
TEST_F(MessageTextTest, ARefusedSymbolIsNamedByNoMarker) {
  const char kRefused[] =
      "WARNING: The IMAGE= file name of symbol Pic holds a double quote or a control character; the symbol is not defined, and markers that name it are drawn with their default symbol.";
  struct Case {
    std::string program;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      // clang-format off
      {"proc vuchart data=a; styleattrs datasymbols=(circle pic square); scatter x=x y=y / "
       "markerattrs=(symbol=pic size=9); scatter x=x y=n / markerattrs=(symbol=PIC); legenditem type=marker "
       "name='m' / markerattrs=(symbol=pic); symbolimage name=Pic image='a\"b.png'; run;",
       {"dataSymbols=( circle square )",
        "ScatterPlot X=x Y=y / subpixel=off primary=true Markerattrs=( Size=9) ",
        "LegendItem TYPE=MARKER NAME=\"m\" /;"}},
      {"proc vumatrix data=a; panelby g; symbolimage name=Pic image='a\"b.png'; vbox y / category=c meanattrs=(symbol=pic) outlierattrs=(symbol=Pic color=red); run;", {" Outlierattrs=( Color=CXFF0000)"}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    std::vector<int32_t> codes;
    EXPECT_EQ(log_of(c.program, codes), Lines{kRefused});
    EXPECT_EQ(codes, std::vector<int32_t>{0});
    const std::string text = template_of_step(1);
    for (const char* name : {"pic", "Pic", "PIC"}) EXPECT_EQ(text.find(name), std::string::npos) << name;
    for (const std::string& written : c.written) EXPECT_NE(text.find(written), std::string::npos) << written;
  }
}

// A syntax error in the PROC statement is the one error: the data set it would have named is
// never read, so the variables of the other statements are not reported as missing from it.
TEST_F(MessageTextTest, ASyntaxErrorInThePROCStatementIsTheOnlyError) {
  const std::pair<const char*, const char*> cases[] = {
      {"proc vuchart data=a foo=1; scatter x=x y=y; by g; run;",
       "ERROR: line 1, column 21: syntax error at \"foo\""},
      {"proc vumatrix data=a foo; panelby g; scatter x=x y=nosuch; run;",
       "ERROR: line 1, column 22: syntax error at \"foo\""},
  };
  for (const auto& [program, error] : cases) {
    SCOPED_TRACE(program);
    std::vector<int32_t> codes;
    const Lines log = log_of(program, codes);
    EXPECT_EQ(codes, std::vector<int32_t>{112});
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[0].rfind(error, 0), 0u) << log[0];
  }
  // A data set named by its path the same.
  std::vector<int32_t> codes;
  const std::string path = "'" + lib() + "/a.csv'";
  const Lines log = log_of("proc vuchart data=" + path + " foo; scatter x=x y=y; run;", codes);
  EXPECT_EQ(codes, std::vector<int32_t>{112});
  ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
  EXPECT_NE(log[0].find("syntax error at \"foo\""), std::string::npos) << log[0];
}

// A word the statement does not take is named with the statement it is in and the names closest
// to it, not with everything the statement takes.
TEST_F(MessageTextTest, AnUnknownWordIsNamedWithItsStatementAndTheClosestNames) {
  const std::vector<Case> cases = {
      // clang-format off
      {"an option of the procedure", "proc vuchart data=a noautolegnd; scatter x=x y=y; run;", 112, {"ERROR: line 1, column 21: syntax error at \"noautolegnd\": the PROC VUCHART statement has no option NOAUTOLEGND; the closest option names are \"NOAUTOLEGEND\""}},
      {"an option of the panel procedure", "proc vumatrix data=a cycleatrs; panelby g; scatter x=x y=y; run;", 112, {"ERROR: line 1, column 22: syntax error at \"cycleatrs\": the PROC VUMATRIX statement has no option CYCLEATRS; the closest option names are \"CYCLEATTRS\""}},
      {"a statement", "proc vuchart data=a; scater x=x y=y; run;", 112, {"ERROR: line 1, column 22: syntax error at \"scater\": VUCHART has no statement SCATER; the closest statement names are \"SCATTER\""}},
      {"a statement of the panel procedure", "proc vumatrix data=a; panelby g; scater x=x y=y; run;", 112, {"ERROR: line 1, column 34: syntax error at \"scater\": VUMATRIX has no statement SCATER; the closest statement names are \"SCATTER\""}},
      {"an option of a plot", "proc vuchart data=a; scatter x=x y=y / markerattr=(color=red); run;", 112, {"ERROR: line 1, column 40: syntax error at \"markerattr\": the SCATTER statement has no option MARKERATTR; the closest option names are \"MARKERATTRS\""}},
      {"an option of a panel plot", "proc vumatrix data=a; panelby g; scatter x=x y=y / transparancy=0.5; run;", 112, {"ERROR: line 1, column 52: syntax error at \"transparancy\": the SCATTER statement has no option TRANSPARANCY; the closest option names are \"TRANSPARENCY\""}},
      // clang-format on
  };
  expect_cases(cases);
}

// A fit option so extreme that the renderer cannot compute with it is named as the cause, not
// the data or their degrees of freedom: 44 rows on a line leave the regression 42.
TEST_F(MessageTextTest, AnExtremeFitOptionIsNamedAsTheCause) {
  std::string line = "g,x,y\n";
  for (int k = 1; k <= 44; ++k) line += "a," + std::to_string(k) + "," + std::to_string(2 * k + k % 3) + "\n";
  std::ofstream(dir / "line.csv", std::ios::binary) << line;
  const char kAlpha[] =
      "its limits are missing: Alpha=1e-300 is too small for the quantile of the limits to be computed.";
  const char kSmooth[] =
      "it has no values: the curve cannot be computed with Smooth=1e+300; a smaller value draws it.";
  const std::vector<Case> cases = {
      // clang-format off
      {"Alpha= of a regression", "proc vuchart data=line; reg x=x y=y / alpha=1e-300 clm; run;", 0, {std::string("WARNING: Renderer, RegressionPlot REG: ") + kAlpha}},
      {"Alpha= of a panel loess", "proc vumatrix data=line; panelby g; loess x=x y=y / alpha=1e-300 clm; run;", 0, {std::string("WARNING: Renderer, LoessPlot LOESS (panel cell g=a): ") + kAlpha}},
      {"Smooth= of a spline", "proc vuchart data=line; pbspline x=x y=y / smooth=1e300; run;", 0, {std::string("WARNING: Renderer, PBSplinePlot PBSPLINE: ") + kSmooth}},
      {"Smooth= of a panel spline", "proc vumatrix data=line; panelby g; pbspline x=x y=y / smooth=1e300; run;", 0, {std::string("WARNING: Renderer, PBSplinePlot PBSPLINE (panel cell g=a): ") + kSmooth}},
      // clang-format on
  };
  expect_cases(cases);
}

// The bin width that was refused is not written: the histogram gets bins of its own.
TEST_F(MessageTextTest, ARefusedBinWidthIsNotWritten) {
  std::vector<int32_t> codes;
  (void)log_of(
      "proc vuchart data=a; histogram x / binwidth=0 nbins=3; run;\n"
      "proc vumatrix data=a; panelby g; histogram x / binwidth=-2; run;",
      codes);
  ASSERT_EQ(codes, (std::vector<int32_t>{0, 0}));
  const std::string chart = template_of_step(1);
  EXPECT_NE(chart.find("Histogram x / primary=true binaxis=false nbins=3 LegendLabel="), std::string::npos);
  EXPECT_EQ(chart.find("binwidth"), std::string::npos);
  const std::string panel = template_of_step(2);
  EXPECT_NE(panel.find("Histogram x / primary=true nbins=_nbins_ binstart=_binstart_ binwidth=_binwidth_ "),
            std::string::npos);
}

// A data set that cannot be had is the one problem: its variables are not reported on top.
TEST_F(MessageTextTest, AMissingInputIsTheOnlyError) {
  const std::vector<Case> cases = {
      // clang-format off
      {"no DATA= and no default", "proc vuchart; scatter x=x y=y; run;", 112, {"ERROR: No DATA= data set is given and this host has no default input data set."}},
      {"a panel step with no DATA= and no default", "proc vumatrix; panelby g; scatter x=x y=y; run;", 112, {"ERROR: No DATA= data set is given and this host has no default input data set."}},
      {"a data set that is not there",
       "proc vuchart data=nosuch; scatter x=x y=y; run;",
       112,
       {"ERROR: line 1, column 19: data set nosuch in the library folder " + lib() +
        " cannot be opened: the folder has no file nosuch.csv"}},
      // clang-format on
  };
  expect_cases(cases);
}

// Data out of BY order is found again by every pass that reads the groups: it is told once.
TEST_F(MessageTextTest, DataOutOfByOrderIsToldOnce) {
  const std::vector<Case> cases = {
      // clang-format off
      {"a plain BY run", "proc vuchart data=u; by g; scatter x=x y=y; run;", 112, {"ERROR: Data set u is not sorted by the BY variables: variable g is out of order at observation 2."}},
      {"axes shared across the BY groups", "proc vuchart data=u uniform=all; by g; scatter x=x y=y; run;", 112, {"ERROR: Data set u is not sorted by the BY variables: variable g is out of order at observation 2."}},
      // clang-format on
  };
  expect_cases(cases);
}

// A histogram of nothing but missing values: both procedures say so, draw nothing and end
// without an error, whether or not the bins are shared.
TEST_F(MessageTextTest, AHistogramWithoutValuesIsToldAlikeInBothProcedures) {
  const std::vector<Case> cases = {
      // clang-format off
      {"one graph", "proc vuchart data=miss; histogram x; run;", 0, {kNoHistogramValue}},
      {"bins shared across BY groups", "proc vuchart data=miss uniform=all; by g; histogram x; run;", 0, {kNoHistogramValue}},
      {"bins shared across panels", "proc vumatrix data=miss; panelby g; histogram x; run;", 0, {kNoHistogramValue}},
      {"bins of each row of panels", "proc vumatrix data=miss; panelby g / uniscale=row; histogram x; run;", 0, {kNoHistogramValue}},
      // clang-format on
  };
  expect_cases(cases);
}

// The panel summary step warns about the percent level first, then about FREQ and WEIGHT;
// VUCHART's summary step the other way round.
TEST_F(MessageTextTest, SummaryStepWarningsComeInTheirOrder) {
  const std::vector<Case> cases = {
      {"panel procedure",
       "proc vumatrix data=a pctlevel=by; panelby g; vbar c / response=y freq=n; vline c / response=x "
       "freq=n; "
       "run;",
       0,
       {"WARNING: PCTLEVEL=BY needs a BY statement; PCTLEVEL=GRAPH is used.",
        "WARNING: The FREQ variable is applied to all summarized charts."}},
      {"panel procedure, group level",
       "proc vumatrix data=a pctlevel=group; panelby g; vbar c / response=y weight=n; vline c / response=x "
       "weight=n; run;",
       0,
       {"WARNING: PCTLEVEL=GROUP needs a GROUP variable; PCTLEVEL=GRAPH is used.",
        "WARNING: The WEIGHT variable is applied to all summarized charts."}},
      {"single-cell procedure",
       "proc vuchart data=a pctlevel=group; vbar g / response=y freq=n; vline g / response=x freq=n; run;",
       0,
       {"WARNING: The FREQ variable is applied to all summarized charts.",
        "WARNING: PCTLEVEL=GROUP needs a GROUP variable; PCTLEVEL=GRAPH is used."}},
  };
  expect_cases(cases);
}

// Every annotation row that is left out is told with its number and its reason; a column of
// the wrong type is told once, with what it needs.
TEST_F(MessageTextTest, AnnotationRowsLeftOutAreToldByNumber) {
  const std::vector<Case> cases = {
      {"rows that cannot be drawn",
       "proc vuchart data=a vuanno=rows; scatter x=x y=y; run;",
       0,
       {"WARNING: The annotation TEXT row 2 has no X1 value; it is not drawn.",
        "WARNING: The annotation LINE row 3 has no Y2 value; it is not drawn.",
        "WARNING: The annotation RECTANGLE row 4 is not drawn: its WIDTH value 0 is not above 0.",
        "WARNING: The annotation row 5 has the FUNCTION value CIRCLE, which is not TEXT, TEXTCONT, LINE, ARROW, RECTANGLE, OVAL, POLYGON, POLYLINE, POLYCONT or IMAGE; the row is not drawn.",
        "WARNING: The annotation row 6 has no FUNCTION value; it is not drawn.",
        "WARNING: The annotation TEXTCONT row 7 follows no TEXT row; it is not drawn.",
        "WARNING: The annotation IMAGE row 8 has no IMAGE value; it is not drawn."}},
      {"columns of the wrong type",
       "proc vumatrix data=a vuanno=types; panelby g; scatter x=x y=y; run;",
       0,
       {"WARNING: The annotation column X1 is character, but it needs numbers; the column is not used.",
        "WARNING: The annotation column TEXTSIZE is character, but it needs numbers; the column is not used.",
        "WARNING: The annotation TEXT row 1 has no X1 value; it is not drawn.",
        "WARNING: The annotation TEXT row 2 has no X1 value; it is not drawn."}},
      {"a numeric label column",
       "proc vuchart data=a vuanno=labels; scatter x=x y=y; run;",
       0,
       {"WARNING: The annotation column LABEL is numeric, but it needs text; the column is not used.",
        "WARNING: The annotation TEXT row 1 has no LABEL value; it is not drawn.",
        "WARNING: The annotation TEXT row 2 has no LABEL value; it is not drawn."}},
  };
  expect_cases(cases);
}

// An unknown colour is named once, however many attributes, rows and statements give it.
TEST_F(MessageTextTest, AnUnknownColourIsToldOncePerValue) {
  const char kBogus[] = "WARNING: The color bogus is not recognized; gray (CX808080) is used instead.";
  const std::vector<Case> cases = {
      // clang-format off
      {"fill and outline of one statement", "proc vuchart data=a; vbar g / fillattrs=(color=bogus) outlineattrs=(color=bogus); run;", 0, {kBogus}},
      // A colour of a data set is named with the column and row it is first in: the line
      // attributes are written before the fill attributes.
      {"several columns and rows of a discrete attribute map", "proc vuchart data=a dattrmap=d; scatter x=x y=y / group=g attrid=m; run;", 0, {"WARNING: The color bogus in column LINECOLOR of the DATTRMAP data set, first in row 1, is not recognized; gray (CX808080) is used instead."}},
      {"two colours, each told once", "proc vuchart data=a; styleattrs datacolors=(bogus red bogus other); scatter x=x y=y / group=g; run;", 0, {kBogus, "WARNING: The color other is not recognized; gray (CX808080) is used instead."}},
      // clang-format on
  };
  expect_cases(cases);
}

}  // namespace
