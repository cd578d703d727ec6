// INSET of the panel procedure: the inset options of the panel layout and the registration
// of its variables.
#include <string>
#include <vector>

#include "matrix_options.h"
#include "tests/matrix/components/component_fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;

// Checks the text that matrix_write_inset produces for an inset statement, and what it leaves in
// the run's state. Each statement goes through the fixture's write(), which returns the written
// text; the tests then look at result_, the message ids and the variable lists in state_. Whole
// strings are compared, so order and spacing of the options count. A statement without a position
// is expected to carry the list below, which is why it is kept in one place.
const std::string kAutoAlign = " autoAlign=(TopRight TopLeft BottomRight BottomLeft Bottom Top Right Left)";

class InsetTest : public MatrixComponentTest {
 protected:
  // The marks go on to write() as they are. With none the variables appear as plain names; with
  // opt::mark::name_literals they appear as 'Region'n.
  std::string inset(std::string_view statement, std::initializer_list<int> marks = {}) {
    return write(
        statement,
        [](const StatementNode& s, GraphState& g, host::Stream& out) {
          return matrix_write_inset(s, g, out);
        },
        marks);
  }
};

TEST_F(InsetTest, OneVariableWithoutOptions) {
  // Made empty before the call, so the entry expected below can only come from the writer.
  ASSERT_TRUE(host::List::create(state_.inset_vars).ok());
  EXPECT_EQ(inset("inset Region;"), " inset=(Region ) insetOpts=( dataScheme=matched" + kAutoAlign + ")");
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(entries(state_.inset_vars), std::vector<int32_t>{kRegion});
  EXPECT_EQ(entries(state_.registered_vars), std::vector<int32_t>{kRegion});
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(InsetTest, PlacementAndLook) {
  struct Case {
    const char* statement;
    std::string written;
  };
  // A position replaces the autoAlign list by a halign and valign pair: sw gives left and bottom,
  // while top and e name one side and get center for the other. BORDER outweighs NOBORDER even
  // when NOBORDER comes last.
  const Case cases[] = {
      // clang-format off
      {"inset Sales Cost / position=sw;", " inset=(Sales Cost ) insetOpts=( dataScheme=matched halign=left valign=bottom)"},
      {"inset Sales / position=top;", " inset=(Sales ) insetOpts=( dataScheme=matched halign=center valign=top)"},
      {"inset Sales / position=e;", " inset=(Sales ) insetOpts=( dataScheme=matched halign=right valign=center)"},
      // A background colour makes the inset opaque.
      {"inset Sales / backcolor=red;", " inset=(Sales ) insetOpts=( dataScheme=matched" + kAutoAlign +
                                           " BackgroundColor=CXFF0000 opaque=true)"},
      {"inset Sales / position=nw title='Shops' separator=':' titleattrs=(weight=bold) textattrs=GraphValueText(size=7pt) opaque nolabel noborder;", " inset=(Sales ) insetOpts=( dataScheme=matched halign=left valign=top Title=\"Shops\" separator=\":\" TitleAttrs=( Weight=bold) TextAttrs=GraphValueText( Size=7pt) opaque=true contentDisplay=VALUE Border=false)"},
      {"inset Sales / border noborder;", " inset=(Sales ) insetOpts=( dataScheme=matched" + kAutoAlign + " Border=true)"},
      // Title and separator are user text inside quotes: escaped.
      {"inset Sales / title='50% \"off\"' separator='\"';",
       " inset=(Sales ) insetOpts=( dataScheme=matched" + kAutoAlign +
           " Title=\"50(*ESC*){unicode '0025'x} (*ESC*){unicode '0022'x}off(*ESC*){unicode '0022'x}\""
           " separator=\"(*ESC*){unicode '0022'x}\")"},
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(inset(c.statement), c.written) << c.statement;
}

TEST_F(InsetTest, BackgroundColourSetsTheOpaqueMarkOfTheStatementCopy) {
  // OPAQUE is not in the statement, so the mark checked next follows from the background colour
  // alone. The returned text is of no interest here.
  inset("inset Sales / backcolor=blue;");
  EXPECT_TRUE(state_.flag(opt::inset::flag::opaque));
}

TEST_F(InsetTest, NamesAsNameLiterals) {
  EXPECT_EQ(inset("inset Region A_response_name_of_thirty_chrs;", {opt::mark::name_literals}),
            " inset=('Region'n 'A_response_name_of_thirty_chrs'n ) insetOpts=( dataScheme=matched" +
                kAutoAlign + ")");
}

// Region starts as a key variable and Sales as a registered one. Of the three inset variables,
// only Cost is therefore new to registered_vars.
TEST_F(InsetTest, KeyVariablesAndVariablesOfPlotsAreRegisteredOnce) {
  ASSERT_TRUE(host::List::create(state_.inset_vars).ok());
  ASSERT_TRUE(host::List::create(state_.key_vars).ok());
  ASSERT_TRUE(state_.key_vars.add(host::Value::int32(kRegion)).ok());
  ASSERT_TRUE(host::List::create(state_.registered_vars).ok());
  ASSERT_TRUE(state_.registered_vars.add(host::Value::int32(kSales)).ok());  // a plot's role
  inset("inset Region Sales Cost;");
  // The inset's own list takes all three in statement order, whatever the other lists already
  // hold.
  EXPECT_EQ(entries(state_.inset_vars), (std::vector<int32_t>{kRegion, kSales, kCost}));
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kSales, kCost}));
}

TEST_F(InsetTest, NoVariableIsReported) {
  const StatementNode* statement = parse("inset Region;");
  ASSERT_NE(statement, nullptr);
  // Marking the slot absent is enough to make the writer see no variables, although the parsed
  // name is still in the node.
  const_cast<StatementNode*>(statement)->options[opt::inset::slot::variables].kind = SlotAbsent;
  // The changed node is passed directly, because inset() takes statement text and would lose the
  // change.
  EXPECT_EQ(write(*statement, [](const StatementNode& s, GraphState& g,
                                 host::Stream& out) { return matrix_write_inset(s, g, out); }),
            "");
  // A missing variable gives a message and no text, but the result stays 0, so it does not count
  // as a failure.
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::inset_names_no_variable)});
}

}  // namespace
}  // namespace vutest
