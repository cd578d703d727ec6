// LOESS, REG and PBSPLINE statements written over a run record: the bands, the data markers,
// the fit line, their groups and what the writer records in the run record.
#include <map>

#include "chart/component_writers.h"
#include "chart_options.h"
#include "tests/chart/components/component_fixture.h"
#include "tests/support/fit_cases.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;
using vutest::FitCase;
using vutest::kLevel;
using vutest::kPercent;
using vutest::kQuote;

class FitPlotTest : public ComponentTest, protected vutest::FitCaseRunner {
 protected:
  // Not expect_written, as a fit's run needs the name counter and style index that
  // prepare_fits adds.
  vutest::FitWritten write_alone(const std::string& statement) override {
    // fit(0) has to run before messages() and result are read, since both describe the write that
    // has just ended.
    prepare_fits(statement + ";");
    std::string text = fit(0);
    return {std::move(text), messages(), result};
  }
  // The ASSERT leaves only this helper when it fails, not the test that called it. Calling the
  // helper again within a test starts over: names count from the beginning and the style index is
  // 1 again.
  void prepare_fits(const std::string& statements, const std::string& procedure_options = "") {
    prepare(statements, procedure_options);
    ASSERT_TRUE(host::Map::create(graph().name_use_counter, run().root).ok());
    graph().style_index = 1;
  }
  // Bands are renumbered for each call separately, so the first band of a second fit in the same
  // run also reads B1. Numbers in MODELBAND1 or REG1 come from the run's own counter and do carry
  // on from fit to fit.
  std::string fit(int n, int32_t primary = 0) {
    return vutest::numbered_bands(write(n, [&](const StatementNode& statement, host::Stream& stream) {
      return chart_write_fit_plot(statement, graph(), stream, primary);
    }));
  }
  // Gives "(none)" when the name has no entry at all. That differs from "<Empty>" and "<Group>",
  // which are values the writer stores.
  std::string legend_owner(const std::string& name) {
    host::Value value;
    bool found = false;
    EXPECT_TRUE(
        graph().legend_names.get(host::Value::atom(host::make_atom(name)), value, found, kArgAtom).ok());
    return found ? std::string(host::atom_text(value.as_atom())) : "(none)";
  }
  // Has to follow prepare_fits, because the usable flag and the identifiers belong to the run
  // record that it renews. A test that skips this call writes its fits as if there were no
  // DATTRMAP data set.
  void known_ids(std::initializer_list<std::string> ids) {
    graph().dattrmap_usable = 1;
    ASSERT_TRUE(host::Map::create(graph().dattrmap_ids, run().root).ok());
    for (const std::string& id : ids)
      ASSERT_TRUE(
          graph().dattrmap_ids.add(host::Value::atom(host::make_atom(id)), host::Value::int32(1)).ok());
  }
  std::vector<std::string> atoms(host::List& list) {
    std::vector<std::string> out;
    int32_t count = 0;
    EXPECT_TRUE(list.count(count).ok());
    // The list counts from 1, so the loop includes count itself.
    for (int32_t k = 1; k <= count; ++k) {
      host::Value value;
      bool found = false;
      EXPECT_TRUE(list.get(k, value, found, kArgAtom).ok());
      out.emplace_back(found ? host::atom_text(value.as_atom()) : "(none)");
    }
    return out;
  }
  std::string reference(const std::string& key) {
    host::Value value;
    bool found = false;
    // The map exists only once something has created it, so a run without one is told apart from a
    // map that lacks the key.
    if (!graph().discrete_attr_vars) return "(no map)";
    EXPECT_TRUE(
        graph().discrete_attr_vars.get(host::Value::atom(host::make_atom(key)), value, found, kArgAtom).ok());
    return found ? std::string(host::atom_text(value.as_atom())) : "(none)";
  }
};

