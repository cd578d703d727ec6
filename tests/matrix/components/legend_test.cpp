// DISCRETELEGEND, KEYLEGEND and GRADLEGEND of the panel procedure: the entries from the
// run's legend-name map, the legend's look, and the sidebars of the continuous legends.
#include <string>
#include <vector>

#include "tests/matrix/components/component_fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

// Compares the exact text of the two legend writers with statements parsed by the fixture.
// discrete() covers DISCRETELEGEND and KEYLEGEND, continuous() covers GRADLEGEND. Entries are put
// into state_ beforehand with add_legend_name() and add_color_plot(), and they stay there for the
// later calls of the same test, so the order of the calls matters. The writers choose their
// entries and automatic titles from that state unless the statement gives its own.
class LegendTest : public MatrixComponentTest {
 protected:
  std::string discrete(std::string_view statement) {
    return write(statement, [](const StatementNode& s, GraphState& g, host::Stream& out) {
      return matrix_write_discrete_legend(s, g, out);
    });
  }
  std::string continuous(std::string_view statement) {
    return write(statement, [](const StatementNode& s, GraphState& g, host::Stream& out) {
      return matrix_write_continuous_legends(s, g, out);
    });
  }
};

// These are plain char pointers, so an expectation that joins them has to begin with a
// std::string; a literal and a pointer cannot be added.
const char* const kEscapedQuote = "(*ESC*){unicode '0022'x}";
const char* const kEscapedPercent = "(*ESC*){unicode '0025'x}";

// No plot has recorded an entry and no name is listed. A title alone does not bring a legend
// about, and the empty text is no failure.
TEST_F(LegendTest, NothingToShowWritesNothing) {
  EXPECT_EQ(discrete("discretelegend / title='T';"), "");
  EXPECT_EQ(continuous("gradlegend / title='T';"), "");
  EXPECT_EQ(result_, 0);
}

TEST_F(LegendTest, ListedNamesAreWrittenEvenWithoutEntries) {
  // DOWN also sets the order to columnMajor.
  EXPECT_EQ(discrete("discretelegend 'A' 'B' / down=3;"),
            "DiscreteLegend \"A\" \"B\" / down=3 order=columnMajor;");
  // ACROSS outweighs DOWN even at 0: the zero itself is not written, and down=3 is dropped with
  // it. With across=2 in the next check, only the ACROSS part appears.
  EXPECT_EQ(discrete("keylegend 'A' / across=0 down=3;"), "DiscreteLegend \"A\" /;");
  EXPECT_EQ(discrete("keylegend 'A' / across=2 down=3;"), "DiscreteLegend \"A\" / across=2;");
}

// The second argument is the owner of an entry: "<Empty>" for one that stands alone, or the name
// of another entry. Listing 'FIT' therefore also brings MODELBAND and CLM, which belong to it,
// directly after FIT.
TEST_F(LegendTest, EntriesFollowTheNameTheyBelongTo) {
  add_legend_name("FIT", "<Empty>");
  add_legend_name("MODELBAND", "FIT");
  add_legend_name("SCATTER", "<Empty>");
  add_legend_name("CLM", "FIT");
  EXPECT_EQ(discrete("discretelegend 'SCATTER' 'FIT';"),
            "DiscreteLegend \"SCATTER\" \"FIT\" \"MODELBAND\" \"CLM\" /;");
  // Without listed names all entries appear in the order they were added, so CLM comes after
  // SCATTER and not beside its owner FIT.
  EXPECT_EQ(discrete("discretelegend;"), "DiscreteLegend \"FIT\" \"MODELBAND\" \"SCATTER\" \"CLM\" /;");
}

