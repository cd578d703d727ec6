// LOESS, REG and PBSPLINE of the panel procedure: the bands of their limits, the ScatterPlot
// of their observations, the fit statement, their groups and what they leave in the run
// record. Band names come from the clock and are read as B1, B2 ... in order.
#include <string>
#include <vector>

#include "data/data_library.h"
#include "emulator/dataservices/data_services.h"
#include "matrix_options.h"
#include "tests/matrix/components/component_fixture.h"
#include "tests/support/fit_cases.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

using Messages = std::vector<std::string>;

// Writes parsed REG, LOESS and PBSPLINE statements with matrix_write_fit_plot and compares the
// text, the messages and the run record they leave. parse_all sets up a chain of statements and
// each fit() writes the next one, so statements written in turn share the names, style index and
// group settings of one record. Tables of independent cases go through write_alone, which starts
// from a fresh record. Messages pile up in the host until messages() reads and clears them.
class FitPlotTest : public MatrixComponentTest, protected FitCaseRunner {
 protected:
  // Names are made unique through this counter, so it is created before any statement is written.
  // EXPECT is used because ASSERT returns from its function and does not compile in a constructor.
  FitPlotTest() { EXPECT_TRUE(host::Map::create(state_.name_use_counter).ok()); }
  ~FitPlotTest() override {
    // The record may still point at the sorted data set, so it gets the original input back before
    // that set is closed.
    state_.input_data = input_;
    if (sorted_ != nullptr) emu::close_data_set(host_, sorted_);
  }

  // The statements of one parse, to be written in turn.
  void parse_all(std::string_view statements) { next_ = parse(statements); }
  // Writes the next parsed statement with its flags copied, as the second pass does.
  std::string fit(int32_t primary = 0) {
    // Calling fit() more often than there are statements gives a text that matches no expectation,
    // instead of a null dereference.
    if (next_ == nullptr) return "<no statement>";
    const StatementNode& statement = *next_;
    // Moves on before writing, so a statement that fails is not written again by the next call.
    next_ = next_->next;
    // The writer's signature has no room for the primary argument, so the lambda carries it as a
    // copy.
    const auto writer = [primary](const StatementNode& s, GraphState& g, host::Stream& out) {
      return matrix_write_fit_plot(s, g, out, primary);
    };
    // Bands are numbered anew for each call: the first band of a second statement is B1 again,
    // even though its legend name goes on counting.
    return numbered_bands(name_literals_ ? write(statement, writer, {matrix_options::mark::name_literals})
                                         : write(statement, writer));
  }
  // Returns the ids since the last call and empties the list, so each check sees only its own
  // messages. Anything else wanted from a message, such as its arguments, must be read first.
  Messages messages() {
    Messages ids = message_ids();
    host_.messages().clear();
    return ids;
  }
  // The fresh record is what lets every case of a table expect NAME="REG" rather than REG1, REG2
  // and so on. The text is written before the messages and the result are collected, as both come
  // from that write.
  vutest::FitWritten write_alone(const std::string& statement) override {
    fresh_names();
    parse_all(statement);
    std::string text = fit();
    return {std::move(text), messages(), result_};
  }
  // Gives up everything the record gathered, so attribute maps, a cycling mode or a group map mode
  // wanted by a test must be set after this call. A failing ASSERT leaves only this helper, and
  // the caller goes on.
  void fresh_names() {
    ASSERT_TRUE(graph_state_release(state_).ok());
    // A sorted input stays in use after a reset, so a test may sort first and start afresh later.
    state_.input_data = sorted_ != nullptr ? sorted_ : input_;
    state_.style_index = 1;
    ASSERT_TRUE(host::Map::create(state_.name_use_counter).ok());
    ASSERT_TRUE(host::Map::create(state_.legend_names).ok());
  }
  // Looks up who owns a legend entry. "(none)" means there is no such entry, while "<Empty>" and
  // "<Group>" are values really stored in the map.
  std::string owner(const std::string& name) {
    host::Value value;
    bool found = false;
    EXPECT_TRUE(
        state_.legend_names.get(host::Value::atom(host::make_atom(name)), value, found, kArgAtom).ok());
    return found ? std::string(host::atom_text(value.as_atom())) : "(none)";
  }
  std::vector<std::string> listed(host::List& list) {
    std::vector<std::string> out;
    int32_t count = 0;
    // A list that was never created counts as empty.
    if (!list) return out;
    EXPECT_TRUE(list.count(count).ok());
    // List positions run from 1 up to and including the count.
    for (int32_t k = 1; k <= count; ++k) {
      host::Value value;
      bool found = false;
      EXPECT_TRUE(list.get(k, value, found, kArgAtom).ok());
      out.emplace_back(found ? host::atom_text(value.as_atom()) : "(none)");
    }
    return out;
  }
  // The input again, marked sorted by Shop: the fit statement then groups plainly.
  void sort_input_by_shop() {
    // The sort order is declared only in this sidecar text. One data row is enough, since the
    // expected texts hold column names and no data values.
    const std::string sidecar = R"({"attributes": {"sorted_by": ["Shop"]}})";
    sorted_ = emu::open_data_set(
        host_, emu::parse_data_set(
                   "sorted",
                   "Region,Sales,Cost,Day,Month,Year,Weight,A_response_name_of_thirty_chrs,Shop,Note\n"
                   "East,10,4,100,100,100,1,5,a,1\n",
                   "sorted.csv", &sidecar, "sorted.json"));
    // Stops before the record can take a null input.
    ASSERT_NE(sorted_, nullptr);
    state_.input_data = sorted_;
  }

