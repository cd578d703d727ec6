// The options only box plots have: the display list, the connect line, the statistics
// table, the marker and line bundles, the whisker percentile and the cap shape.
#include <string>

#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "tests/matrix/plot_writer/fixture.h"

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

// The cases fill a TestStatement with slots and flags, run the display list writer followed by the
// statistics writer, and compare the text the two leave behind as one string. Flags that a writer
// changes can be read back through state_ after the run.
class BoxDisplayTest : public MatrixPlotWriterTest {};

TEST_F(BoxDisplayTest, DisplayListOfTheBoxParts) {
  // Each case gives a name, a statement keyword, the options to set and the expected text. The
  // default parts are caps, mean, median, fill and outliers, in that order, and a box that changes
  // none of them writes no display option. Connect code 1 gives mean and code 4 gives q3, and each
  // adds both a list entry and a connect= option.
  const WrittenCase cases[] = {
      // clang-format off
      {"no display flag", "VBOX", [](TestStatement&) {}, ""},
      {"without caps", "VBOX", [](TestStatement& s) { s.flag(flag::nocaps); }, " display=( mean median fill outliers)"},
      {"nothing else left: the caps stay", "HBOX",
       [](TestStatement& s) {
         // Switching off all five parts would leave an empty list, so the request to drop the caps
         // is overridden and the caps are written alone.
         s.flag(flag::nocaps)
             .flag(flag::nomean)
             .flag(flag::nomedian)
             .flag(flag::nofill)
             .flag(flag::nooutliers);
       },
       " display=( caps)"},
      {"notches keep the caps out", "VBOX",
       [](TestStatement& s) {
         // The same five flags are set, but notches already fill the list, so nocaps holds here.
         s.flag(flag::notches)
             .flag(flag::nocaps)
             .flag(flag::nomean)
             .flag(flag::nomedian)
             .flag(flag::nofill)
             .flag(flag::nooutliers);
       },
       " display=( notches)"},
      {"a fill pattern", "VBOX", [](TestStatement& s) { s.flag(flag::fillpattern).flag(flag::nofill); }, " display=( caps mean median fillpattern outliers)"},
      {"FILL wins over NOFILL", "VBOX", [](TestStatement& s) { s.flag(flag::fill).flag(flag::nofill); }, " display=( caps mean median fill outliers)"},
      {"a connect line", "VBOX", [](TestStatement& s) { s.number(slot::connect, 1); }, " display=( caps mean median fill outliers connect) connect=mean"},
      {"connect the third quartile", "HBOX", [](TestStatement& s) { s.number(slot::connect, 4).flag(flag::nomean); }, " display=( caps median fill outliers connect) connect=q3"},
      {"other plots have no box parts", "VBAR", [](TestStatement& s) { s.flag(flag::fill); }, ""},
      // clang-format on
  };
  // Both writers run for these cases too, so text from the statistics writer for options not given
  // would show up as a mismatch.
  expect_group({write_box_display_list, write_box_statistics}, cases);
}

// The flag in state_ has to agree with the text: where the caps are put back, code that reads
// nocaps later in the statement must see it cleared.
TEST_F(BoxDisplayTest, AllFiveLeftOutClearsNoCapsForTheRestOfTheStatement) {
  TestStatement box("VBOX");
  box.flag(flag::nocaps).flag(flag::nomean).flag(flag::nomedian).flag(flag::nofill).flag(flag::nooutliers);
  EXPECT_EQ(run_group(box, {write_box_display_list, write_box_statistics}), 0);
  EXPECT_FALSE(state_.flag(flag::nocaps));
  TestStatement filled("VBOX");
  // FILL beats NOFILL, so one part remains, the caps need not come back and nocaps stays set. The
  // second run also shows that the flag cleared by the first does not carry over.
  filled.flag(flag::nocaps)
      .flag(flag::nomean)
      .flag(flag::nomedian)
      .flag(flag::nofill)
      .flag(flag::nooutliers)
      .flag(flag::fill);
  EXPECT_EQ(run_group(filled, {write_box_display_list, write_box_statistics}), 0);
  EXPECT_TRUE(state_.flag(flag::nocaps));
  // The text was not taken between the runs, so both display lists arrive together in run order.
  EXPECT_EQ(take(), " display=( caps) display=( fill)");
}

TEST_F(BoxDisplayTest, StatisticsTableBundlesWhiskersAndCaps) {
  const WrittenCase cases[] = {
      // clang-format off
      {"statistics in parentheses", "VBOX",
       [](TestStatement& s) {
         // Each name in the list is followed by a blank, including the last, which is why one
         // stands before the closing parenthesis. A bare ALL keeps its blank as well, while
         // Standard has none.
         s.flag(flag::displaystats).texts(slot::displaystats, {"MEAN", "STD"});
       },
       " DisplayStats=(MEAN STD )"},
      {"ALL stands bare", "VBOX", [](TestStatement& s) { s.flag(flag::displaystats).texts(slot::displaystats, {"ALL"}); }, " DisplayStats=ALL "},
      {"the flag alone: the standard set", "HBOX", [](TestStatement& s) { s.flag(flag::displaystats); }, " DisplayStats=Standard"},
      {"mean marker", "VBOX",
       [](TestStatement& s) {
         // Colour names come out as CX and six hex digits, so red becomes CXFF0000. Unit code 1
         // appends px, which turns size 5 into 5px.
         s.text(slot::meanattrs_color, "red")
             .text(slot::meanattrs_symbol, "diamond")
             .number(slot::meanattrs_size, 5)
             .number(slot::meanattrs_size_unit, 1);
       },
       " Meanattrs=( Color=CXFF0000 Symbol=diamond Size=5px)"},
      {"outlier style element", "VBOX", [](TestStatement& s) { s.name(slot::outlierattrs, "GraphOutlier"); }, " Outlierattrs=GraphOutlier"},
      {"lines in their order, the whisker percentile before the whiskers", "VBOX",
       [](TestStatement& s) {
         // The slots are set in a different order from the one expected, so the order in the text
         // must come from the writer. Unit code 6 turns 1.5 into 1.5pt, and the whisker thickness,
         // having no unit, stays a bare 2.
         s.number(slot::whiskerattrs_thickness, 2)
             .number(slot::whiskerpct, 10)
             .number(slot::medianattrs_pattern, 4)
             .text(slot::connectattrs_color, "blue")
             .number(slot::connectattrs_thickness, 1.5)
             .number(slot::connectattrs_thickness_unit, 6);
       },
       " Connectattrs=( Color=CX0000FF Thickness=1.5pt) Medianattrs=( Pattern=4) whiskerpercentile=10"
       " Whiskerattrs=( Thickness=2)"},
      {"cap shape", "HBOX", [](TestStatement& s) { s.number(slot::capshape, 3); }, " Capshape=BRACKET"},
      {"unknown cap shape", "HBOX", [](TestStatement& s) { s.number(slot::capshape, 9); }, " Capshape=SERIF"},
      // clang-format on
  };
  expect_group({write_box_display_list, write_box_statistics}, cases);
}

}  // namespace
}  // namespace vutest
