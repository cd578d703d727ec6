// DISCRETELEGEND and KEYLEGEND statements written over a run record whose legend names the
// test sets up as the plot and component writers would.
#include "chart/component_writers.h"
#include "tests/chart/components/component_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;

// Pins the exact template text that chart_write_discrete_legend gives for KEYLEGEND and
// DISCRETELEGEND statements, which share one writer. A test parses statements with prepare, fills
// the run record through add_legend_name and the group fields of graph(), and then reads one
// statement's text with legend(n). The record can change between two calls, so the same statement
// is often written again to show what a new entry or label alters. The table tests prepare a new
// statement for each case.
const std::string kQuote = "(*ESC*){unicode '0022'x}";
const std::string kAmpersand = "(*ESC*){unicode '0026'x}";
// Expected for an inside legend that has no position. The leading blank lets it be appended
// directly after the location.
const std::string kAutoAlign = " autoAlign=(TopLeft TopRight BottomRight BottomLeft Bottom Top Right Left)";

class DiscreteLegendTest : public ComponentTest {
 protected:
  // Writes body statement `n` as legend `ordinal` of `count`.
  std::string legend(int n, int32_t count = 1, int32_t ordinal = 0) {
    return write(n, [&](const StatementNode& statement, host::Stream& stream) {
      return chart_write_discrete_legend(statement, graph(), stream, count, ordinal);
    });
  }
};

// A location or title alone does not bring a legend about. The empty text is no failure, so the
// result stays 0.
TEST_F(DiscreteLegendTest, NothingWithoutEntriesOrNames) {
  prepare("keylegend; discretelegend / location=inside title='T';");
  EXPECT_EQ(legend(0), "");
  EXPECT_EQ(legend(1), "");
  EXPECT_EQ(result, 0);
}

// The second argument of add_legend_name is the owner of the entry. Entries owned by 'fit' follow
// it directly, before 'new', and names are written even when nothing is registered under them.
TEST_F(DiscreteLegendTest, GivenNamesAreWrittenWithTheEntriesTheyOwn) {
  prepare("keylegend 'fit' 'new'; discretelegend;");
  EXPECT_EQ(legend(0), "DiscreteLegend \"fit\" \"new\" / Location=Outside;");
  add_legend_name("sc", "<Empty>");
  add_legend_name("fitA", "fit");
  add_legend_name("g", "<Group>");
  add_legend_name("fitB", "fit");
  EXPECT_EQ(legend(0), "DiscreteLegend \"fit\" \"fitA\" \"fitB\" \"new\" / Location=Outside;");
  // Without names: every entry, in the order the map yields them.
  EXPECT_EQ(legend(1), "DiscreteLegend \"sc\" \"fitA\" \"g\" \"fitB\" / Location=Outside;");
}

// The owner is registered as the raw x&y and still matches the name in the statement, so names are
// compared unescaped and escaped only on output. The names in Exclude= are escaped likewise.
TEST_F(DiscreteLegendTest, NamesAreWrittenEscapedAsEveryWriterOfEntryNamesWritesThem) {
  prepare("keylegend 'a\"b' 'x&y' / exclude=('a\"b' 'q%r');");
  add_legend_name("own \"%\"", "x&y");
  EXPECT_EQ(legend(0), "DiscreteLegend \"a" + kQuote + "b\" \"x" + kAmpersand + "y\" \"own " + kQuote +
                           "(*ESC*){unicode '0025'x}" + kQuote + "\" / Location=Outside Exclude=( \"a" +
                           kQuote + "b\" \"q(*ESC*){unicode '0025'x}r\");");
}