  // Null once the last statement has been handed out, and before anything is parsed.
  const StatementNode* next_ = nullptr;
  // Owned by the fixture and closed in its destructor. While it is set, fresh_names chooses it
  // over the original input.
  DataSetHandle* sorted_ = nullptr;
  // Read by each fit() and not touched by fresh_names, so it stays on until the test changes it.
  bool name_literals_ = false;  // the driver's mark that names are written as name literals
};

TEST_F(FitPlotTest, FitStatementsAndTheirOptions) {
  const std::string scatter = "ScatterPlot X=Sales Y=Cost /;";
  // Each case gives a statement, its text and, where some are expected, the message ids. The point
  // limit shows the rule: degree=1 still gets Maxpoints=2, degree=2 gets none, and maxpoints=50 is
  // written as given. With both freq=Day and weight=Weight the markers use ifn(Weight>0,Day,.), so
  // a weight of 0 gives a missing frequency, while the fit receives both variables unchanged.
  const FitCase cases[] = {
      // clang-format off
      // A straight line needs only its two ends, unless limits or a higher degree are drawn.
      {"reg x=Sales y=Cost;", scatter +
                                  "RegressionPlot X=Sales Y=Cost / NAME=\"REG\" LegendLabel=\"Regression\""
                                  " Maxpoints=2;"},
      {"reg x=Sales y=Cost / degree=1;", scatter + "RegressionPlot X=Sales Y=Cost / NAME=\"REG\""
                                                   " LegendLabel=\"Regression\" Degree=1 Maxpoints=2;"},
      {"reg x=Sales y=Cost / degree=2;", scatter + "RegressionPlot X=Sales Y=Cost / NAME=\"REG\" LegendLabel=\"Regression\" Degree=2;"},
      {"reg x=Sales y=Cost / maxpoints=50;", scatter + "RegressionPlot X=Sales Y=Cost / NAME=\"REG\" LegendLabel=\"Regression\" Maxpoints=50;"},
      {"loess x=Sales y=Cost / smooth=0.5 interpolation=linear reweight=3 degree=2 alpha=0.1;",
       scatter + "LoessPlot X=Sales Y=Cost / Smooth=0.5 NAME=\"LOESS\" LegendLabel=\"Loess, Smooth=0.5\""
                 " Alpha=0.1 Degree=2 Reweight=3 Interpolation=Linear;"},
      {"loess x=Sales y=Cost / interpolation=cubic;", scatter + "LoessPlot X=Sales Y=Cost / NAME=\"LOESS\" LegendLabel=\"Loess\" Interpolation=Cubic;"},
      {"pbspline x=Sales y=Cost / nknots=7 smooth=2 degree=3 freq=Day weight=Weight;", "ScatterPlot X=Sales Y=Cost / Freq=eval(ifn(Weight>0,Day,.));PBSplinePlot X=Sales Y=Cost / Smooth=2 NAME=\"PBSPLINE\" LegendLabel=\"Penalized B-Spline, Smooth=2\" Degree=3 Weight=Weight Freq=Day NKnots=7;"},
      // A weight alone counts each observation while it is positive.
      {"reg x=Sales y=Cost / weight=Weight;", "ScatterPlot X=Sales Y=Cost / Freq=eval(ifn(Weight>0,1,0));RegressionPlot X=Sales Y=Cost / NAME=\"REG\" LegendLabel=\"Regression\" Weight=Weight Maxpoints=2;"},
      {"reg x=Sales y=Cost / transparency=0.5 lineattrs=GraphData4(thickness=2px pattern=dash color=red);", "ScatterPlot X=Sales Y=Cost / DataTransparency=0.5;RegressionPlot X=Sales Y=Cost / DataTransparency=0.5 Lineattrs=GraphData4( Color=CXFF0000 Pattern=20 Thickness=2px) NAME=\"REG\" LegendLabel=\"Regression\" Maxpoints=2;"},
      {"reg x=Sales y=Cost / nolegfit;", scatter + "RegressionPlot X=Sales Y=Cost / Maxpoints=2;"},
      {"reg x=Sales y=Cost / name='Fit' legendlabel='A & B';",
       scatter + "RegressionPlot X=Sales Y=Cost / NAME=\"Fit\" LegendLabel=\"A (*ESC*){unicode '0026'x} B\""
                 " Maxpoints=2;"},
      {"reg x=Sales y=Cost / name='Fit' nomarkers;", "RegressionPlot X=Sales Y=Cost / NAME=\"Fit\" LegendLabel=\"Regression\" Maxpoints=2;"},
      // clang-format on
  };
  run_cases(cases);
}

