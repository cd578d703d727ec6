// The last options of a plot statement: the bubble draw order, the label backlight and the
// options of text plots (and the size response of line plots).
#include <string>

#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "tests/matrix/plot_writer/fixture.h"

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::text::slot;
namespace flag = opt::text::flag;

// Checks the text that three option writers produce for the options at the end of a plot
// statement. Each row of the table pairs a plot kind with a lambda that sets raw slots, flags or
// variables on a test statement, and gives the exact text expected back. The same slots are tried
// on different plot kinds, because the kind decides the option names and whether anything is
// written at all.
class TextPlotOptionsTest : public MatrixPlotWriterTest {};

// A code outside the known values still writes the option, with a fallback word: vcenter 7 gives
// bbox, splitpolicy 9 gives none and clusteraxis 5 gives X. An empty expected text means that
// nothing may be written.
TEST_F(TextPlotOptionsTest, OptionsInTheirOrder) {
  const WrittenCase cases[] = {
      // clang-format off
      {"nothing", "SCATTER", [](TestStatement&) {}, ""},
      {"draw order", "BUBBLE", [](TestStatement& s) { s.number(opt::bubble::slot::draworder, 2); }, " DrawOrder=Data"},
      {"back light", "TEXT", [](TestStatement& s) { s.flag(opt::plot::flag::backlight); }, " backlight=auto"},
      {"back light level", "POLYGON", [](TestStatement& s) { s.flag(opt::plot::flag::backlight).number(slot::backlight, 0.5); }, " backlight=0.5"},
      {"thickness response", "SERIES",
       [](TestStatement& s) {
         // A SERIES statement shares the size slots of text plots but writes them as LineThickness
         // options. Unit code 1 turns the maximum of 10 into 10px.
         s.variable(slot::sizeresponse, kWeight).number(slot::sizemax, 10).number(slot::sizemax_unit, 1);
         s.number(slot::sizemaxresponse, 50);
       },
       " LineThicknessResponse=Weight LineThicknessMax=10px LineThicknessMaxResponse=50"},
      {"size response", "TEXT",
       [](TestStatement& s) {
         // Unit code 6 gives pt, so the minimum becomes 6pt; the response maximum below carries no
         // unit.
         s.variable(slot::sizeresponse, kWeight).number(slot::sizemin, 6).number(slot::sizemin_unit, 6);
         s.number(slot::sizemax, 14).number(slot::sizemax_unit, 6).number(slot::sizemaxresponse, 100);
       },
       " SizeResponse=Weight SizeMin=6pt SizeMax=14pt SizeMaxResponse=100"},
      {"position word", "TEXT", [](TestStatement& s) { s.number(slot::position, 2); }, " position=TopRight"},
      {"position variable", "TEXT", [](TestStatement& s) { s.variable(slot::position, kShop); }, " position=Shop"},
      {"split width and centre", "TEXT", [](TestStatement& s) { s.number(slot::splitwidth, 12).number(slot::vcenter, 2); }, " splitwidth=12 vcenter=baseline"},
      {"unknown centre", "TEXT", [](TestStatement& s) { s.number(slot::vcenter, 7); }, " vcenter=bbox"},
      {"split character without policy", "TEXT",
       [](TestStatement& s) {
         // Split character, no-drop flag and justification depend on a split policy: with none
         // set, all three are left out.
         s.text(slot::splitchar, "|").flag(flag::splitcharnodrop).number(slot::splitjustify, 3);
       },
       ""},
      {"splitting", "TEXT",
       [](TestStatement& s) {
         // Policy 3 is written as splitalways and lets the dependent split options through; the
         // no-drop flag comes out as SplitCharDrop=false.
         s.number(slot::splitpolicy, 3).text(slot::splitchar, "|").flag(flag::splitcharnodrop);
         s.number(slot::splitjustify, 3);
       },
       " splitpolicy=splitalways SplitChar=\"|\" SplitCharDrop=false SplitJustify=Center"},
      {"split policy of a curve label's plot", "SERIES", [](TestStatement& s) { s.number(slot::splitpolicy, 2).text(slot::splitchar, "|"); }, ""},
      {"unknown policy", "TEXT", [](TestStatement& s) { s.number(slot::splitpolicy, 9); }, " splitpolicy=none"},
      {"cluster axis", "TEXT", [](TestStatement& s) { s.number(slot::clusteraxis, 2); }, " clusteraxis=Y"},
      {"unknown cluster axis", "TEXT", [](TestStatement& s) { s.number(slot::clusteraxis, 5); }, " clusteraxis=X"},
      {"outlined and filled texts", "TEXT", [](TestStatement& s) { s.flag(flag::outline).flag(flag::backfill); }, " Display=( Outline Fill)"},
      {"filled texts", "TEXT", [](TestStatement& s) { s.flag(flag::backfill); }, " Display=( Fill)"},
      {"outline of another plot", "SERIES", [](TestStatement& s) { s.flag(flag::outline); }, ""},
      // clang-format on
  };
  expect_group({write_bubble_draw_order, write_label_backlight, write_text_plot_options}, cases);
}

}  // namespace
}  // namespace vutest