// Maxpoints=2 is a default for straight lines only: it is written when the degree is absent or 1
// and there are no bands. DEGREE=2, CLM or CLI drops it, and a given MAXPOINTS=50 replaces it. The
// level in a band's label comes from ALPHA, so 0.1 reads as 90. With WEIGHT the markers get a
// frequency expression instead: 1 or 0 by the sign of the weight, or the FREQ variable where the
// weight is positive and missing elsewhere.
TEST_F(FitPlotTest, RegressionLinesAndTheirBands) {
  const std::string scatter = "ScatterPlot X=x Y=y /; ";
  const FitCase cases[] = {
      // clang-format off
      {"reg x=x y=y", scatter + "RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" Maxpoints=2; "},
      {"reg x=x y=y / degree=2", scatter + "RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" Degree=2; "},
      {"reg x=x y=y / degree=1", scatter + "RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" Degree=1 Maxpoints=2; "},
      {"reg x=x y=y / maxpoints=50", scatter + "RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" Maxpoints=50; "},
      {"reg x=x y=y / clm",
       "ModelBand \"B1\" /  Name=\"MODELBAND\" LegendLabel=\"" + kLevel + "Confidence Limits\"; " + scatter +
           "RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" clm=\"B1\"; "},
      // The prediction band comes first and takes the default outline of prediction limits.
      {"reg x=x y=y / clm cli",
       "ModelBand \"B1\" /  display=(outline) OutLineAttrs=GraphPredictionLimits Name=\"MODELBAND\""
       " LegendLabel=\"" +
           kLevel + "Prediction Limits\"; ModelBand \"B2\" /  Name=\"MODELBAND1\" LegendLabel=\"" + kLevel +
           "Confidence Limits\"; " + scatter +
           "RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" clm=\"B2\" cli=\"B1\"; "},
      {"reg x=x y=y / clm alpha=0.1",
       "ModelBand \"B1\" /  Name=\"MODELBAND\" LegendLabel=\"90" + kPercent + " Confidence Limits\"; " +
           scatter +
           "RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" clm=\"B1\" Alpha=0.1; "},
      {"reg x=x y=y / cli='Range \"R\"' clm='Mean' nolegclm",
       "ModelBand \"B1\" /  display=(outline) OutLineAttrs=GraphPredictionLimits Name=\"MODELBAND\""
       " LegendLabel=\"Range " +
           kQuote + "R" + kQuote + "\"; ModelBand \"B2\" / ; " + scatter +
           "RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" clm=\"B2\" cli=\"B1\"; "},
      {"reg x=x y=y / clm clmtransparency=0.4 x2axis y2axis nolegclm", "ModelBand \"B1\" /  xaxis=x2 yaxis=y2 DataTransparency=0.4; ScatterPlot X=x Y=y / xaxis=x2 yaxis=y2; RegressionPlot X=x Y=y / xaxis=x2 yaxis=y2 NAME=\"REG\" LegendLabel=\"Regression\" clm=\"B1\"; "},
      {"reg x=x y=y / nolegfit", scatter + "RegressionPlot X=x Y=y / Maxpoints=2; "},
      {"reg x=x y=y / name='f\"1' legendlabel='A & B'", scatter + "RegressionPlot X=x Y=y / NAME=\"f" +
                                                            kQuote +
                                                            "1\" LegendLabel=\"A (*ESC*){unicode '0026'x} B\""
                                                            " Maxpoints=2; "},
      {"reg x=x y=y / weight=v", "ScatterPlot X=x Y=y / Freq=eval(ifn(v>0,1,0)); RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" Weight=v Maxpoints=2; "},
      {"reg x=x y=y / freq=v weight=x", "ScatterPlot X=x Y=y / Freq=eval(ifn(x>0,v,.)); RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" Weight=x Maxpoints=2 Freq=v; "},
      {"reg x=x y=y / nomarkers", "RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" Maxpoints=2; "},
      {"reg x=x y=y / lineattrs=GraphData4(thickness=2px pattern=dash color=red) transparency=0.5", "ScatterPlot X=x Y=y / DataTransparency=0.5; RegressionPlot X=x Y=y / DataTransparency=0.5 Lineattrs=GraphData4( Color=CXFF0000 Pattern=20 Thickness=2px) NAME=\"REG\" LegendLabel=\"Regression\" Maxpoints=2; "},
      // clang-format on
  };
  run_cases(cases);
}

// A given SMOOTH value appears twice, as an option and inside the default legend label, as in
// "Loess, Smooth=0.4". FREQ goes to the markers as well as to the spline.
TEST_F(FitPlotTest, LoessAndPenalizedSplineOptions) {
  // Ends in "; ", the two characters that the PBSPLINE case with FREQ cuts off so that it can add
  // an option after the slash.
  const std::string scatter = "ScatterPlot X=x Y=y /; ";
  const FitCase cases[] = {
      {"loess x=x y=y / smooth=0.4 interpolation=linear reweight=3 degree=2 maxpoints=80",
       scatter + "LoessPlot X=x Y=y / Smooth=0.4 NAME=\"LOESS\" LegendLabel=\"Loess, Smooth=0.4\" Degree=2"
                 " Reweight=3 Interpolation=Linear Maxpoints=80; "},
      {"loess x=x y=y / interpolation=cubic",
       scatter + "LoessPlot X=x Y=y / NAME=\"LOESS\" LegendLabel=\"Loess\" Interpolation=Cubic; "},
      // LOESS never takes the two-point default of a straight line.
      {"loess x=x y=y / clm", "ModelBand \"B1\" /  Name=\"MODELBAND\" LegendLabel=\"" + kLevel +
                                  "Confidence Limits\"; " + scatter +
                                  "LoessPlot X=x Y=y / NAME=\"LOESS\" LegendLabel=\"Loess\" clm=\"B1\"; "},
      {"pbspline x=x y=y / nknots=7 smooth=2 degree=3 freq=v",
       scatter.substr(0, scatter.size() - 2) + " Freq=v; PBSplinePlot X=x Y=y / Smooth=2 NAME=\"PBSPLINE\""
                                               " LegendLabel=\"Penalized B-Spline, Smooth=2\" Degree=3 Freq=v"
                                               " NKnots=7; "},
      {"pbspline x=x y=y / cli nolegcli",
       "ModelBand \"B1\" /  display=(outline) OutLineAttrs=GraphPredictionLimits; " + scatter +
           "PBSplinePlot X=x Y=y / NAME=\"PBSPLINE\" LegendLabel=\"Penalized B-Spline\" cli=\"B1\"; "},
  };
  run_cases(cases);
}

// Turning one part of the band off names the part that is left: NOOUTLINE writes Fill, NOFILL
// writes Outline. Turning both off writes no display option at all and issues a message. A bare
// style element such as GraphData3 is applied to fill and outline alike, while the nested
// attribute lists set each one apart.
TEST_F(FitPlotTest, BandDisplayAndAttributes) {
  // NOLEGFIT leaves the line without NAME and LegendLabel, and the band keeps Maxpoints=2 away, so
  // only the clm reference remains after the slash.
  const std::string tail = "ScatterPlot X=x Y=y /; RegressionPlot X=x Y=y / clm=\"B1\"; ";
  const FitCase cases[] = {
      // clang-format off
      {"reg x=x y=y / clm nolegclm nolegfit clmattrs=(nooutline)", "ModelBand \"B1\" /  display=( Fill); " + tail},
      {"reg x=x y=y / clm nolegclm nolegfit clmattrs=(nofill)", "ModelBand \"B1\" /  display=( Outline); " + tail},
      {"reg x=x y=y / clm nolegclm nolegfit clmattrs=(outline fill)", "ModelBand \"B1\" /  display=( Outline Fill); " + tail},
      {"reg x=x y=y / clm nolegclm nolegfit clmattrs=(nooutline nofill)", "ModelBand \"B1\" / ; " + tail, {id(msg::chart::nothing_to_draw_display)}},
      {"reg x=x y=y / clm nolegclm nolegfit clmattrs=GraphData3", "ModelBand \"B1\" /  fillattrs=GraphData3 outlineattrs=GraphData3; " + tail},
      {"reg x=x y=y / clm nolegclm nolegfit clmattrs=(clmlineattrs=(thickness=2px pattern=dash color=red)"
       " clmfillattrs=(color=blue transparency=0.3))",
       "ModelBand \"B1\" /  outlineattrs= (color=CXFF0000 pattern=20 thickness=2px)"
       " fillattrs=(color=CX0000FF Transparency=0.3); " +
           tail},
      // clang-format on
  };
  run_cases(cases);
}

TEST_F(FitPlotTest, DefaultStylesFollowTheCyclingModeAndStyleIndex) {
  prepare_fits("loess x=x y=y / clm; reg x=x y=y / clm; reg x=x y=y / lineattrs=(color=red);");
  graph().cycling_mode = CyclingMode::many_fits;
  // With many fits the style index picks the element directly: 3 gives GraphData3 for band,
  // markers and line, and only the thickness is taken from GraphConfidence or GraphFit.
  graph().style_index = 3;
  EXPECT_EQ(fit(0),
            "ModelBand \"B1\" /  OutLineAttrs=GraphData3(thickness=GraphConfidence:lineThickness)"
            " FillAttrs=GraphData3 Name=\"MODELBAND\" LegendLabel=\"" +
                kLevel +
                "Confidence Limits\"; ScatterPlot X=x Y=y / MarkerAttrs=GraphData3; "
                "LoessPlot X=x Y=y / LineAttrs=GraphData3(thickness=GraphFit:lineThickness)"
                " NAME=\"LOESS\" LegendLabel=\"Loess\" clm=\"B1\"; ");
  // One written fit moves the index on by one, from 3 to 4, so the next fit would take the next
  // style.
  EXPECT_EQ(graph().style_index, 4);

  graph().cycling_mode = CyclingMode::two_fits;
  // With two fits the number is appended to GraphFit and GraphConfidence instead, so index 2 gives
  // GraphFit2 and GraphConfidence2. The band is MODELBAND1 because the LOESS fit already used
  // MODELBAND, while REG is still unused and stays without a number.
  graph().style_index = 2;
  EXPECT_EQ(fit(1),
            "ModelBand \"B1\" /  OutLineAttrs=GraphConfidence2 FillAttrs=GraphConfidence2"
            " Name=\"MODELBAND1\" LegendLabel=\"" +
                kLevel +
                "Confidence Limits\"; ScatterPlot X=x Y=y / MarkerAttrs=GraphFit2; "
                "RegressionPlot X=x Y=y / LineAttrs=GraphFit2 NAME=\"REG\" LegendLabel=\"Regression\""
                " clm=\"B1\"; ");

  // A colour of its own keeps the GraphData style and the fit's thickness.
  graph().cycling_mode = CyclingMode::many_fits;
  graph().style_index = 2;
  EXPECT_EQ(fit(2),
            "ScatterPlot X=x Y=y / MarkerAttrs=GraphData2; RegressionPlot X=x Y=y /"
            " Lineattrs=GraphData2( Color=CXFF0000 Thickness=GraphFit:lineThickness) NAME=\"REG1\""
            " LegendLabel=\"Regression\" Maxpoints=2; ");
  // Cycling without markers styles the bands and the line only.
  graph().cycling_mode = CyclingMode::two_fits_no_markers;
  // Index 1 adds no number to the style name: GraphFit, not GraphFit1. The same statement is
  // written a second time here, so its names move on to MODELBAND2 and REG2 although its band
  // reads B1 again.
  graph().style_index = 1;
  EXPECT_EQ(fit(1),
            "ModelBand \"B1\" /  OutLineAttrs=GraphConfidence FillAttrs=GraphConfidence"
            " Name=\"MODELBAND2\" LegendLabel=\"" +
                kLevel +
                "Confidence Limits\"; ScatterPlot X=x Y=y /; RegressionPlot X=x Y=y / LineAttrs=GraphFit"
                " NAME=\"REG2\" LegendLabel=\"Regression\" clm=\"B1\"; ");
}

// CURVELABEL without a text takes the label of the Y variable, and a text of its own replaces
// that. An automatic position is kept as Auto unless the label is placed inside; there it becomes
// End and a message is issued.
TEST_F(FitPlotTest, CurveLabels) {
  // Has to be written before run_cases, which parses each statement and so needs the label of y to
  // be in place by then.
  write_file("a.json", R"({"variables": {"y": {"label": "Yield \"t\""}}})");
  const std::string scatter = "ScatterPlot X=x Y=y /; ";
  const std::string line = "LoessPlot X=x Y=y / NAME=\"LOESS\" LegendLabel=\"Loess\"";
  // The quotes within the variable's label are expected in the form held by kQuote, since the
  // label itself stands between plain quotes in the template.
  const std::string yield = " CurveLabel=\"Yield " + kQuote + "t" + kQuote + "\"";
  const FitCase cases[] = {
      // clang-format off
      {"loess x=x y=y / curvelabel", scatter + line + yield + "; "},
      {"loess x=x y=y / curvelabel='Fit' curvelabelloc=outside curvelabelpos=min", scatter + line + " CurveLabel=\"Fit\" CurveLabelLocation=Outside CurveLabelPosition=Min; "},
      {"loess x=x y=y / curvelabel curvelabelloc=inside curvelabelpos=auto", scatter + line + yield + " CurveLabelLocation=Inside CurveLabelPosition=End; ", {id(msg::chart::automatic_label_inside)}},
      {"loess x=x y=y / curvelabel curvelabelpos=auto", scatter + line + yield + " CurveLabelPosition=Auto; "},
      {"loess x=x y=y / curvelabel curvelabelpos=start splitchar='*' splitjustify=right splitcharnodrop"
       " curvelabelattrs=GraphLabelText(family='Mono' size=8pt color=red weight=bold style=italic)",
       scatter + line + yield +
           " CurveLabelSplit=true CurveLabelSplitChar=\"*\" CurveLabelSplitCharDrop=false"
           " CurveLabelSplitJustify=Right CurveLabelPosition=Start CurveLabelAttrs=GraphLabelText( "
           "Color=CXFF0000"
           " Size=8pt Family=\"Mono\" Weight=bold Style=italic ); "},
      // A grouped fit has no label of its own, but its place is still written.
      {"loess x=x y=y / group=g curvelabel curvelabelpos=max", "ScatterPlot X=x Y=y / Group=g; LoessPlot X=x Y=y / NAME=\"LOESS\" LegendLabel=\"Loess\" Group=eval(sort(g, RETAIN=ALL)) CurveLabelPosition=Max; ", {id(msg::chart::grouped_fit_curve_label)}},
      {"loess x=x y=y / curvelabel nomarkers", line + yield + "; "},
      // clang-format on
  };
  run_cases(cases);
}

// Tip variables are renamed _tipvar1_, _tipvar2_ and so on, and formats and labels refer to those
// roles by position. AUTO leaves its variable without a format and without a message. An item of
// the wrong kind is reported and skipped while good ones before it are kept, and TIPFORMAT without
// TIP writes nothing. Split data labels with no position given are moved to TopRight with a
// message.
TEST_F(FitPlotTest, DataMarkersTipsAndLabels) {
  // Marker options leave the fit line as it is, so most cases share this text. Transparency is the
  // exception: it is written on both statements, so that case spells its line out.
  const std::string line = "RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" Maxpoints=2; ";
  const FitCase cases[] = {
      // clang-format off
      {"reg x=x y=y / tip=(lab v) tipformat=(best8. auto)",
       "ScatterPlot X=x Y=y / rolename=( _tipvar1_=  lab _tipvar2_=  v) tip=( _tipvar1_ _tipvar2_)"
       " tipformat=( _tipvar1_=best8.); " +
           line},
      {"reg x=x y=y / tip=(lab) tipformat=(x y)", "ScatterPlot X=x Y=y / rolename=( _tipvar1_=  lab) tip=( _tipvar1_); " + line, {id(msg::chart::bad_data_tip_item)}},
      {"reg x=x y=y / tip=(lab v) tiplabel=('Name \"n\"' other)",
       "ScatterPlot X=x Y=y / rolename=( _tipvar1_=  lab _tipvar2_=  v) tip=( _tipvar1_ _tipvar2_)"
       " tiplabel=( _tipvar1_=\"Name " +
           kQuote + "n" + kQuote + "\"); " + line,
       {id(msg::chart::bad_data_tip_item)}},
      {"reg x=x y=y / tipformat=(best8.)", "ScatterPlot X=x Y=y /; " + line},
      {"reg x=x y=y / datalabel", "ScatterPlot X=x Y=y / DataLabel=y; " + line},
      {"reg x=x y=y / datalabel=lab datalabelpos=bottomleft datalabelattrs=GraphDataText(size=7pt "
       "family='Mono' color=red)",
       "ScatterPlot X=x Y=y / DataLabel=lab dataLabelPosition=BottomLeft DataLabelAttrs=GraphDataText("
       " Color=CXFF0000 Family=\"Mono\" Size=7pt ); " +
           line},
      {"reg x=x y=y / datalabel splitchar='/' splitjustify=center",
       "ScatterPlot X=x Y=y / DataLabel=y DataLabelSplit=true DataLabelSplitChar=\"/\""
       " DataLabelSplitJustify=Center dataLabelPosition=TopRight; " +
           line,
       {id(msg::chart::split_labels_top_right)}},
      {"reg x=x y=y / jitter transparency=0.2 markerattrs=(symbol=circle size=5px color=blue) filledoutlinedmarkers markerfillattrs=(color=red) markeroutlineattrs=GraphData1(thickness=2)", "ScatterPlot X=x Y=y / jitter=auto DataTransparency=0.2 Markerattrs=( Color=CX0000FF Symbol=circle Size=5px) filledOutlinedMarkers=true MarkerFillattrs=(Color=CXFF0000) MarkerOutlineattrs=GraphData1( Thickness=2); RegressionPlot X=x Y=y / DataTransparency=0.2 NAME=\"REG\" LegendLabel=\"Regression\" Maxpoints=2; "},
      // Without FILLEDOUTLINEDMARKERS the fill and outline of markers are not written.
      {"reg x=x y=y / markerfillattrs=(color=red)", "ScatterPlot X=x Y=y /; " + line},
      // clang-format on
  };
  run_cases(cases);
}

TEST_F(FitPlotTest, MarkerStylesWithGroups) {
  // Both statements give only one marker attribute each, so the expected texts show the default
  // style element kept around it, as in GraphFit( Symbol=circle).
  prepare_fits("reg x=x y=y / markerattrs=(symbol=circle); reg x=x y=y / group=g markerattrs=(size=5);");
  graph().cycling_mode = CyclingMode::two_fits;
  EXPECT_EQ(fit(0, 1),
            "ScatterPlot X=x Y=y / primary=true Markerattrs=GraphFit( Symbol=circle); "
            "RegressionPlot X=x Y=y / LineAttrs=GraphFit NAME=\"REG\" LegendLabel=\"Regression\""
            " Maxpoints=2; ");
  graph().cycling_mode = CyclingMode::many_fits;
  // Set by hand, so the 3 in GraphData3 does not depend on how far the first fit moved the index.
  // The name REG1 does depend on that fit, which took REG.
  graph().style_index = 3;
  // A group keeps the default style under given members, and writes no default alone.
  EXPECT_EQ(fit(1),
            "ScatterPlot X=x Y=y / Group=g Markerattrs=GraphData3( Size=5); RegressionPlot X=x Y=y /"
            " NAME=\"REG1\" LegendLabel=\"Regression\" Group=eval(sort(g, RETAIN=ALL)) Maxpoints=2; ");
}

// The primary option goes on the first plot statement written: the scatter when there are markers,
// the regression line under NOMARKERS. It is never put on both.
TEST_F(FitPlotTest, PrimaryFlagGoesOnTheMarkersOrOnTheLine) {
  prepare_fits("reg x=x y=y; reg x=x y=y / nomarkers;");
  EXPECT_EQ(fit(0, 1),
            "ScatterPlot X=x Y=y / primary=true; RegressionPlot X=x Y=y / NAME=\"REG\""
            " LegendLabel=\"Regression\" Maxpoints=2; ");
  EXPECT_EQ(fit(1, 1),
            "RegressionPlot X=x Y=y / primary=true NAME=\"REG1\" LegendLabel=\"Regression\""
            " Maxpoints=2; ");
  EXPECT_EQ(graph().line_plot_present, LinePlotState::present);
  // Two fits move the index from 1 to 3 even though neither wrote a style attribute, so the count
  // advances whether or not styles are cycled.
  EXPECT_EQ(graph().style_index, 3);
}

// Each map entry goes from a legend name to its owner. A fit is entered with "<Empty>", or
// "<Group>" when grouped. Its bands point to the fit only when the user named it: the bands of the
// fit called Fit belong to "Fit", those of the unnamed fit to "<Empty>".
TEST_F(FitPlotTest, LegendEntriesNameTheirOwners) {
  prepare_fits("reg x=x y=y / clm cli name='Fit'; reg x=x y=y / clm; reg x=x y=y / group=g clm;");
  (void)fit(0);
  EXPECT_EQ(legend_owner("Fit"), "<Empty>");
  EXPECT_EQ(legend_owner("MODELBAND"), "Fit");
  EXPECT_EQ(legend_owner("MODELBAND1"), "Fit");
  (void)fit(1);
  // The first fit used its own name and left the keyword free, so this one is plain REG. Its band
  // is MODELBAND2 because the first fit wrote two bands.
  EXPECT_EQ(legend_owner("REG"), "<Empty>");
  EXPECT_EQ(legend_owner("MODELBAND2"), "<Empty>");
  // Grouped bands get no entry; the fit is entered under its unique keyword.
  EXPECT_EQ(fit(2),
            "ModelBand \"B1\" / ; ScatterPlot X=x Y=y / Group=g; RegressionPlot X=x Y=y / NAME=\"REG1\""
            " LegendLabel=\"Regression\" clm=\"B1\" Group=eval(sort(g, RETAIN=ALL)); ");
  EXPECT_EQ(legend_owner("REG1"), "<Group>");
  EXPECT_EQ(legend_owner("MODELBAND3"), "(none)");
}

// Ungrouped fits write the prediction band first, but here the confidence band is B1 and the
// prediction band B2 with an outline. CLIATTRS=(FILL) restores the ungrouped order: the filled
// band becomes B1, and the confidence band written after it is not covered. The clm and cli
// references have to follow the swap.
TEST_F(FitPlotTest, GroupedPredictionBandsFollowTheConfidenceBandUnlessFilled) {
  prepare_fits(
      "reg x=x y=y / group=g clm cli nolegfit; reg x=x y=y / group=g clm cli nolegfit cliattrs=(fill);");
  EXPECT_EQ(fit(0),
            "ModelBand \"B1\" / ; ModelBand \"B2\" /  display=(outline); ScatterPlot X=x Y=y / Group=g; "
            "RegressionPlot X=x Y=y / clm=\"B1\" cli=\"B2\" Group=eval(sort(g, RETAIN=ALL)); ");
  EXPECT_EQ(fit(1),
            "ModelBand \"B1\" /  display=( Fill); ModelBand \"B2\" / ; ScatterPlot X=x Y=y / Group=g; "
            "RegressionPlot X=x Y=y / clm=\"B2\" cli=\"B1\" Group=eval(sort(g, RETAIN=ALL)); ");
}

TEST_F(FitPlotTest, GroupForms) {
  // Sorted by the group variable: the fit line groups plainly too.
  write_file("s.csv", "x,y,g\n1,2,a\n2,3,a\n3,5,b\n");
  // The sort order is stated in the attributes file beside the data. Without it the fit line would
  // be grouped by eval(sort(g, RETAIN=ALL)), as it is for input "a".
  write_file("s.json", R"({"attributes": {"sorted_by": ["g"]}})");
  prepare_fits("reg x=x y=y / group=g nolegfit;", "data=s");
  EXPECT_EQ(fit(0), "ScatterPlot X=x Y=y / Group=g; RegressionPlot X=x Y=y / Group=g Maxpoints=2; ");
  // The group is recorded by position in the data set: x is 1, y is 2 and g is 3. No label was
  // given for g, so its name serves as the label too.
  EXPECT_EQ(graph().fit_group_var, 3u);
  EXPECT_EQ(graph().group_var, 3u);
  EXPECT_EQ(host::atom_text(graph().group_var_name), "g");
  EXPECT_EQ(host::atom_text(graph().group_var_label), "g");

  // Group attributes shared across BY groups: automatic attribute variables, one per key.
  prepare_fits("reg x=x y=y / group=g nolegfit;");
  graph().group_map_mode = GroupMapMode::all_plots;
  // The counter holds the last number used, so starting at 2 gives __ATTRVAR3__ and __ATTRVAR4__.
  // Two are needed because input "a" is unsorted: the markers are keyed by the variable and the
  // line by its sorted expression.
  graph().attr_var_counter = 2;
  EXPECT_EQ(fit(0),
            "ScatterPlot X=x Y=y / Group=__ATTRVAR3__; RegressionPlot X=x Y=y / Group=__ATTRVAR4__"
            " Maxpoints=2; ");
  // The variable is listed once and in upper case, although two attribute variables were made for
  // it.
  EXPECT_EQ(atoms(graph().group_map_vars), std::vector<std::string>{"G"});
}

// An attribute variable's name is the identifier, an underscore and the key, so A with G gives
// A_G. It is filed in discrete_attr_vars under the upper-case key. Each block below prepares a new
// run, so the expected messages are those of that block alone.
TEST_F(FitPlotTest, GroupsThroughTheDattrmapIdentifiers) {
  write_file("s.csv", "x,y,g\n1,2,a\n2,3,a\n3,5,b\n");
  write_file("s.json", R"({"attributes": {"sorted_by": ["g"]}})");
  prepare_fits("reg x=x y=y / group=g attrid=A nolegfit;", "data=s");
  known_ids({"A"});
  // Sorted data gives the markers and the line the same key, so both share the single variable
  // A_G.
  EXPECT_EQ(fit(0), "ScatterPlot X=x Y=y / Group=A_G; RegressionPlot X=x Y=y / Group=A_G Maxpoints=2; ");
  EXPECT_EQ(reference("G"), "A_G");
  EXPECT_EQ(messages(), Messages{});

  // Unsorted: the fit line's key is the sorted expression, made a plain name.
  prepare_fits("reg x=x y=y / group=g attrid=A nolegfit;");
  known_ids({"A"});
  // Each character of the key that cannot stand in a plain name becomes an underscore. In
  // eval(sort(G, RETAIN=ALL)) the comma and the blank give the two before RETAIN, and the closing
  // parentheses give the two at the end.
  EXPECT_EQ(fit(0),
            "ScatterPlot X=x Y=y / Group=A_G; RegressionPlot X=x Y=y / Group=A_eval_sort_G__RETAIN_ALL__"
            " Maxpoints=2; ");
  EXPECT_EQ(reference("eval(sort(G, RETAIN=ALL))"), "A_eval_sort_G__RETAIN_ALL__");

  // An unknown identifier is reported once, by the fit line.
  prepare_fits("reg x=x y=y / group=g attrid=Z nolegfit;");
  known_ids({"A"});
  EXPECT_EQ(fit(0),
            "ScatterPlot X=x Y=y / Group=g; RegressionPlot X=x Y=y / Group=eval(sort(g, RETAIN=ALL))"
            " Maxpoints=2; ");
  EXPECT_EQ(messages(), Messages{id(msg::chart::unknown_attribute_map_id)});

  // A key already mapped with another identifier: both statements say so and group plainly.
  prepare_fits("reg x=x y=y / group=g attrid=A nolegfit;", "data=s");
  known_ids({"A", "B"});
  // G is entered in advance as belonging to identifier B, so the statement's ATTRID=A asks for a
  // second mapping of the same key. A is a known identifier, which keeps the unknown-identifier
  // message out of this case.
  ASSERT_TRUE(host::Map::create(graph().discrete_attr_vars, run().root).ok());
  ASSERT_TRUE(graph()
                  .discrete_attr_vars
                  .add(host::Value::atom(host::make_atom("G")), host::Value::atom(host::make_atom("B_G")))
                  .ok());
  EXPECT_EQ(fit(0), "ScatterPlot X=x Y=y / Group=g; RegressionPlot X=x Y=y / Group=g Maxpoints=2; ");
  EXPECT_EQ(messages(),
            (Messages{id(msg::chart::attribute_map_conflict), id(msg::chart::attribute_map_conflict)}));

  // Without a usable DATTRMAP data set the identifier does not count.
  prepare_fits("reg x=x y=y / group=g attrid=A nolegfit;", "data=s");
  // known_ids is not called for this run, so ATTRID=A is ignored without a message.
  EXPECT_EQ(fit(0), "ScatterPlot X=x Y=y / Group=g; RegressionPlot X=x Y=y / Group=g Maxpoints=2; ");
  EXPECT_EQ(messages(), Messages{});
}

// The column name holds a quote and a blank, so it can only be written as a name literal, with its
// quote doubled. With an identifier the marker variable keeps the quote and stays a literal,
// 'A_O''K_G'n. The line's key has every quote, blank and parenthesis replaced by an underscore,
// which makes it a plain name that needs no literal.
TEST_F(FitPlotTest, NameLiteralGroupsDoubleTheirQuotes) {
  write_file("q.csv", "x,y,o'k g\n1,2,a\n2,3,b\n");
  prepare_fits("reg x=x y=y / group='o''k g'n attrid=A nolegfit;", "data=q");
  // Has to come after prepare_fits, which clears the marks; that is why the second run below sets
  // it again. It also turns x and y into 'x'n and 'y'n.
  mark(chart_options::mark::name_literals);
  known_ids({"A"});
  EXPECT_EQ(fit(0),
            "ScatterPlot X='x'n Y='y'n / Group='A_O''K_G'n; RegressionPlot X='x'n Y='y'n /"
            " Group=A_eval_sort__O__K_G_n__RETAIN_ALL__ Maxpoints=2; ");
  EXPECT_EQ(reference("eval(sort('O''K G'n, RETAIN=ALL))"), "A_eval_sort__O__K_G_n__RETAIN_ALL__");
  prepare_fits("reg x=x y=y / group='o''k g'n nolegfit;", "data=q");
  mark(chart_options::mark::name_literals);
  // Without a usable identifier the group is written as the statement spelled it, in lower case,
  // instead of through an upper-case key.
  EXPECT_EQ(fit(0),
            "ScatterPlot X='x'n Y='y'n / Group='o''k g'n; RegressionPlot X='x'n Y='y'n /"
            " Group=eval(sort('o''k g'n, RETAIN=ALL)) Maxpoints=2; ");
}

// The first grouped fit settles the group variable for the run, here g. A later fit that names
// another variable is reported and drawn ungrouped.
TEST_F(FitPlotTest, OneGroupVariableForAllFits) {
  prepare_fits("reg x=x y=y / group=g nolegfit; reg x=x y=y / group=lab; reg x=x y=y / group=g nolegfit;");
  (void)fit(0);
  // The second fit is drawn without groups: no role, its legend entry belongs to no group.
  // (The grouped first fit took the keyword's name although it has no legend entry.)
  EXPECT_EQ(fit(1),
            "ScatterPlot X=x Y=y /; RegressionPlot X=x Y=y / NAME=\"REG1\" LegendLabel=\"Regression\""
            " Maxpoints=2; ");
  EXPECT_EQ(messages(), Messages{id(msg::chart::fit_group_differs)});
  EXPECT_EQ(message_args(session.host(), id(msg::chart::fit_group_differs)),
            (std::vector<std::string>{"REG", "REG"}));
  EXPECT_EQ(legend_owner("REG1"), "<Empty>");
  // The refused fit did not replace the recorded variable, so a third fit with g is grouped again
  // and the message count stays at one.
  EXPECT_EQ(fit(2),
            "ScatterPlot X=x Y=y / Group=g; RegressionPlot X=x Y=y / Group=eval(sort(g, RETAIN=ALL))"
            " Maxpoints=2; ");
  EXPECT_EQ(messages(), Messages{id(msg::chart::fit_group_differs)});
}

// LAB is a character variable, which parsing accepts; the writer is the one to report that the
// role needs a number. It stops at that role, so the text breaks off without the closing
// semicolon.
TEST_F(FitPlotTest, ARoleThatFailsEndsTheWriter) {
  prepare_fits("reg x=x y=y / freq=lab; reg x=x y=y / nomarkers weight=lab;");
  const int before = graph().style_index;
  // FREQ is first written on the markers, so the failure comes before the line statement is begun.
  // The name REG is therefore still free for the next fit.
  EXPECT_EQ(fit(0), "ScatterPlot X=x Y=y /");
  EXPECT_EQ(result, 1);
  // With NOMARKERS the weight is first needed on the line, after NAME and LegendLabel have been
  // written.
  EXPECT_EQ(fit(1), "RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\"");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(graph().style_index, before) << "a statement that fails takes no style";
  // One message for each statement: the writer returns at the first failing role and does not go
  // on to report it again for the line.
  EXPECT_EQ(messages(), (Messages{id(msg::chart::role_needs_number), id(msg::chart::role_needs_number)}));
}

}  // namespace
}  // namespace chart_test