// Without groups the prediction band is written before the confidence band, so with both limits
// cli is B1 and clm is B2. The fit refers to them by these names, which is why the bands must come
// first.
TEST_F(FitPlotTest, BandsComeBeforeTheMarkersAndTheFit) {
  const std::string scatter = "ScatterPlot X=Sales Y=Cost /;";
  // Left without a closing semicolon so that a case can add the legend name and label or end the
  // band at once. It fits only where the prediction band is the first one written.
  const std::string prediction = "ModelBand \"B1\" /  display=(outline) OutLineAttrs=GraphPredictionLimits";
  // The level in a default label follows from alpha: 0.1 gives 100 * (1 - 0.1) = 90. A text given
  // with clm= or cli= replaces the whole label. Any limit also removes Maxpoints=2 from the
  // straight line. NOLEGCLI takes the name and label from the band alone, and NOLEGFIT takes them
  // from the fit alone.
  const FitCase cases[] = {
      {"reg x=Sales y=Cost / clm cli;",
       prediction + " Name=\"MODELBAND\" LegendLabel=\"" + kLevel +
           "Prediction Limits\";ModelBand \"B2\" / " + " Name=\"MODELBAND1\" LegendLabel=\"" + kLevel +
           "Confidence Limits\";" + scatter +
           "RegressionPlot X=Sales Y=Cost / NAME=\"REG\" LegendLabel=\"Regression\" clm=\"B2\" cli=\"B1\";"},
      {"reg x=Sales y=Cost / clm alpha=0.1;",
       "ModelBand \"B1\" /  Name=\"MODELBAND\" LegendLabel=\"90" + kPercent + " Confidence Limits\";" +
           scatter +
           "RegressionPlot X=Sales Y=Cost / NAME=\"REG\" LegendLabel=\"Regression\" clm=\"B1\" Alpha=0.1;"},
      {"loess x=Sales y=Cost / clm='Mean band' clmtransparency=0.4;",
       "ModelBand \"B1\" /  Name=\"MODELBAND\" LegendLabel=\"Mean band\" DataTransparency=0.4;" + scatter +
           "LoessPlot X=Sales Y=Cost / NAME=\"LOESS\" LegendLabel=\"Loess\" clm=\"B1\";"},
      {"pbspline x=Sales y=Cost / cli='Range' nolegcli;",
       prediction + ";" + scatter +
           "PBSplinePlot X=Sales Y=Cost / NAME=\"PBSPLINE\" LegendLabel=\"Penalized B-Spline\" cli=\"B1\";"},
      {"reg x=Sales y=Cost / cli='Range \"R\"' nolegfit;",
       prediction + " Name=\"MODELBAND\" LegendLabel=\"Range " + kQuote + "R" + kQuote + "\";" + scatter +
           "RegressionPlot X=Sales Y=Cost / cli=\"B1\";"},
  };
  run_cases(cases);
}

TEST_F(FitPlotTest, BandDisplayAndAttributes) {
  // The two endings differ only in the limit option that picks up B1.
  const std::string tail = "ScatterPlot X=Sales Y=Cost /;RegressionPlot X=Sales Y=Cost / clm=\"B1\";";
  const std::string cli_tail = "ScatterPlot X=Sales Y=Cost /;RegressionPlot X=Sales Y=Cost / cli=\"B1\";";
  // Turns off all legend entries, so neither names nor labels appear and the expected texts show
  // just the display and attribute options.
  const std::string quiet = " nolegclm nolegcli nolegfit";
  // Switching off one part names the other: nooutline gives display=( Fill) and nofill gives
  // display=( Outline). Switching off both draws a message and no display list of its own. For the
  // prediction band, a line attribute given by the user takes the place of GraphPredictionLimits,
  // while a fill request keeps it.
  const FitCase cases[] = {
      // clang-format off
      {"reg x=Sales y=Cost / clm clmattrs=(nooutline)" + quiet + ";", "ModelBand \"B1\" /  display=( Fill);" + tail},
      {"reg x=Sales y=Cost / clm clmattrs=(nofill)" + quiet + ";", "ModelBand \"B1\" /  display=( Outline);" + tail},
      {"reg x=Sales y=Cost / clm clmattrs=(outline fill)" + quiet + ";", "ModelBand \"B1\" /  display=( Outline Fill);" + tail},
      {"reg x=Sales y=Cost / clm clmattrs=(nooutline nofill)" + quiet + ";", "ModelBand \"B1\" / ;" + tail, {id(msg::matrix::nothing_to_draw_display)}},
      {"reg x=Sales y=Cost / clm clmattrs=GraphData3" + quiet + ";", "ModelBand \"B1\" /  fillattrs=GraphData3 outlineattrs=GraphData3;" + tail},
      {"reg x=Sales y=Cost / clm clmattrs=(clmlineattrs=(thickness=2px pattern=dash color=red)"
       " clmfillattrs=(color=blue transparency=0.3))" +
           quiet + ";",
       "ModelBand \"B1\" /  outlineattrs= (color=CXFF0000 pattern=20 thickness=2px)"
       " fillattrs=(color=CX0000FF Transparency=0.3);" +
           tail},
      // The prediction band shows its outline unless told otherwise, and still does when told
      // to show nothing.
      {"reg x=Sales y=Cost / cli cliattrs=(nooutline nofill)" + quiet + ";", "ModelBand \"B1\" /  display=(outline) OutLineAttrs=GraphPredictionLimits;" + cli_tail, {id(msg::matrix::nothing_to_draw_display)}},
      {"reg x=Sales y=Cost / cli cliattrs=(fill)" + quiet + ";", "ModelBand \"B1\" /  display=( Fill) OutLineAttrs=GraphPredictionLimits;" + cli_tail},
      {"reg x=Sales y=Cost / cli cliattrs=(clilineattrs=(color=blue))" + quiet + ";", "ModelBand \"B1\" /  outlineattrs= (color=CX0000FF) display=(outline);" + cli_tail},
      // clang-format on
  };
  run_cases(cases);
}