TEST_F(LegendTest, AGroupedPlotAloneIsTitledByTheGroupVariable) {
  state_.group_var = kShop;
  state_.group_var_label = host::make_atom("Shop \"name\" 50%");
  add_legend_name("SCATTER", "<Group>");
  // The automatic title is the label of the group variable. It needs a single entry owned by
  // "<Group>", no listed names and no TITLE option; its quotes and percent sign are escaped like
  // those of a given title.
  EXPECT_EQ(discrete("discretelegend;"), std::string("DiscreteLegend \"SCATTER\" / Title=\"Shop ") +
                                             kEscapedQuote + "name" + kEscapedQuote + " 50" +
                                             kEscapedPercent + "\";");
  EXPECT_EQ(discrete("discretelegend / title='Given';"), "DiscreteLegend \"SCATTER\" / Title=\"Given\";");
  // Listed names, or a second entry, take the automatic title away.
  EXPECT_EQ(discrete("discretelegend 'SCATTER';"), "DiscreteLegend \"SCATTER\" /;");
  // SCATTER is still a grouped entry, but with LINE beside it the group label no longer describes
  // the whole legend.
  add_legend_name("LINE", "<Empty>");
  EXPECT_EQ(discrete("discretelegend;"), "DiscreteLegend \"SCATTER\" \"LINE\" /;");
}

TEST_F(LegendTest, DiscreteLegendLook) {
  add_legend_name("A", "<Empty>");
  EXPECT_EQ(discrete("discretelegend / fillaspect=golden;"),
            "DiscreteLegend \"A\" / itemsize=( fillAspectRatio=golden);");
  // A ratio that is not positive is reported and left out, but the itemsize group has already been
  // called for and stays as an empty pair of parentheses.
  EXPECT_EQ(discrete("discretelegend / fillaspect=-1;"), "DiscreteLegend \"A\" / itemsize=();");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::fill_aspect_not_positive)});
  // The four size options share one itemsize group in a fixed order, with SCALE written as
  // heightScale.
  EXPECT_EQ(discrete("discretelegend / linelength=20px fillheight=2cm scale=1.5 fillaspect=0.5;"),
            "DiscreteLegend \"A\" / itemsize=( linelength=20px fillHeight=2cm heightScale=1.5 "
            "fillAspectRatio=0.5);");
  // The sides come out in the writer's order, left before top, and a side without a unit stays
  // without one.
  EXPECT_EQ(discrete("discretelegend / outerpad=(top=2 left=5px);"),
            "DiscreteLegend \"A\" / outerpad=( left=5px top=2);");
  // A single padding value outweighs a list of sides, even when the list comes later in the
  // statement.
  EXPECT_EQ(discrete("discretelegend / outerpad=3mm outerpad=(top=2);"),
            "DiscreteLegend \"A\" / outerpad=3mm;");
  EXPECT_EQ(discrete("discretelegend / border noborder;"), "DiscreteLegend \"A\" / Border=true;");
  EXPECT_EQ(discrete("discretelegend / noborder;"), "DiscreteLegend \"A\" / Border=false;");
  EXPECT_EQ(discrete("discretelegend / titleattrs=(weight=bold);"),
            "DiscreteLegend \"A\" / TitleAttrs=( Weight=bold);");
  // POSITION leaves no trace in this text. The value attributes are written as colour, size,
  // family and style, whatever their order in the statement.
  EXPECT_EQ(discrete("keylegend 'A' / position=left type=markersymbol title='T' titleattrs=GraphLabelText"
                     " valueattrs=(color=red size=8pt family='Arial' style=italic) exclude=('x' 'y')"
                     " sortorder=reverseauto autoitemsize autooutline;"),
            "DiscreteLegend \"A\" / type=markersymbol Title=\"T\" TitleAttrs=GraphLabelText"
            " ValueAttrs=( Color=CXFF0000 Size=8pt Family=\"Arial\" Style=italic) Exclude=( \"x\" \"y\")"
            " sortorder=reverseauto AutoItemSize=true fillItemOutline=auto;");
}