// The default title needs four things at once: a statement without names, a nonzero group_var, a
// label, and a single entry. Each step below takes one of them away.
TEST_F(DiscreteLegendTest, OneGroupedEntryTakesTheGroupLabelAsTitle) {
  prepare("discretelegend; keylegend 'SERIES'; keylegend / title='Own';");
  add_legend_name("SERIES", "<Group>");
  graph().group_var = 3;
  EXPECT_EQ(legend(0), "DiscreteLegend \"SERIES\" / Location=Outside;");  // no label
  // The label holds an ampersand and quotes to show that a default title is escaped like a given
  // one.
  graph().group_var_label = host::make_atom("Kind & \"class\"");
  EXPECT_EQ(legend(0), "DiscreteLegend \"SERIES\" / Location=Outside Title=\"Kind " + kAmpersand + " " +
                           kQuote + "class" + kQuote + "\";");
  // Naming the entry drops the default title, although it is the same grouped entry.
  EXPECT_EQ(legend(1), "DiscreteLegend \"SERIES\" / Location=Outside;");
  EXPECT_EQ(legend(2), "DiscreteLegend \"SERIES\" / Location=Outside Title=\"Own\";");
  // An ungrouped run, or a second entry, gives no default title.
  graph().group_var = 0;
  EXPECT_EQ(legend(0), "DiscreteLegend \"SERIES\" / Location=Outside;");
  graph().group_var = 3;
  add_legend_name("band", "<Empty>");
  EXPECT_EQ(legend(0), "DiscreteLegend \"SERIES\" \"band\" / Location=Outside;");
}

TEST_F(DiscreteLegendTest, OneLegendOutsideOrInside) {
  prepare("keylegend 'a'; keylegend 'a' / location=inside; keylegend 'a' / location=outside;");
  EXPECT_EQ(legend(0), "DiscreteLegend \"a\" / Location=Outside;");
  EXPECT_EQ(legend(1), "DiscreteLegend \"a\" / Location=Inside" + kAutoAlign + ";");
  EXPECT_EQ(legend(2), "DiscreteLegend \"a\" / Location=Outside;");
}

// Ordinals 0 to 3 go to the bottom, right, left and top, unless the statement puts the legend
// inside.
TEST_F(DiscreteLegendTest, SeveralLegendsArePlacedByOrdinal) {
  prepare(
      "keylegend 'a'; keylegend 'b' / across=2; keylegend 'c'; keylegend 'd' / location=inside;"
      " keylegend 'e'; keylegend 'f'; keylegend 'g' / down=2;");
  EXPECT_EQ(legend(0, 4, 0), "DiscreteLegend \"a\" / Location=Outside valign=bottom;");
  EXPECT_EQ(legend(1, 4, 1), "DiscreteLegend \"b\" / Location=Outside across=2 halign=right;");
  // A legend at the left or right gets across=1 when the statement gives neither across nor down,
  // so that its entries stack in one column.
  EXPECT_EQ(legend(2, 4, 2), "DiscreteLegend \"c\" / Location=Outside halign=left across=1;");
  EXPECT_EQ(legend(3, 4, 3), "DiscreteLegend \"d\" / Location=Inside" + kAutoAlign + ";");
  EXPECT_EQ(legend(4, 6, 3), "DiscreteLegend \"e\" / Location=Outside valign=top;");
  // The four sides are used up by ordinals 0 to 3, so the fifth legend gets no alignment.
  EXPECT_EQ(legend(5, 6, 4), "DiscreteLegend \"f\" / Location=Outside;");
  // The given down=2 keeps the right-hand legend from getting across=1 and brings
  // order=columnMajor with it.
  EXPECT_EQ(legend(6, 6, 1),
            "DiscreteLegend \"g\" / Location=Outside down=2 order=columnMajor halign=right;");
}