TEST_F(FitPlotTest, DefaultStylesFollowTheCyclingModeAndStyleIndex) {
  // All four statements are written to one record, so the names count on across the mode changes
  // below: MODELBAND, then MODELBAND1 and MODELBAND2, then MODELBAND3.
  parse_all(
      "loess x=Sales y=Cost / clm; reg x=Sales y=Cost / clm cli; loess x=Sales y=Cost / "
      "lineattrs=(color=red);"
      " reg x=Sales y=Cost / clm;");
  state_.cycling_mode = CyclingMode::many_fits;
  // With many fits the index is the number of the GraphData style, here GraphData3 for band,
  // markers and line. Only the thickness comes from elsewhere: GraphConfidence for the band and
  // GraphFit for the line.
  state_.style_index = 3;
  EXPECT_EQ(fit(),
            "ModelBand \"B1\" /  OutLineAttrs=GraphData3(thickness=GraphConfidence:lineThickness)"
            " FillAttrs=GraphData3 Name=\"MODELBAND\" LegendLabel=\"" +
                kLevel +
                "Confidence Limits\";ScatterPlot X=Sales Y=Cost / MarkerAttrs=GraphData3;"
                "LoessPlot X=Sales Y=Cost / LineAttrs=GraphData3(thickness=GraphFit:lineThickness)"
                " NAME=\"LOESS\" LegendLabel=\"Loess\" clm=\"B1\";");
  // Writing a fit moves the index on by one, which is why the test sets it again before each later
  // statement.
  EXPECT_EQ(state_.style_index, 4);

  state_.cycling_mode = CyclingMode::two_fits;
  // With two fits, index 2 gives GraphConfidence2 and GraphFit2. The prediction band takes the
  // same GraphConfidence2 in place of GraphPredictionLimits, but keeps its outline display.
  state_.style_index = 2;
  EXPECT_EQ(fit(),
            "ModelBand \"B1\" /  display=(outline) OutLineAttrs=GraphConfidence2 Name=\"MODELBAND1\""
            " LegendLabel=\"" +
                kLevel +
                "Prediction Limits\";ModelBand \"B2\" /  OutLineAttrs=GraphConfidence2"
                " FillAttrs=GraphConfidence2 Name=\"MODELBAND2\" LegendLabel=\"" +
                kLevel +
                "Confidence Limits\";ScatterPlot X=Sales Y=Cost / MarkerAttrs=GraphFit2;"
                "RegressionPlot X=Sales Y=Cost / LineAttrs=GraphFit2 NAME=\"REG\" LegendLabel=\"Regression\""
                " clm=\"B2\" cli=\"B1\";");

  // A colour of its own keeps the GraphData style and the fit's thickness.
  state_.cycling_mode = CyclingMode::many_fits;
  state_.style_index = 3;
  // The name is LOESS1 because the first statement of this record already took LOESS.
  EXPECT_EQ(fit(),
            "ScatterPlot X=Sales Y=Cost / MarkerAttrs=GraphData3;LoessPlot X=Sales Y=Cost /"
            " Lineattrs=GraphData3( Color=CXFF0000 Thickness=GraphFit:lineThickness) NAME=\"LOESS1\""
            " LegendLabel=\"Loess\";");

  // Two fits without markers style the band and the line, and leave the markers alone.
  state_.cycling_mode = CyclingMode::two_fits_no_markers;
  // Index 1 adds no number to the style, so the names are plain GraphConfidence and GraphFit.
  state_.style_index = 1;
  EXPECT_EQ(fit(),
            "ModelBand \"B1\" /  OutLineAttrs=GraphConfidence FillAttrs=GraphConfidence"
            " Name=\"MODELBAND3\" LegendLabel=\"" +
                kLevel +
                "Confidence Limits\";ScatterPlot X=Sales Y=Cost /;RegressionPlot X=Sales Y=Cost /"
                " LineAttrs=GraphFit NAME=\"REG1\" LegendLabel=\"Regression\" clm=\"B1\";");
  // Covers all four statements, as the messages were not read before.
  EXPECT_EQ(messages(), Messages{});
}

TEST_F(FitPlotTest, CurveLabels) {
  // Open at the end so that each case can add its curve label options and the semicolon.
  const std::string line = "LoessPlot X=Sales Y=Cost / NAME=\"LOESS\" LegendLabel=\"Loess\"";
  const std::string scatter = "ScatterPlot X=Sales Y=Cost /;";
  // The position is written with or without a text of its own. The split options need a label
  // request: with CURVELABEL the split character brings CurveLabelSplit=true along, and the drop
  // and justify settings follow it. In the grouped case the label itself is left out with a
  // message, yet its split and position options remain.
  const FitCase cases[] = {
      // clang-format off
      // Without a text the curve is labelled with the response: its label, else its name.
      {"loess x=Sales y=Cost / curvelabel;", scatter + line + " CurveLabel=\"Cost\";"},
      {"loess x=Cost y=Sales / curvelabel nomarkers;", "LoessPlot X=Cost Y=Sales / NAME=\"LOESS\" LegendLabel=\"Loess\" CurveLabel=\"Sales in k$\";"},
      {"loess x=Sales y=Cost / curvelabel='Fit' curvelabelpos=min;", scatter + line + " CurveLabel=\"Fit\" CurveLabelPosition=Min;"},
      {"loess x=Sales y=Cost / curvelabel curvelabelpos=max;", scatter + line + " CurveLabel=\"Cost\" CurveLabelPosition=Max;"},
      {"loess x=Sales y=Cost / curvelabel curvelabelpos=start;", scatter + line + " CurveLabel=\"Cost\" CurveLabelPosition=Start;"},
      {"loess x=Sales y=Cost / curvelabel curvelabelpos=end;", scatter + line + " CurveLabel=\"Cost\" CurveLabelPosition=End;"},
      {"loess x=Sales y=Cost / curvelabel='Fit' curvelabelpos=start splitchar='*' splitjustify=right"
       " splitcharnodrop curvelabelattrs=GraphLabelText(family='Mono' size=8pt color=red weight=bold"
       " style=italic);",
       scatter + line +
           " CurveLabel=\"Fit\" CurveLabelSplit=true CurveLabelSplitChar=\"*\" CurveLabelSplitCharDrop=false"
           " CurveLabelSplitJustify=Right CurveLabelPosition=Start CurveLabelAttrs=GraphLabelText( "
           "Color=CXFF0000"
           " Family=\"Mono\" Size=8pt Weight=bold Style=italic );"},
      // A grouped fit has no one label for its curves, but the label's place is still written.
      {"loess x=Sales y=Cost / group=Shop curvelabel curvelabelpos=max splitchar='*';", "ScatterPlot X=Sales Y=Cost / Group=Shop;LoessPlot X=Sales Y=Cost / Group=eval(sort(Shop, RETAIN=ALL)) NAME=\"LOESS\" LegendLabel=\"Loess\" CurveLabelSplit=true CurveLabelSplitChar=\"*\" CurveLabelPosition=Max;", {id(msg::matrix::grouped_fit_curve_label)}},
      // SPLITCHAR= without CURVELABEL or DATALABEL splits nothing.
      {"loess x=Sales y=Cost / splitchar='*';", scatter + line + ";"},
      // clang-format on
  };
  run_cases(cases);
}