TEST_F(LegendTest, UserTextsInQuotesAreEscaped) {
  // Titles as the legend writers escape them; names and excluded labels the same way, so
  // that no text can end the quoted string (they match the plots' names, written alike).
  EXPECT_EQ(discrete("discretelegend 'a\"b' / title='100%' exclude=('c\"d');"),
            std::string("DiscreteLegend \"a") + kEscapedQuote + "b\" / Title=\"100" + kEscapedPercent +
                "\" Exclude=( \"c" + kEscapedQuote + "d\");");
  // No coloured plot has this name, yet the listed name gets a legend, with the same escapes as in
  // the discrete one.
  EXPECT_EQ(continuous("gradlegend 'p\"1' / title='50%';"),
            std::string(" Sidebar / align=right;ContinuousLegend \"p") + kEscapedQuote + "1\" / Title=\"50" +
                kEscapedPercent + "\"; EndSideBar;");
}

// Every legend has a sidebar of its own. At the top or bottom it lies horizontally and gets 5px of
// padding on the opposite side (position=top gives bottom=5px); at the left or right it gets
// neither.
TEST_F(LegendTest, OneContinuousLegendPerColouredPlotOnTheStatementsSide) {
  add_color_plot("P1", "Sales");
  // An empty title means that no title option is written, as the expectation for P2 shows.
  add_color_plot("P2", "");
  add_color_plot("P3", "Cost");
  EXPECT_EQ(
      continuous("gradlegend / position=top;"),
      " Sidebar / align=top;ContinuousLegend \"P1\" / orient=horizontal title=\"Sales\""
      " outerpad=(bottom=5px); EndSideBar;"
      " Sidebar / align=top;ContinuousLegend \"P2\" / orient=horizontal outerpad=(bottom=5px); EndSideBar;"
      " Sidebar / align=top;ContinuousLegend \"P3\" / orient=horizontal title=\"Cost\""
      " outerpad=(bottom=5px); EndSideBar;");
  // A listed name narrows the output to that plot, and NOTITLE takes away the automatic title
  // "Cost".
  EXPECT_EQ(continuous("gradlegend 'P3' / position=left notitle;"),
            " Sidebar / align=left;ContinuousLegend \"P3\" /; EndSideBar;");
  // NOTITLE concerns the automatic title only: a given one is still written. Without a position
  // the sidebar goes to the right.
  EXPECT_EQ(continuous("gradlegend 'P3' / notitle title='Given' integer;"),
            " Sidebar / align=right;ContinuousLegend \"P3\" / Title=\"Given\" Integer=true; EndSideBar;");
  // A name that is no coloured plot: a legend all the same, without a title.
  EXPECT_EQ(continuous("gradlegend 'Other' / position=bottom;"),
            " Sidebar / align=bottom;ContinuousLegend \"Other\" / orient=horizontal outerpad=(top=5px);"
            " EndSideBar;");
  // A given OUTERPAD replaces the default 5px instead of being added to it.
  EXPECT_EQ(continuous("gradlegend 'P1' / position=bottom outerpad=2mm border;"),
            " Sidebar / align=bottom;ContinuousLegend \"P1\" / orient=horizontal title=\"Sales\" outerpad=2mm"
            " Border=true; EndSideBar;");
  // A value for EXTRACTSCALE writes two options, the switch and its type. Without a value, as in
  // the next check, the switch stands alone.
  EXPECT_EQ(continuous("gradlegend 'P1' / extractscale=scientific titleattrs=(size=9pt) noborder;"),
            " Sidebar / align=right;ContinuousLegend \"P1\" / title=\"Sales\" TitleAttrs=( Size=9pt)"
            " extractscale=true extractscaletype=scientific Border=false; EndSideBar;");
  EXPECT_EQ(continuous("gradlegend 'P1' / extractscale outerpad=(right=1);"),
            " Sidebar / align=right;ContinuousLegend \"P1\" / title=\"Sales\" extractscale=true outerpad=( "
            "right=1);"
            " EndSideBar;");
}

}  // namespace
}  // namespace vutest