// If both across and down are given, across decides, even when it is zero: across=0 down=2 writes
// neither. A zero is not written, but it still counts as given, so position=right down=0 gets no
// across=1.
TEST_F(DiscreteLegendTest, PositionsColumnsAndRows) {
  struct Case {
    std::string options;
    std::string expected;
  };
  const Case cases[] = {
      {"position=top", " valign=top"},
      {"position=ne", " halign=right valign=top"},
      {"position=right", " halign=right across=1"},
      {"position=bottomright", " halign=right valign=bottom"},
      {"position=south", " valign=bottom"},
      {"position=bottomleft", " halign=left valign=bottom"},
      {"position=left", " halign=left across=1"},
      {"position=topleft", " halign=left valign=top"},
      {"position=right down=0", " halign=right"},
      {"position=left across=3", " across=3 halign=left"},
      {"position=top location=inside", " valign=top"},
      {"down=3", " down=3 order=columnMajor"},
      {"across=0 down=2", ""},
      {"across=2 down=2", " across=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    prepare("keylegend 'a' / " + c.options + ";");
    // The expected location is read from the option text, so a new case must not contain the word
    // inside for another reason.
    const std::string location = c.options.find("inside") != std::string::npos ? "Inside" : "Outside";
    EXPECT_EQ(legend(0), "DiscreteLegend \"a\" / Location=" + location + c.expected + ";");
  }
}

// Keywords are translated on the way: descending becomes descendingFormatted, red becomes
// CXFF0000, and autooutline becomes fillItemOutline=auto, while reverseauto passes unchanged. The
// quote in the font family is escaped so that it does not end the string.
TEST_F(DiscreteLegendTest, OptionGroupsInTheirOrder) {
  prepare(
      "keylegend 'a' / noopaque autooutline title='Sales & \"Cost\"' sortorder=descending type=markersymbol"
      " valueattrs=(family='Ar\"ial' style=italic size=8 weight=normal)"
      " titleattrs=GraphTitleText(color=red size=10pt weight=bold) noborder autoitemsize;"
      " keylegend 'a' / border opaque sortorder=ascending type=fill titleattrs=GraphLabelText"
      " valueattrs=(color=blue size=2mm);"
      " keylegend 'a' / sortorder=reverseauto type=linepattern;");
  EXPECT_EQ(legend(0),
            "DiscreteLegend \"a\" / Location=Outside type=markersymbol Title=\"Sales " + kAmpersand + " " +
                kQuote + "Cost" + kQuote +
                "\" TitleAttrs=GraphTitleText( Color=CXFF0000 Size=10pt Weight=bold)"
                " ValueAttrs=( Size=8 Family=\"Ar" +
                kQuote +
                "ial\" Weight=normal Style=italic) sortorder=descendingFormatted Border=false Opaque=false"
                " AutoItemSize=true fillItemOutline=auto;");
  EXPECT_EQ(legend(1),
            "DiscreteLegend \"a\" / Location=Outside type=fill TitleAttrs=GraphLabelText ValueAttrs=( "
            "Color=CX0000FF"
            " Size=2mm) sortorder=ascendingFormatted Border=true Opaque=true;");
  EXPECT_EQ(legend(2), "DiscreteLegend \"a\" / Location=Outside type=linepattern sortorder=reverseauto;");
}

// An aspect of zero or less is dropped with a message while the other sizes are kept:
// fillaspect=-2 scale=0.5 leaves only heightScale=0.5. When nothing remains, an empty itemsize=()
// is still written.
TEST_F(DiscreteLegendTest, ItemSizes) {
  struct Case {
    std::string options;
    std::string expected;
    Messages messages;
  };
  const Case cases[] = {
      // clang-format off
      {"fillaspect=golden", " itemsize=( fillAspectRatio=golden)", {}},
      {"fillaspect=0", " itemsize=()", {id(msg::chart::fill_aspect_not_positive)}},
      {"fillaspect=-2 scale=0.5", " itemsize=( heightScale=0.5)", {id(msg::chart::fill_aspect_not_positive)}},
      {"fillaspect=1.5", " itemsize=( fillAspectRatio=1.5)", {}},
      {"linelength=20px fillheight=2cm scale=1.5 fillaspect=golden", " itemsize=( linelength=20px fillHeight=2cm heightScale=1.5 fillAspectRatio=golden)", {}},
      {"linelength=30", " itemsize=( linelength=30)", {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    prepare("keylegend 'a' / " + c.options + ";");
    EXPECT_EQ(legend(0), "DiscreteLegend \"a\" / Location=Outside" + c.expected + ";");
    // Each case expects its own messages only, so one raised by an earlier pass of the loop must
    // not linger.
    EXPECT_EQ(messages(), c.messages);
  }
}

// Sides are written in a fixed order, right before bottom even when given the other way round. A
// single pad for all sides wins over a list of sides, although the list comes later in the
// statement. Units are kept as given, and a bare number stays bare.
TEST_F(DiscreteLegendTest, OuterPads) {
  struct Case {
    std::string options;
    std::string expected;
  };
  const Case cases[] = {
      {"outerpad=(left=5 top=2pt)", " outerpad=( left=5 top=2pt)"},
      {"outerpad=(bottom=1in right=3%)", " outerpad=( right=3% bottom=1in)"},
      {"outerpad=4mm", " outerpad=4mm"},
      {"outerpad=4mm outerpad=(left=1)", " outerpad=4mm"},
      {"outerpad=7", " outerpad=7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    prepare("keylegend 'a' / " + c.options + ";");
    EXPECT_EQ(legend(0), "DiscreteLegend \"a\" / Location=Outside" + c.expected + ";");
  }
}

}  // namespace
}  // namespace chart_test
