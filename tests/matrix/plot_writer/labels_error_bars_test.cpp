// The label options of panel plots (segment labels, label text attributes, formats, strip)
// and their error bars: the error roles with the cap shape, the cap scale and the
// error-bar attributes.
#include <string>
#include <vector>

#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

using GroupCase = WrittenCase;

// Compares the exact option text that the label, error-role and error-bar writers produce. The
// checks are mainly table rows, each with a keyword, a function that fills the statement and the
// expected text, handed to expect_group with the writer. The keyword matters as much as the
// options, since one slot is written under different names for different plots. Cases that need a
// context setting or a failing status call run_group directly.
class LabelsErrorBarsTest : public MatrixPlotWriterTest {};

TEST_F(LabelsErrorBarsTest, LabelOptions) {
  // The datalabelattrs slots serve four options: TextAttrs for TEXT, DataLabelAttrs for SCATTER,
  // BarLabelAttrs for HBARBASIC and ValueAttrs for BLOCK. A style name stands bare, members go in
  // parentheses.
  const GroupCase cases[] = {
      // clang-format off
      {"segment labels of a bar", "VBARPARM", [](TestStatement& s) { s.flag(opt::plot::flag::seglabel); }, " SegmentLabelType=auto"},
      {"segment labels of a basic bar", "VBARBASIC", [](TestStatement& s) { s.flag(opt::plot::flag::seglabel); }, " SegmentLabel=true"},
      {"fit policy", "VBAR", [](TestStatement& s) { s.number(slot::seglabelfitpolicy, 3); }, " segmentLabelFitPolicy=NoClip"},
      {"text-plot texts", "TEXT",
       [](TestStatement& s) {
         // The unit is a code in its own slot: 12 with unit 6 gives 12pt, while the segment-label
         // size 8 below has no unit and is written bare.
         s.number(slot::datalabelattrs_size, 12).number(slot::datalabelattrs_size_unit, 6);
       },
       " TextAttrs=( Size=12pt )"},
      {"data labels by name", "SCATTER", [](TestStatement& s) { s.name(slot::datalabelattrs, "GraphDataText"); }, " DataLabelAttrs=GraphDataText"},
      {"bar labels of a basic bar", "HBARBASIC", [](TestStatement& s) { s.text(slot::datalabelattrs_color, "red"); }, " BarLabelAttrs=( Color=CXFF0000 )"},
      {"block values", "BLOCK",
       [](TestStatement& s) {
         s.number(slot::datalabelattrs_weight, 2).number(slot::datalabelattrs_style, 2);
       },
       " ValueAttrs=( Weight=bold Style=italic )"},
      {"segment-label texts", "VBAR",
       [](TestStatement& s) {
         // Size is written before Family although it is set second: the order is the writer's.
         s.text(slot::seglabelattrs_family, "Arial").number(slot::seglabelattrs_size, 8);
       },
       " SegmentLabelAttrs=( Size=8 Family=\"Arial\" )"},
      {"formats", "VBARBASIC",
       [](TestStatement& s) {
         s.name(slot::datalabelformat, "comma6.").name(slot::seglabelformat, "dollar8.");
       },
       " SegmentLabelFormat=dollar8. BarLabelFormat=comma6."},
      {"strip without labels", "SCATTER", [](TestStatement& s) { s.flag(opt::scatter::flag::labelstrip); }, ""},
      {"strip of data labels", "SCATTER", [](TestStatement& s) { s.flag(opt::scatter::flag::labelstrip).flag(opt::plot::flag::datalabel); }, " LabelStrip=true"},
      {"strip of texts", "TEXT", [](TestStatement& s) { s.flag(opt::text::flag::strip); }, " strip=true"},
      // clang-format on
  };
  expect_group(write_label_attributes, cases);

  TestStatement characters("SCATTER");
  characters.flag(opt::scatter::flag::labelstrip);
  // marker_char belongs to the context, not to the statement, so a table row cannot set it.
  EXPECT_EQ(run_group(characters, write_label_attributes, [](MatrixPlotContext& c) { c.marker_char = true; }),
            0);
  EXPECT_EQ(take(), " LabelStrip=true") << "marker characters are labels too";
}

TEST_F(LabelsErrorBarsTest, ErrorRolesAndCapShape) {
  // The same slots give ErrorUpper for STEP and YErrorUpper for SCATTER, and upper comes before
  // lower even when set second. The cap shape needs an error role: noerrorcaps alone writes
  // nothing.
  const GroupCase cases[] = {
      // clang-format off
      {"step", "STEP", [](TestStatement& s) { s.variable(slot::yerrorupper, kSales).variable(slot::yerrorlower, kCost); }, " ErrorUpper=Sales ErrorLower=Cost"},
      {"scatter", "SCATTER", [](TestStatement& s) { s.variable(slot::yerrorlower, kCost).variable(slot::yerrorupper, kSales); }, " YErrorUpper=Sales YErrorLower=Cost"},
      {"x errors without caps", "SCATTER", [](TestStatement& s) { s.variable(slot::xerrorlower, kCost).flag(opt::scatter::flag::noerrorcaps); }, " XErrorLower=Cost ErrorBarCapShape=none"},
      {"no caps without errors", "SCATTER", [](TestStatement& s) { s.flag(opt::scatter::flag::noerrorcaps); }, ""},
      // clang-format on
  };
  expect_group(write_error_roles, cases);

  TestStatement character("SCATTER");
  character.variable(slot::yerrorupper, kRegion);
  // A character column is refused before any text is written. The message arguments are the role
  // with its leading blank, the option and the variable name.
  EXPECT_EQ(run_group(character, write_error_roles), 1);
  EXPECT_EQ(take(), "");
  ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::role_needs_number)});
  EXPECT_EQ(message_args(0), (std::vector<std::string>{" YErrorUpper=", "YERRORUPPER=", "Region"}));
}

TEST_F(LabelsErrorBarsTest, CapScaleAndErrorBarAttributes) {
  // The line chart writes its cap scale but not the error-bar colour, and HBOX spells the option
  // capScale.
  const GroupCase cases[] = {
      // clang-format off
      {"line chart", "VLINE", [](TestStatement& s) { s.number(slot::capscale, 0.5).text(slot::errorbarattrs_color, "red"); }, " errorBarCapScale=0.5"},
      {"bar limits", "VBAR",
       [](TestStatement& s) {
         // 2 with unit 1 gives 2px. Unlike the label attributes, no blank precedes the closing
         // parenthesis, and the comparison is exact.
         s.number(slot::errorbarattrs_thickness, 2).number(slot::errorbarattrs_thickness_unit, 1);
       },
       " ErrorBarAttrs=( Thickness=2px)"},
      {"box caps", "HBOX", [](TestStatement& s) { s.number(slot::capscale, 0.3); }, " capScale=0.3"},
      {"scatter", "SCATTER",
       [](TestStatement& s) {
         // The style element comes first, with the member in parentheses directly after it.
         s.number(slot::capscale, 2)
             .name(slot::errorbarattrs, "GraphError")
             .number(slot::errorbarattrs_pattern, 4);
       },
       " errorBarCapScale=2 ErrorBarAttrs=GraphError( Pattern=4)"},
      // clang-format on
  };
  expect_group(write_error_bar_attributes, cases);
}

}  // namespace
}  // namespace vutest