TEST_F(FitPlotTest, MarkersTipsAndDataLabels) {
  // Complete with its semicolon, because most options here touch only the markers. TRANSPARENCY=
  // goes to both plots, so the case that uses it spells out its own fit statement.
  const std::string line =
      "RegressionPlot X=Sales Y=Cost / NAME=\"REG\" LegendLabel=\"Regression\" Maxpoints=2;";
  // Tip variables become roles _tipvar1_, _tipvar2_ and so on, and formats and labels are matched
  // to them by position. The item auto writes no format for its variable. A format without its
  // period, such as best8, loses the format list, while a bad label item leaves the labels before
  // it in place. DATALABEL without a variable shows the response. Split labels without a position
  // go to TopRight with a message, and a given position avoids both.
  const FitCase cases[] = {
      // clang-format off
      {"reg x=Sales y=Cost / tip=(Region Shop) tipformat=(best8. auto);",
       "ScatterPlot X=Sales Y=Cost / rolename=( _tipvar1_=  Region _tipvar2_=  Shop) tip=( _tipvar1_ "
       "_tipvar2_)"
       " tipformat=( _tipvar1_=best8.);" +
           line},
      {"reg x=Sales y=Cost / tip=(Region) tipformat=(best8 comma9.);", "ScatterPlot X=Sales Y=Cost / rolename=( _tipvar1_=  Region) tip=( _tipvar1_);" + line, {id(msg::matrix::bad_data_tip_item)}},
      // Formats beyond the tip variables are not read.
      {"reg x=Sales y=Cost / tip=(Region) tipformat=(best8. comma9.);",
       "ScatterPlot X=Sales Y=Cost / rolename=( _tipvar1_=  Region) tip=( _tipvar1_) tipformat=( "
       "_tipvar1_=best8.);" +
           line},
      {"reg x=Sales y=Cost / tip=(Region Shop) tiplabel=('Where' other);",
       "ScatterPlot X=Sales Y=Cost / rolename=( _tipvar1_=  Region _tipvar2_=  Shop) tip=( _tipvar1_ "
       "_tipvar2_)"
       " tiplabel=( _tipvar1_=\"Where\");" +
           line,
       {id(msg::matrix::bad_data_tip_item)}},
      {"reg x=Sales y=Cost / tipformat=(best8.);", "ScatterPlot X=Sales Y=Cost /;" + line},
      {"reg x=Sales y=Cost / datalabel;", "ScatterPlot X=Sales Y=Cost / DataLabel=Cost;" + line},
      // The label's text attributes come first, the size before the family.
      {"reg x=Sales y=Cost / datalabel=Region datalabelpos=bottomleft"
       " datalabelattrs=GraphDataText(family='Mono' size=7pt color=red);",
       "ScatterPlot X=Sales Y=Cost / DataLabel=Region DataLabelAttrs=GraphDataText( Color=CXFF0000 Size=7pt"
       " Family=\"Mono\" ) dataLabelPosition=BottomLeft;" +
           line},
      {"reg x=Sales y=Cost / datalabel datalabelattrs=(size=7pt) splitchar='/' splitjustify=center"
       " splitcharnodrop;",
       "ScatterPlot X=Sales Y=Cost / DataLabel=Cost DataLabelAttrs=( Size=7pt ) DataLabelSplit=true"
       " DataLabelSplitChar=\"/\" DataLabelSplitCharDrop=false DataLabelSplitJustify=Center"
       " dataLabelPosition=TopRight;" +
           line,
       {id(msg::matrix::split_labels_top_right)}},
      {"reg x=Sales y=Cost / datalabel splitchar='/' datalabelpos=top;",
       "ScatterPlot X=Sales Y=Cost / DataLabel=Cost DataLabelSplit=true DataLabelSplitChar=\"/\""
       " dataLabelPosition=Top;" +
           line},
      {"reg x=Sales y=Cost / jitter transparency=0.2 markerattrs=(symbol=circle size=5px color=blue) filledoutlinedmarkers markerfillattrs=(color=red) markeroutlineattrs=GraphData1(thickness=2);", "ScatterPlot X=Sales Y=Cost / jitter=auto DataTransparency=0.2 Markerattrs=( Color=CX0000FF Symbol=circle Size=5px) filledOutlinedMarkers=true MarkerFillattrs=(Color=CXFF0000) MarkerOutlineattrs=GraphData1( Thickness=2);RegressionPlot X=Sales Y=Cost / DataTransparency=0.2 NAME=\"REG\" LegendLabel=\"Regression\" Maxpoints=2;"},
      // Without FILLEDOUTLINEDMARKERS the fill and outline of markers are not written.
      {"reg x=Sales y=Cost / markerfillattrs=(color=red) markeroutlineattrs=(thickness=2);", "ScatterPlot X=Sales Y=Cost /;" + line},
      // clang-format on
  };
  run_cases(cases);
}

