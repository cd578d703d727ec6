/*
 * Checks how attribute bundles such as Markerattrs= and single option rows turn a statement's
 * slots into template text. A test fills slots by number in a TestStatement; the writer reads them
 * through StatementOptions or the flag bytes and appends to a string, which is compared whole,
 * blanks included. The bundle specification fixes the order of the members, the slots they come
 * from and how the parentheses open and close. A colour that cannot be read is reported as a
 * message and does not stop the write.
 */
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/text/template_out.h"
#include "tests/chart/plot_writer/fixture.h"
#include "tests/support/bundle_cases.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

class BundleTest : public PlotWriterTest {
 protected:
  // Returns the text of one bundle alone, with its leading blank. An empty default style means
  // that a missing style element is simply left out.
  std::string bundle(const TestStatement& statement, const BundleSpec& bundle_spec,
                     std::string_view default_style = {}) {
    return write_bundle(statement, bundle_spec, chart_options::plot::slot_count, default_style);
  }
};

// Unit codes seen here are 1 for px, 5 for % and 6 for pt; code 9 has no unit, so 2.5 is written
// bare. A style element stands before the parenthesis, and without any member there is no
// parenthesis at all.
TEST_F(BundleTest, EveryForm) {
  const BundleCase cases[] = {
      // clang-format off
      {"style element only", [](TestStatement& s) { s.name(54, "GraphData2"); }, &plot_bundle::kLineAttrs, "", " Lineattrs=GraphData2"},
      {"members only, the first with a blank", [](TestStatement& s) { s.text(11, "red").text(12, "circlefilled").number(13, 5).number(67, 1); }, &plot_bundle::kMarkerAttrs, "", " Markerattrs=( Color=CXFF0000 Symbol=circlefilled Size=5px)"},
      {"style element and one member", [](TestStatement& s) { s.name(54, "GraphData2").text(14, "blue"); }, &plot_bundle::kLineAttrs, "", " Lineattrs=GraphData2( Color=CX0000FF)"},
      {"members in the bundle's order whatever the slots", [](TestStatement& s) { s.number(16, 2).number(68, 1).number(15, 14); }, &plot_bundle::kLineAsOutlineAttrs, "", " OutLineAttrs=( Pattern=14 Thickness=2px)"},
      {"size without unit", [](TestStatement& s) { s.number(13, 5); }, &plot_bundle::kMarkerAttrs, "", " Markerattrs=( Size=5)"},
      {"percent unit", [](TestStatement& s) { s.number(13, 5).number(67, 5); }, &plot_bundle::kMarkerAttrs, "", " Markerattrs=( Size=5%)"},
      {"unit outside the codes", [](TestStatement& s) { s.number(13, 2.5).number(67, 9); }, &plot_bundle::kMarkerAttrs, "", " Markerattrs=( Size=2.5)"},
      {"pattern as an integer", [](TestStatement& s) { s.number(15, 5); }, &plot_bundle::kLineAttrs, "", " Lineattrs=( Pattern=5)"},
      {"fonts: weight and style words, family quoted",
       [](TestStatement& s) {
         // Filled out of order on purpose: the text runs family, size, weight, style. Weight 2
         // gives bold, style 1 gives normal, and size 9 with unit code 6 gives 9pt.
         s.text(114, "Arial").number(115, 2).number(116, 1).number(113, 9).number(132, 6);
       },
       &plot_bundle::kDataLabelAttrs, "",
       " DataLabelAttrs=( Family=\"Arial\" Size=9pt Weight=bold Style=normal )"},
      {"other weight and style codes are normal", [](TestStatement& s) { s.number(115, 7).number(116, 2); }, &plot_bundle::kDataLabelAttrs, "", " DataLabelAttrs=( Weight=normal Style=italic )"},
      {"family with special characters is escaped", [](TestStatement& s) { s.text(114, "A&B \"x\""); }, &plot_bundle::kDataLabelAttrs, "", " DataLabelAttrs=( Family=\"A(*ESC*){unicode '0026'x}B (*ESC*){unicode '0022'x}x(*ESC*){unicode '0022'x}\" )"},
      {"fill colour straight after the parenthesis", [](TestStatement& s) { s.text(35, "red").number(190, 0.5); }, &plot_bundle::kFillAttrs, "", " FillAttrs=(Color=CXFF0000 Transparency=0.5)"},
      {"default style element in place of a missing one", [](TestStatement& s) { s.number(13, 5); }, &plot_bundle::kMarkerAttrs, "GraphData3", " Markerattrs=GraphData3( Size=5)"},
      {"default alone", [](TestStatement&) {}, &plot_bundle::kMarkerAttrs, "GraphFit", " Markerattrs=GraphFit"},
      {"nothing given and no default", [](TestStatement&) {}, &plot_bundle::kMarkerAttrs, "", ""},
      // clang-format on
  };
  expect_bundles(cases, chart_options::plot::slot_count);
  // Codes outside the known ones, such as unit 9 or weight 7, are passed over without a message.
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(BundleTest, ListClosedWithBlank) {
  static constexpr BundleMemberSlot kMembers[] = {{BundleMember::color, 112}};
  // Slot 111 holds the style element and 112 the colour. The closing flag puts a blank before the
  // parenthesis even for a list with a single member.
  const BundleSpec bundle_spec{" ValueAttrs=", 111, kMembers, kBundleCloseWithBlank};
  TestStatement statement("BLOCK");
  statement.name(111, "GraphDataText").text(112, "black");
  EXPECT_EQ(bundle(statement, bundle_spec), " ValueAttrs=GraphDataText( Color=CX000000 )");
}

// A fallback fills a gap in a list that some given member has already called for; it is no reason
// to write a list by itself.
TEST_F(BundleTest, FallbackOfAnAbsentMemberNeverOpensTheList) {
  // Thickness reads slot 16 with its unit in 68, and its fallback is written as it stands, without
  // a unit.
  static constexpr BundleMemberSlot kMembers[] = {{BundleMember::color, 14},
                                                  {BundleMember::thickness, 16, 68, "GraphFit:lineThickness"},
                                                  {BundleMember::pattern_name, 313}};
  const BundleSpec bundle_spec{" Lineattrs=", 54, kMembers, kBundleFillColorNoBlank};
  TestStatement colour("DENSITY");
  // Colour comes first here, so the flag drops the blank after the parenthesis; in the next case
  // thickness comes first and the blank is back.
  colour.text(14, "red");
  EXPECT_EQ(bundle(colour, bundle_spec), " Lineattrs=(Color=CXFF0000 Thickness=GraphFit:lineThickness)");
  TestStatement thickness("DENSITY");
  thickness.number(16, 3).number(68, 1).text(313, "L2");
  EXPECT_EQ(bundle(thickness, bundle_spec), " Lineattrs=( Thickness=3px Pattern=L2)");
  TestStatement fallback_first("DENSITY");
  // The given member comes after the one with the fallback, so the writer has to know of slot 313
  // before it writes Thickness.
  fallback_first.text(313, "X1");
  EXPECT_EQ(bundle(fallback_first, bundle_spec), " Lineattrs=( Thickness=GraphFit:lineThickness Pattern=X1)");
  TestStatement style("DENSITY");
  style.name(54, "GraphFit2");
  EXPECT_EQ(bundle(style, bundle_spec), " Lineattrs=GraphFit2");
  // With no slot filled the result is empty: neither the bundle's name nor the fallback appears.
  EXPECT_EQ(bundle(TestStatement("DENSITY"), bundle_spec), "");
}

TEST_F(BundleTest, UnreadableColorIsReportedAndGray) {
  TestStatement statement("SCATTER");
  statement.text(11, "nocolour");
  // The member is kept with gray in place of the unknown name, so the bundle stays well formed.
  EXPECT_EQ(bundle(statement, plot_bundle::kMarkerAttrs), " Markerattrs=( Color=CX808080)");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::color_not_recognized)});
}

