// The attribute bundles of the panel procedure's plot writer: each form's members in its
// order, its closing text and the values of its members.
#include "matrix/plot_options/option_tables.h"
#include "matrix_options.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/box_display.h"
#include "tests/matrix/plot_writer/fixture.h"
#include "tests/support/bundle_cases.h"

namespace vutest {
namespace {

namespace slot = matrix_options::plot::slot;
namespace bundle = matrix_bundle;

// Each case pairs a filled statement with one bundle table, so the member order, the blanks and
// the closing text can be checked for one form at a time, without the writers that normally choose
// the bundle.
class MatrixBundleTest : public MatrixPlotWriterTest {};

// The fields of a case are its name, the slots to fill, the bundle, a default style element and
// the expected text. A style element stands directly after the equals sign, and the parentheses
// appear only when there is a member to put in them.
TEST_F(MatrixBundleTest, EveryForm) {
  const BundleCase cases[] = {
      // clang-format off
      {"a name alone", [](TestStatement& s) { s.name(slot::lineattrs, "GraphData2"); }, &bundle::kLineAttrs, "", " Lineattrs=GraphData2"},
      {"a size alone with its unit", [](TestStatement& s) { s.number(slot::markerattrs_size, 7).number(slot::markerattrs_size_unit, 1); }, &bundle::kMarkerAttrs, "", " Markerattrs=( Size=7px)"},
      {"M: colour, symbol, size",
       [](TestStatement& s) {
         // The members are set in reverse, yet colour, symbol and size must come out in the
         // bundle's own order. No style name is set, so the default GraphData3 is used.
         s.number(slot::markerattrs_size, 5)
             .text(slot::markerattrs_symbol, "circle")
             .text(slot::markerattrs_color, "red");
       },
       &bundle::kMarkerAttrs, "GraphData3", " Markerattrs=GraphData3( Color=CXFF0000 Symbol=circle Size=5)"},
      {"MF: colour without a blank", [](TestStatement& s) { s.text(slot::markerfillattrs_color, "blue"); }, &bundle::kMarkerFillAttrs, "", " MarkerFillattrs=(Color=CX0000FF)"},
      {"O: colour, thickness",
       [](TestStatement& s) {
         // Colour precedes thickness whatever the order of setting, and the fraction 0.5 is kept,
         // unlike a line pattern, which is cut to a whole number.
         s.number(slot::markeroutlineattrs_thickness, 0.5).text(slot::markeroutlineattrs_color, "red");
       },
       &bundle::kMarkerOutlineAttrs, "", " MarkerOutlineattrs=( Color=CXFF0000 Thickness=0.5)"},
      {"L: colour, pattern, thickness",
       [](TestStatement& s) {
         // Unit code 5 appends a percent sign, so 0.5 becomes 0.5%.
         s.number(slot::lineattrs_thickness, 0.5).number(slot::lineattrs_thickness_unit, 5);
         // The style name comes from the statement here, since the default is empty. The next case
         // reads the same pattern slot through another bundle, which writes it as OutLineAttrs and
         // cuts 2.9 to 2.
         s.number(slot::lineattrs_pattern, 41).name(slot::lineattrs, "GraphFit");
       },
       &bundle::kLineAttrs, "", " Lineattrs=GraphFit( Pattern=41 Thickness=0.5%)"},
      {"pattern truncated", [](TestStatement& s) { s.number(slot::lineattrs_pattern, 2.9); }, &bundle::kLineAsOutlineAttrs, "", " OutLineAttrs=( Pattern=2)"},
      {"LB: thickness before pattern",
       [](TestStatement& s) {
         // This form puts thickness before pattern, the reverse of the ordinary line bundle, so
         // the two cannot share one member order.
         s.number(slot::medianattrs_pattern, 4).number(slot::medianattrs_thickness, 2);
         s.number(slot::medianattrs_thickness_unit, 1).text(slot::medianattrs_color, "red");
       },
       &BoxBundles<matrix_options::plot::names>::median, "",
       " Medianattrs=( Color=CXFF0000 Thickness=2px Pattern=4)"},
      {"F: transparency keeps its blank", [](TestStatement& s) { s.number(slot::fillattrs_transparency, 0.3); }, &bundle::kFillAttrs, "", " FillAttrs=( Transparency=0.3)"},
      {"F with a default style element", [](TestStatement& s) { s.number(slot::fillattrs_transparency, 0.3); }, &bundle::kFillAttrs, "GraphConfidence", " FillAttrs=GraphConfidence( Transparency=0.3)"},
      {"FP: colour and pattern name",
       [](TestStatement& s) {
         // No blank follows the opening parenthesis in this form, and the pattern is a name such
         // as R3 where line bundles take a number.
         s.text(slot::fillpatternattrs_pattern, "R3").text(slot::fillpatternattrs_color, "blue");
       },
       &bundle::kFillPatternAttrs, "", " FillPatternAttrs=(Color=CX0000FF Pattern=R3)"},
      {"T: size before family, closed with a blank",
       [](TestStatement& s) {
         // Weight code 2 gives bold and style code 2 gives italic. The blank before the closing
         // parenthesis belongs to this form's closing text.
         s.text(slot::datalabelattrs_family, "Arial").number(slot::datalabelattrs_size, 9);
         s.number(slot::datalabelattrs_size_unit, 6).number(slot::datalabelattrs_weight, 2);
         s.number(slot::datalabelattrs_style, 2);
       },
       &bundle::kDataLabelAttrs, "",
       " DataLabelAttrs=( Size=9pt Family=\"Arial\" Weight=bold Style=italic )"},
      {"TC: family before size, closed with a blank",
       [](TestStatement& s) {
         // The family now precedes the size, the opposite of the data label form, while the
         // closing blank stays.
         s.number(slot::curvelabelattrs_size, 9).text(slot::curvelabelattrs_family, "Arial");
       },
       &bundle::kCurveLabelAttrs, "", " CurveLabelAttrs=( Family=\"Arial\" Size=9 )"},
      {"TM: family before size, closed without a blank",
       [](TestStatement& s) {
         // The member order matches the curve label form; only the missing blank before the
         // closing parenthesis sets the two apart.
         s.number(slot::markercharattrs_size, 9).text(slot::markercharattrs_family, "Arial");
       },
       &bundle::kMarkerCharAttrs, "", " MarkerCharacterAttrs=( Family=\"Arial\" Size=9)"},
      {"weight and style outside their codes",
       [](TestStatement& s) {
         // Codes without a matching word fall back to normal; the member is still written. The
         // value, text and data label bundles all read the same datalabelattrs slots, so a change
         // to those slots reaches all three.
         s.number(slot::datalabelattrs_weight, 7).number(slot::datalabelattrs_style, 0);
       },
       &bundle::kValueAttrs, "", " ValueAttrs=( Weight=normal Style=normal )"},
      {"a family holding a quote is escaped", [](TestStatement& s) { s.text(slot::datalabelattrs_family, "A\"B"); }, &bundle::kTextAttrs, "", " TextAttrs=( Family=\"A(*ESC*){unicode '0022'x}B\" )"},
      {"a unit alone", [](TestStatement& s) { s.number(slot::lineattrs_thickness_unit, 1); }, &bundle::kLineAttrs, "", ""},
      {"nothing given", [](TestStatement&) {}, &bundle::kErrorBarAttrs, "", ""},
      // clang-format on
  };
  // The last two cases expect no text at all: a unit means nothing without its number, and an
  // empty bundle must not leave its option name behind. In the quote case, the family stands
  // inside double quotes, so a raw quote would end the string early.
  expect_bundles(cases, matrix_options::plot::slot_count);
}

}  // namespace
}  // namespace vutest