TEST_F(FitPlotTest, PrimaryPlotAndRecordedVariables) {
  parse_all("reg x=Sales y=Cost; loess x=Sales y=Cost / nomarkers; reg x=Weight y=Day;");
  // The primary mark goes to the first plot written. Here that is the scatter plot, and the fit
  // after it does not repeat it.
  EXPECT_EQ(fit(1),
            "ScatterPlot X=Sales Y=Cost / primary=true;RegressionPlot X=Sales Y=Cost / NAME=\"REG\""
            " LegendLabel=\"Regression\" Maxpoints=2;");
  EXPECT_EQ(state_.matrix_y_var, static_cast<uint32_t>(kCost));
  // Without markers the fit is itself the first plot and takes the mark.
  EXPECT_EQ(fit(1), "LoessPlot X=Sales Y=Cost / primary=true NAME=\"LOESS\" LegendLabel=\"Loess\";");
  // The first plot that named its variables keeps them.
  (void)fit();
  // The statement just written has y=Day, so this would differ if later plots replaced the
  // variable.
  EXPECT_EQ(state_.matrix_y_var, static_cast<uint32_t>(kCost));
  EXPECT_EQ(state_.line_plot_present, LinePlotState::present);
  // The index started at 1 and three statements were written, so it advances even when no cycling
  // mode is chosen.
  EXPECT_EQ(state_.style_index, 4);
}

TEST_F(FitPlotTest, ARoleThatFailsEndsTheWriter) {
  // A frequency or weight must be numeric; the text written before the refused role stays.
  const FitCase cases[] = {
      {"reg x=Sales y=Cost / clm nolegclm freq=Region;", "ModelBand \"B1\" / ;ScatterPlot X=Sales Y=Cost /"},
      {"loess x=Sales y=Cost / weight=Region;", "ScatterPlot X=Sales Y=Cost /"},
      {"reg x=Sales y=Cost / nomarkers weight=Region;",
       "RegressionPlot X=Sales Y=Cost / NAME=\"REG\" LegendLabel=\"Regression\""},
  };
  // Written as a loop of its own because the result and the style index are checked as well as the
  // text and the messages.
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.statement);
    fresh_names();
    parse_all(c.statement);
    EXPECT_EQ(fit(), c.expected);
    // The writer reports the refused role as 1.
    EXPECT_EQ(result_, 1);
    EXPECT_EQ(messages(), Messages{id(msg::matrix::role_needs_number)});
    // A statement that fails does not use up a style: the index is still the 1 set by fresh_names.
    EXPECT_EQ(state_.style_index, 1);
  }
}

TEST_F(FitPlotTest, LegendEntriesNameTheirOwners) {
  parse_all(
      "reg x=Sales y=Cost / clm cli name='Fit'; reg x=Sales y=Cost / clm;"
      " reg x=Sales y=Cost / group=Shop clm cli; loess x=Sales y=Cost / nolegfit group=Shop;");
  (void)fit();
  // An ungrouped fit has an entry of its own that names no other owner.
  EXPECT_EQ(owner("Fit"), "<Empty>");
  // Both bands of a fit with a NAME= of its own point to that name.
  EXPECT_EQ(owner("MODELBAND"), "Fit");
  EXPECT_EQ(owner("MODELBAND1"), "Fit");
  (void)fit();
  EXPECT_EQ(owner("REG"), "<Empty>");
  // Without NAME= the band's owner is "<Empty>", although the fit itself is called REG.
  EXPECT_EQ(owner("MODELBAND2"), "<Empty>");
  // Grouped bands have no entry; the fit's is its keyword made unique when it began.
  EXPECT_EQ(fit(),
            "ModelBand \"B1\" / ;ModelBand \"B2\" /  display=(outline);ScatterPlot X=Sales Y=Cost /"
            " Group=Shop;RegressionPlot X=Sales Y=Cost / Group=eval(sort(Shop, RETAIN=ALL)) NAME=\"REG1\""
            " LegendLabel=\"Regression\" clm=\"B1\" cli=\"B2\";");
  EXPECT_EQ(owner("REG1"), "<Group>");
  // MODELBAND3 would have been the next band name, as the first two statements took three.
  EXPECT_EQ(owner("MODELBAND3"), "(none)");
  // Without a legend entry a grouped fit still takes its name.
  (void)fit();
  EXPECT_EQ(owner("LOESS"), "(none)");
  // Parsed into the same record on purpose: the name counter must still remember the LOESS taken
  // by the grouped fit.
  parse_all("loess x=Sales y=Cost;");
  EXPECT_EQ(fit(),
            "ScatterPlot X=Sales Y=Cost /;LoessPlot X=Sales Y=Cost / NAME=\"LOESS1\" LegendLabel=\"Loess\";");
}