TEST_F(BundleTest, UsedUpMembersAreNotWrittenAgain) {
  TestStatement statement("SCATTER");
  statement.text(11, "red").number(13, 4);
  StatementOptions options(statement.node(), chart_options::plot::slot_count);
  // Marks the colour as used in this options object only. Size is still unused and is the one
  // member left to write.
  options.consume(11);
  std::string text;
  TemplateOut out(text);
  write_attribute_bundle(out, options, plot_bundle::kMarkerAttrs);
  EXPECT_EQ(text, " Markerattrs=( Size=4)");
  EXPECT_EQ(statement.slots()[11].kind, SlotText) << "the parser's record is left as it was";
}

// The rows append to one string, so the final text also proves which calls wrote nothing. A row
// returns true only if it wrote something.
TEST_F(BundleTest, OptionRows) {
  static constexpr EnumWord kWords[] = {{1, "percent"}, {2, "count"}};
  TestStatement statement("HISTOGRAM");
  // Slot 56 gets code 3, which kWords lacks, and slot 57 code 2, which is count. Slot 124 is the
  // unit of slot 123: code 2 makes 12 into 12in.
  statement.number(56, 3).number(57, 2).number(123, 12).number(124, 2).flag(41);
  StatementOptions options(statement.node(), chart_options::plot::slot_count);
  std::string text;
  TemplateOut out(text);
  // A code without a word writes nothing at all, not " scale=".
  EXPECT_FALSE(write_enum_word_row(out, options, EnumWordRow{56, "scale", kWords}));
  EXPECT_TRUE(write_enum_word_row(out, options, EnumWordRow{57, "boundary", kWords}));
  // The same code 3 as above, now with a default word, gives scale=density.
  EXPECT_TRUE(write_enum_word_row(out, options, EnumWordRow{56, "scale", kWords, "density"}));
  EXPECT_FALSE(write_enum_word_row(out, options, EnumWordRow{58, "kernel", kWords}));
  EXPECT_TRUE(write_number_unit_row(out, options, NumberUnitRow{123, 124, "width"}));
  // Unit slot 0 means no unit, hence nbins=12. Slot 123 was written just before as width, so
  // writing a number row does not use up its slot.
  EXPECT_TRUE(write_number_unit_row(out, options, NumberUnitRow{123, 0, "nbins"}));
  EXPECT_FALSE(write_number_unit_row(out, options, NumberUnitRow{125, 0, "binwidth"}));
  // The zeroed array must be at least as long as the node's flag bytes, or the copy would run past
  // its end.
  const std::array<uint8_t, 32> flags = [&] {
    std::array<uint8_t, 32> copy{};
    std::copy(std::begin(statement.node().flags.bytes), std::end(statement.node().flags.bytes), copy.begin());
    return copy;
  }();
  static constexpr FlagSwitchRow kSwitches[] = {{41, " showbins=true"}, {42, " kernel=true"}};
  // Returns the number of switches written: flag 41 is set and 42 is not, so 1.
  EXPECT_EQ(write_flag_switch_rows(out, flags, kSwitches), 1);
  EXPECT_EQ(text, " boundary=count scale=density width=12in nbins=12 showbins=true");
}

TEST_F(BundleTest, QuotedUserTextIsEscaped) {
  TestStatement statement("SCATTER");
  // Each special character becomes its own escape with its code in hexadecimal: & is 0026, % is
  // 0025 and the double quote is 0022. Blanks and ordinary letters pass unchanged.
  statement.text(9, "Sales & 5% \"net\"").text(10, "Plain label");
  StatementOptions options(statement.node(), chart_options::plot::slot_count);
  std::string text;
  TemplateOut out(text);
  EXPECT_TRUE(write_quoted_text_row(out, options, QuotedTextRow{9, "name"}));
  EXPECT_TRUE(write_quoted_text_row(out, options, QuotedTextRow{10, "legendLabel"}));
  EXPECT_FALSE(write_quoted_text_row(out, options, QuotedTextRow{26, "curveLabel"}));
  EXPECT_EQ(text,
            " name=\"Sales (*ESC*){unicode '0026'x} 5(*ESC*){unicode '0025'x} (*ESC*){unicode '0022'x}net"
            "(*ESC*){unicode '0022'x}\" legendLabel=\"Plain label\"");
}

}  // namespace
}  // namespace vutest
