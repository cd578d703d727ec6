// A program with every panel plot kind, each with the options that lay out groups, draw
// bubbles, caps, blocks, polygons, texts and base lines: every step runs to its end,
// compiles and renders, and leaves nothing behind.
#include <string>
#include <vector>

#include "tests/matrix/driver/step_fixture.h"

namespace matrix_test {
namespace {

// Both values of g have three rows, enough for one panel cell each. Within a row lo is the lowest
// and hi the highest of lo, op, cl and hi, as the highlow steps need. The id is 1 on all rows of a
// and 2 on those of b, so each cell of the polygon step holds one triangle.
const char kData[] =
    "g,x,y,sz,hi,lo,op,cl,cat,grp,lbl,id,blk,txt\n"
    "a,1,2,3,5,1,2,4,c1,p,L1,1,B1,one\n"
    "a,2,3,1,6,2,3,5,c2,q,L2,1,B1,two\n"
    "a,3,5,2,7,1,4,6,c1,q,L1,1,B2,three\n"
    "b,1,4,2,8,3,4,7,c2,p,L2,2,B2,four\n"
    "b,2,1,4,5,0,1,3,c1,p,L1,2,B3,five\n"
    "b,3,2,1,6,1,2,5,c2,q,L2,2,B3,six\n";

// One step per group of plots that may share a graph.
const char* const kSteps[] = {
    "scatter x=x y=y / group=grp groupdisplay=cluster grouporder=descending clusterwidth=0.6 dataskin=sheen;"
    " series x=x y=y / dataskin=crisp; spline x=x y=y; step x=x y=y / dataskin=matte;"
    " needle x=x y=y / baseline=1 displaybaseline=on baselineattrs=(color=gray pattern=dash thickness=2px);",
    "vector x=x y=y; band x=x upper=hi lower=lo; lineparm x=0 y=0 slope=1;",
    "bubble x=x y=y size=sz / proportional bradiusmin=2mm bradiusmax=12px absscale dataskin=gloss;",
    "scatter x=x y=y; ellipse x=x y=y;",
    "highlow x=x high=hi low=lo / open=op close=cl highlabel=lbl lowlabel=lbl highcap=filledarrow "
    "lowcap=serif"
    " clipcap clipcapshape=openarrow;",
    "highlow x=x high=hi low=lo / type=bar intervalbarwidth=0.5 lowcap=none;",
    "heatmap x=x y=y;",
    "heatmapparm x=cat y=grp colorresponse=y;",
    "vbar cat / response=y group=grp groupdisplay=cluster baseline=0 filltype=gradient fillendcolor=red"
    " dataskin=pressed baselineattrs=(thickness=2);",
    "hbar cat / response=y group=grp grouporder=ascending;",
    "vbarparm category=cat response=y / group=grp baseline=-1 displaybaseline=off;",
    "hbarparm category=cat response=y / groupdisplay=cluster clusterwidth=0.8 filltype=solid;",
    "vbarbasic cat / response=y filltype=alphagradient fillendcolor=blue;",
    "hbarbasic cat / response=y baselineattrs=graphaxislines;",
    "vline cat / response=y group=grp grouporder=reversedata; vline cat / response=x group=grp;",
    "hline cat / response=y;",
    "dot cat / response=y group=grp groupdisplay=cluster;",
    "vbox y / category=cat group=grp dataskin=sheen;",
    "hbox y / category=cat;",
    "histogram y / filltype=gradient fillendcolor=green; density y;",
    "fringe x / height=0.1in;",
    "polygon x=x y=y id=id / label labelloc=outsidebbox labelpos=xmin rotatelabel=vertical splitchar=','"
    " splitcharnodrop splitjustify=right xoffset=0.5 rotate=10;",
    "text x=x y=y text=txt / rotate=30 pad=(left=2px bottom=1) contributeoffsets=(xmin ymax);",
    "block x=x block=blk / label='Phase 50%' blocklabel=lbl class=grp filltype=alternate"
    " altfillattrs=(color=gray transparency=0.3) labelpos=top splitchar='/' splitcharnodrop "
    "extendmissing;",
};

class PlotKindsTest : public MatrixStepTest {
 protected:
  // Written before each test, so the steps of all three can name the data set kinds.
  void SetUp() override { write_file("kinds.csv", kData); }
};

TEST_F(PlotKindsTest, EveryPlotKindRunsCompilesAndRenders) {
  std::string program;
  // Each entry of kSteps holds plot statements only and must end with a semicolon, since the run
  // statement is appended straight after it. With columns=2 rows=1 the two values of g fill one
  // page.
  for (const char* step : kSteps)
    program += std::string("proc vumatrix data=kinds; panelby g / columns=2 rows=1; ") + step + " run;\n";
  const std::vector<emu::StepOutcome> outcomes = run_program(program);
  // The loop below uses the position of an outcome to look up its step in kSteps, so a differing
  // count has to end the test here.
  ASSERT_EQ(outcomes.size(), std::size(kSteps));
  for (size_t i = 0; i < outcomes.size(); ++i) {
    SCOPED_TRACE(kSteps[i]);
    EXPECT_EQ(outcomes[i].return_code, 0);
    // The streamed text is evaluated only when the expectation fails, that is when there is a
    // first problem to show; front() is never called on an empty list.
    EXPECT_TRUE(outcomes[i].problems.empty()) << outcomes[i].problems.front();
  }
  // The messages are read from the host the steps share, not from an outcome, so one check after
  // the loop is enough, but a failure here does not name the step.
  EXPECT_EQ(module_messages(), Messages{});
}

// What the options of each kind put into the compiled template, written from their rules.
TEST_F(PlotKindsTest, OptionsReachTheTemplate) {
  struct Case {
    // Position in kSteps, counted from 0: inserting or moving a step there shifts the numbers
    // here. Steps 1, 3, 6, 7, 15 and 18 have no case.
    size_t step;
    // Each fragment is looked for by itself, so their order in the template is free, while the
    // options inside one fragment must stand exactly so, letter case included. The leading blank
    // keeps " type=bar" from matching the end of a longer option name such as filltype=bar.
    std::vector<std::string> fragments;
  };
  // The expected text often differs from what the step writes: gray becomes CX808080, absscale
  // becomes RelativeScale=false, and the percent sign of the block label becomes the unicode
  // escape 0025. Step 17 expects groupdisplay=cluster although its vbox gives only a group.
  const Case cases[] = {
      {0,
       {" groupdisplay=cluster grouporder=descending clusterwidth=0.6 dataskin=sheen", " dataskin=crisp",
        " dataskin=matte",
        " BaselineIntercept=1 displayBaseline=on BaseLineAttrs=( Color=CX808080 Pattern=20 Thickness=2px)"}},
      {2,
       {" relativeScaleType=Proportional bubbleradiusmin=2mm bubbleradiusmax=12px dataskin=gloss",
        " RelativeScale=false"}},
      {4,
       {" Open=op Close=cl HighLabel=lbl LowLabel=lbl highCap=filledArrow lowCap=serif ClipCap=true"
        " ClipCapShape=OPENARROW"}},
      {5, {" type=bar", " lowCap=none Intervalbarwidth=0.5"}},
      {8,
       {" groupdisplay=cluster BaselineIntercept=0 dataskin=pressed filltype=gradient fillEndColor=CXFF0000",
        " BaseLineAttrs=( Thickness=2)"}},
      {9, {" grouporder=ascending"}},
      {10, {" BaselineIntercept=-1 displayBaseline=off"}},
      {11, {" groupdisplay=cluster clusterwidth=0.8 filltype=solid"}},
      {12, {" filltype=alphagradient fillEndColor=CX0000FF"}},
      {13, {" BaseLineAttrs=graphaxislines"}},
      {14, {" grouporder=reversedata"}},
      {16, {" groupdisplay=cluster"}},
      {17, {" groupdisplay=cluster dataskin=sheen"}},
      {19, {" filltype=gradient fillEndColor=CX00FF00"}},
      {20, {" FringeHeight=0.1in"}},
      {21,
       {" xOffset=0.5 labelLocation=outsideBBox labelPosition=xMin Label=id Rotate=10 RotateLabel=Vertical"
        " LabelSplit=true LabelSplitChar=\",\" LabelSplitCharDrop=false LabelSplitJustify=Right"}},
      {22, {" Rotate=30 pad=( left=2px bottom=1) contributeOffsets=( XMIN YMAX)"}},
      {23,
       {" valueFitPolicy=split valueHAlign=center valueVAlign=top Label=\"Phase 50(*ESC*){unicode '0025'x}\""
        " BlockLabel=lbl Class=grp fillType=alternate AltFillAttrs=(Color=CX808080 Transparency=0.3)"
        " labelPosition=top ValueSplitChar=\"/\" ValueSplitCharDrop=false ExtendBlockOnMissing=true"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kSteps[c.step]);
    // Every case compiles its step alone, so a fragment cannot be found in the output of another
    // plot.
    const std::string text = compiled_template(
        std::string("proc vumatrix data=kinds; panelby g / columns=2 rows=1; ") + kSteps[c.step] + " run;");
    for (const std::string& fragment : c.fragments)
      EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n" << text;
  }
}

// SLOPE=. is a number, the missing one: the line is vertical and its curve label names the
// slope as written; an ellipse without a slope lies along the axes.
TEST_F(PlotKindsTest, AMissingSlopeIsDrawn) {
  const std::string text = compiled_template(
      "proc vumatrix data=kinds; panelby g / columns=2 rows=1; lineparm x=1 y=0 slope=. / curvelabel;"
      " ellipseparm semimajor=2 semiminor=1 / slope=.; run;");
  // The closing slash in two of the fragments pins the end of the arguments, so nothing may follow
  // the slope or YOrigin=0 before the options. The ellipse origin is expected as 0, 0 though the
  // statement gives none.
  for (const char* fragment : {"LineParm X=1 Y=0 slope=. /", " CurveLabel=\"slope=.\"",
                               "EllipseParm slope=0 SemiMajor=2 SemiMinor=1 XOrigin=0 YOrigin=0 /"})
    EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n" << text;
}

}  // namespace
}  // namespace matrix_test