TEST_F(FitPlotTest, GroupedBandOrder) {
  parse_all(
      "reg x=Sales y=Cost / group=Shop clm cli nolegfit;"
      " reg x=Sales y=Cost / group=Shop clm cli nolegfit cliattrs=(fill);"
      " reg x=Sales y=Cost / group=Shop clm cli nolegfit cliattrs=(nooutline);");
  // Grouped limits are written the other way round from ungrouped ones: the confidence band comes
  // first and the outlined prediction band after it, so clm is B1 and cli is B2.
  EXPECT_EQ(fit(),
            "ModelBand \"B1\" / ;ModelBand \"B2\" /  display=(outline);ScatterPlot X=Sales Y=Cost /"
            " Group=Shop;RegressionPlot X=Sales Y=Cost / Group=eval(sort(Shop, RETAIN=ALL)) clm=\"B1\""
            " cli=\"B2\";");
  // A filled prediction band goes first, under the confidence band. The first grouped fit with
  // markers turned the automatic attribute maps on.
  EXPECT_EQ(fit(),
            "ModelBand \"B1\" /  display=( Fill);ModelBand \"B2\" / ;ScatterPlot X=Sales Y=Cost /"
            " Group=__ATTRVAR1__;RegressionPlot X=Sales Y=Cost / Group=__ATTRVAR2__ clm=\"B2\" cli=\"B1\";");
  // Without its outline the prediction band is left with its fill, so the text is the same as for
  // cliattrs=(fill). The attribute variables are also the same two, found again and not made anew.
  EXPECT_EQ(fit(),
            "ModelBand \"B1\" /  display=( Fill);ModelBand \"B2\" / ;ScatterPlot X=Sales Y=Cost /"
            " Group=__ATTRVAR1__;RegressionPlot X=Sales Y=Cost / Group=__ATTRVAR2__ clm=\"B2\" cli=\"B1\";");
}

TEST_F(FitPlotTest, OneGroupVariableForAllGroupedFits) {
  parse_all("reg x=Sales y=Cost / group=Shop nolegfit; reg x=Sales y=Cost / group=Region clm;");
  EXPECT_EQ(fit(),
            "ScatterPlot X=Sales Y=Cost / Group=Shop;RegressionPlot X=Sales Y=Cost /"
            " Group=eval(sort(Shop, RETAIN=ALL)) Maxpoints=2;");
  // The first grouped fit fixes the group variable for the run, both for fits and for the panel as
  // a whole.
  EXPECT_EQ(state_.fit_group_var, static_cast<uint32_t>(kShop));
  EXPECT_EQ(state_.group_var, static_cast<uint32_t>(kShop));
  EXPECT_EQ(host::atom_text(state_.group_var_name), "Shop");
  EXPECT_EQ(host::atom_text(state_.group_var_label), "Shop");
  // Set because this grouped fit has markers; with nomarkers the mode would stay none.
  EXPECT_EQ(state_.group_map_mode, GroupMapMode::all_plots);
  // Also empties the list, so index 0 below is the first message of the second statement.
  EXPECT_EQ(messages(), Messages{});

  // Another group variable is dropped for the whole statement, its bands keep their entries.
  EXPECT_EQ(fit(), "ModelBand \"B1\" /  Name=\"MODELBAND\" LegendLabel=\"" + kLevel +
                       "Confidence Limits\";ScatterPlot X=Sales Y=Cost /;RegressionPlot X=Sales Y=Cost /"
                       " NAME=\"REG1\" LegendLabel=\"Regression\" clm=\"B1\";");
  // Has to come before messages(), which clears the list the arguments are read from.
  EXPECT_EQ(message_args(0), std::vector<std::string>{"REG"});
  EXPECT_EQ(messages(), Messages{id(msg::matrix::fit_group_differs)});
  EXPECT_EQ(owner("REG1"), "<Empty>");
  EXPECT_EQ(owner("MODELBAND"), "<Empty>");
  // The refused variable does not replace the recorded one.
  EXPECT_EQ(state_.fit_group_var, static_cast<uint32_t>(kShop));
}

TEST_F(FitPlotTest, GroupRolesOfBothStatements) {
  // Sorted by the group variable: the fit groups plainly too.
  sort_input_by_shop();
  // Both statements use the same variable, so the second can show what the first left behind.
  parse_all("reg x=Sales y=Cost / group=Shop nolegfit; loess x=Sales y=Cost / group=Shop nolegfit;");
  EXPECT_EQ(fit(),
            "ScatterPlot X=Sales Y=Cost / Group=Shop;RegressionPlot X=Sales Y=Cost / Group=Shop"
            " Maxpoints=2;");
  // Then automatic attribute variables, found again under the same key.
  EXPECT_EQ(fit(),
            "ScatterPlot X=Sales Y=Cost / Group=__ATTRVAR1__;LoessPlot X=Sales Y=Cost /"
            " Group=__ATTRVAR1__;");
  // The key is the group name in capitals, whatever case the statement used.
  EXPECT_EQ(stored(state_.group_attr_vars, "SHOP"), "__ATTRVAR1__");
  // One entry, although the variable was used by both plots.
  EXPECT_EQ(listed(state_.group_map_vars), std::vector<std::string>{"SHOP"});

  // Without markers the automatic maps stay off.
  fresh_names();
  // The input is still the sorted one after the reset, so the fit groups by Shop without the sort
  // expression.
  parse_all("reg x=Sales y=Cost / group=Shop nomarkers nolegfit;");
  EXPECT_EQ(fit(), "RegressionPlot X=Sales Y=Cost / Group=Shop Maxpoints=2;");
  EXPECT_EQ(state_.group_map_mode, GroupMapMode::none);
}

