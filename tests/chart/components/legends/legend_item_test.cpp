// LEGENDITEM statements through the shared legend-item writer with VUCHART's numbers.
#include "chart/chart_tables.h"
#include "tests/chart/components/component_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

// These tests run parsed LEGENDITEM statements through the shared legend-item writer with the
// chart's own item table and compare the text written, character by character, with the expected
// template statement. The fixture's item() writes the statement at a given index, and owner()
// looks a name up afterwards in the legend_names map of the same graph record. Statements have to
// be prepared before item() can write them. kQuote is the escape that stands in the output for a
// double quote inside quoted text.
const std::string kQuote = "(*ESC*){unicode '0022'x}";

class LegendItemTest : public ComponentTest {
 protected:
  // The lambda is needed because the shared writer takes the graph and an item table besides the
  // statement and stream. n counts from zero in the order the statements were prepared.
  std::string item(int n) {
    return write(n, [&](const StatementNode& statement, host::Stream& stream) {
      return legend_write_legend_item(statement, graph(), stream, chart_legend_item_table());
    });
  }
  // The value atom's text of a legend name, or "-" when the name is not registered.
  std::string owner(const std::string& name) {
    host::Value value;
    bool found = false;
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns a string.
    EXPECT_TRUE(
        graph().legend_names.get(host::Value::atom(host::make_atom(name)), value, found, kArgAtom).ok());
    return found ? std::string(host::atom_text(value.as_atom())) : "-";
  }
};

// The output order is the writer's, not the program's: TYPE precedes NAME even when the statement
// gives name first. NOFILL leaves only Outline in FillDisplay and NOOUTLINE leaves only Fill, but
// with both of them no FillDisplay is written at all.
TEST_F(LegendItemTest, EveryTypeWithItsAttributes) {
  const WrittenStatement cases[] = {
      // clang-format off
      {"legenditem type=marker name='A' / markerattrs=(symbol=circle size=8px color=red)", "LegendItem TYPE=MARKER NAME=\"A\" / Markerattrs=( Color=CXFF0000 Symbol=circle Size=8px);"},
      {"legenditem name='F' type=fill / fillattrs=GraphData2", "LegendItem TYPE=FILL NAME=\"F\" / FillAttrs=GraphData2;"},
      {"legenditem type=fill name='F' / fillattrs=(transparency=0.5)", "LegendItem TYPE=FILL NAME=\"F\" / FillAttrs=( Transparency=0.5);"},
      {"legenditem type=fill name='F' / fillattrs=GraphData1(transparency=0.25 color=blue) nofill", "LegendItem TYPE=FILL NAME=\"F\" / FillAttrs=GraphData1(Color=CX0000FF Transparency=0.25) FillDisplay=( Outline);"},
      {"legenditem type=line name='L' / lineattrs=(pattern=dash thickness=2)", "LegendItem TYPE=LINE NAME=\"L\" / Lineattrs=( Thickness=2 Pattern=20);"},
      {"legenditem type=markerline name='ML' / lineattrs=GraphFit markerattrs=GraphData3 filledoutlinedmarkers", "LegendItem TYPE=MARKERLINE NAME=\"ML\" / Lineattrs=GraphFit Markerattrs=GraphData3 filledOutlinedMarker=true;"},
      {"legenditem type=fill name='O' / outlineattrs=GraphOutlines(color=black thickness=1px pattern=4) nooutline", "LegendItem TYPE=FILL NAME=\"O\" / outlineAttrs=GraphOutlines( Color=CX000000 Thickness=1px Pattern=4) FillDisplay=( Fill);"},
      {"legenditem type=fill name='N' / nofill nooutline", "LegendItem TYPE=FILL NAME=\"N\" /;"},
      {"legenditem type=text name='T' / text='T%1' textattrs=(weight=bold)", "LegendItem TYPE=TEXT NAME=\"T\" / TextAttrs=( Weight=bold ) TEXT=\"T(*ESC*){unicode '0025'x}1\";"},
      {"legenditem type=text name='T' / label='a \"b\" & c' labelattrs=GraphLabelText(family='Arial' size=9pt"
       " style=italic color=green weight=normal) textattrs=GraphValueText",
       "LegendItem TYPE=TEXT NAME=\"T\" / TextAttrs=GraphValueText LabelAttrs=GraphLabelText( Color=CX00FF00"
       " Size=9pt Family=\"Arial\" Weight=normal Style=italic ) LABEL=\"a " +
           kQuote + "b" + kQuote + " (*ESC*){unicode '0026'x} c\";"},
      // clang-format on
  };
  expect_written(cases, [&] { return item(0); });
}

TEST_F(LegendItemTest, TheNameIsRecordedAsGivenAndWrittenEscaped) {
  prepare("legenditem type=line name='a \"b\"'; legenditem type=line name='plain';");
  EXPECT_EQ(item(0), "LegendItem TYPE=LINE NAME=\"a " + kQuote + "b" + kQuote + "\" /;");
  // The key is the raw text with its plain quotes; looking up the escaped form would be a
  // different atom. "<Empty>" is the text of the recorded value, while "-" would mean no entry.
  EXPECT_EQ(owner("a \"b\""), "<Empty>");
  // Without the map the item is written all the same.
  ASSERT_TRUE(graph().legend_names.clear().ok());
  ASSERT_TRUE(graph().legend_names.reset().ok());
  EXPECT_EQ(item(1), "LegendItem TYPE=LINE NAME=\"plain\" /;");
  // result belongs to the latest write, so this shows that the item written without a map still
  // succeeded.
  EXPECT_EQ(result, 0);
}

// An unknown colour is not an error for the statement: the writer puts in CX808080, reports one
// message and still closes the statement with its semicolon.
TEST_F(LegendItemTest, AColourThatCannotBeReadIsWrittenGrey) {
  prepare("legenditem type=marker name='m' / markerattrs=(color=nosuchcolour);");
  EXPECT_EQ(item(0), "LegendItem TYPE=MARKER NAME=\"m\" / Markerattrs=( Color=CX808080);");
  EXPECT_EQ(messages(), std::vector<std::string>{id(msg::chart::color_not_recognized)});
}

}  // namespace
}  // namespace chart_test