TEST_F(FitPlotTest, GroupsThroughTheDattrmapIdentifiers) {
  sort_input_by_shop();
  fresh_names();
  // Follows fresh_names, which would drop the maps again.
  attribute_maps({"A"});
  parse_all("reg x=Sales y=Cost / group=Shop attrid=A nolegfit;");
  // The variable is named after the identifier and the group name in capitals: A and SHOP give
  // A_SHOP.
  EXPECT_EQ(fit(),
            "ScatterPlot X=Sales Y=Cost / Group=A_SHOP;RegressionPlot X=Sales Y=Cost / Group=A_SHOP"
            " Maxpoints=2;");
  EXPECT_EQ(stored(state_.discrete_attr_vars, "SHOP"), "A_SHOP");
  EXPECT_EQ(messages(), Messages{});

  // An identifier the map does not hold is reported once, by the fit statement.
  fresh_names();
  attribute_maps({"A"});
  parse_all("reg x=Sales y=Cost / group=Shop attrid=B nolegfit;");
  EXPECT_EQ(fit(),
            "ScatterPlot X=Sales Y=Cost / Group=Shop;RegressionPlot X=Sales Y=Cost / Group=Shop"
            " Maxpoints=2;");
  EXPECT_EQ(messages(), Messages{id(msg::matrix::unknown_attribute_map_id)});

  // A group already mapped with another identifier: both statements say so and group plainly.
  fresh_names();
  attribute_maps({"A", "B"});
  // Filled by hand to stand for an earlier statement that mapped Shop through B, without having to
  // write one.
  ASSERT_TRUE(host::Map::create(state_.discrete_attr_vars).ok());
  ASSERT_TRUE(
      state_.discrete_attr_vars
          .add(host::Value::atom(host::make_atom("SHOP")), host::Value::atom(host::make_atom("B_SHOP")))
          .ok());
  parse_all("reg x=Sales y=Cost / group=Shop attrid=A nolegfit;");
  EXPECT_EQ(fit(),
            "ScatterPlot X=Sales Y=Cost / Group=Shop;RegressionPlot X=Sales Y=Cost / Group=Shop"
            " Maxpoints=2;");
  // The same id twice, once from the scatter plot and once from the fit.
  EXPECT_EQ(messages(),
            (Messages{id(msg::matrix::attribute_map_conflict), id(msg::matrix::attribute_map_conflict)}));

  // Without a usable DATTRMAP data set the identifier does not count.
  fresh_names();
  // No attribute map is set after the reset, so attrid=A is passed over without a message.
  parse_all("reg x=Sales y=Cost / group=Shop attrid=A nolegfit;");
  EXPECT_EQ(fit(),
            "ScatterPlot X=Sales Y=Cost / Group=Shop;RegressionPlot X=Sales Y=Cost / Group=Shop"
            " Maxpoints=2;");
  EXPECT_EQ(messages(), Messages{});
}

TEST_F(FitPlotTest, UnsortedGroupsKeyTheFitBySortExpression) {
  // The input is not marked as sorted here, so the fit groups by eval(sort(...)) while the markers
  // group by the variable itself. The two keys differ and each plot gets its own attribute
  // variable.
  attribute_maps({"A"});
  parse_all("reg x=Sales y=Cost / group=Shop attrid=A nolegfit;");
  // The fit's name is the identifier followed by its sort expression, with each bracket, comma,
  // blank and equals sign turned into an underscore: eval(sort(SHOP, RETAIN=ALL)) gives
  // eval_sort_SHOP__RETAIN_ALL__.
  EXPECT_EQ(fit(),
            "ScatterPlot X=Sales Y=Cost / Group=A_SHOP;RegressionPlot X=Sales Y=Cost /"
            " Group=A_eval_sort_SHOP__RETAIN_ALL__ Maxpoints=2;");
  EXPECT_EQ(stored(state_.discrete_attr_vars, "eval(sort(SHOP, RETAIN=ALL))"),
            "A_eval_sort_SHOP__RETAIN_ALL__");

  // As name literals the sort expression quotes the name.
  fresh_names();
  parse_all("reg x=Sales y=Cost / group=Shop nolegfit;");
  // The automatic maps are normally turned on by an earlier grouped fit. Setting the mode by hand,
  // after the reset, lets a single statement show them.
  state_.group_map_mode = GroupMapMode::all_plots;
  name_literals_ = true;
  EXPECT_EQ(fit(),
            "ScatterPlot X='Sales'n Y='Cost'n / Group=__ATTRVAR1__;RegressionPlot X='Sales'n Y='Cost'n /"
            " Group=__ATTRVAR2__ Maxpoints=2;");
  // The quoted name is part of the key, so an entry made without name literals would not be found
  // under it.
  EXPECT_EQ(stored(state_.group_attr_vars, "eval(sort('SHOP'n, RETAIN=ALL))"), "__ATTRVAR2__");
}

TEST_F(FitPlotTest, GroupedMarkersKeepTheirStyleOnlyUnderGivenMembers) {
  parse_all(
      "reg x=Sales y=Cost / group=Shop nolegfit; reg x=Sales y=Cost / group=Shop nolegfit "
      "markerattrs=(size=5px);");
  // The index starts at 1, so the second statement below is written with the styles numbered 2.
  state_.cycling_mode = CyclingMode::two_fits;
  // The group decides the look of the markers and lines, so no GraphFit style is written for
  // either plot.
  EXPECT_EQ(fit(),
            "ScatterPlot X=Sales Y=Cost / Group=Shop;RegressionPlot X=Sales Y=Cost /"
            " Group=eval(sort(Shop, RETAIN=ALL)) Maxpoints=2;");
  // Giving one attribute brings the cycled style back as its base: GraphFit2 with Size=5px. The
  // fit line has no attributes of its own and stays without a style.
  EXPECT_EQ(fit(),
            "ScatterPlot X=Sales Y=Cost / Group=__ATTRVAR1__ Markerattrs=GraphFit2( Size=5px);"
            "RegressionPlot X=Sales Y=Cost / Group=__ATTRVAR2__ Maxpoints=2;");
}

}  // namespace
}  // namespace vutest
