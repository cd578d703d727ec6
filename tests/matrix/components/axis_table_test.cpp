// COLAXISTABLE and ROWAXISTABLE of the panel procedure: the inner margin, one "AxisTable"
// per value variable in plain and in summarized runs, the attribute-map groups, and a table
// left out whole when one of its roles fails.
#include <string>
#include <vector>

#include "host/statement.h"
#include "matrix_options.h"
#include "tests/matrix/components/component_fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
using Messages = std::vector<std::string>;

// Codes compared with the entries of summary_stats. STAT=MEAN records 12 for a numeric variable
// and STAT=PCT records 14. The category variable records 13 when it is counted and 14 under
// STAT=PCT.
constexpr int32_t kSum = 11, kMean = 12, kFrequency = 13, kPercent = 14;
// The kind expected in summary_kinds, both for the column that counts categories and for a numeric
// series.
constexpr int32_t kOtherSeries = 4;

// Runs the axis table writer against one run record per test. state_ and the message list carry
// over from one table() call to the next inside a test, so the order of calls matters: series
// numbers go on counting, attribute-map references are remembered, and message checks see the
// messages of earlier calls too.
class AxisTableTest : public MatrixComponentTest {
 protected:
  // These names are what a plain table falls back to when it has no X= or Y= of its own. A test
  // may clear or replace them freely, because googletest builds a new fixture for each test.
  AxisTableTest() {
    // The primary plot: Cost on the column axis, Sales on the row axis.
    state_.primary_x_name = host::make_atom("Cost");
    state_.primary_y_name = host::make_atom("Sales");
  }
  // Returns the text of one table, while the writer's status code goes to result_. An empty string
  // alone does not tell a skipped table from a failed one: the first has result 0, the second a
  // status code.
  std::string table(std::string_view statement, bool summarized = false, bool horizontal = false,
                    std::initializer_list<int> marks = {}) {
    return write(
        statement,
        [summarized, horizontal](const StatementNode& s, GraphState& g, host::Stream& out) {
          return matrix_write_axis_tables(s, g, out, summarized ? 1 : 0, horizontal ? 1 : 0);
        },
        marks);
  }
  // Takes a node that is already parsed, so a test can change its option slots between parse() and
  // the write. The table is written as plain and not horizontal.
  std::string table(const StatementNode& statement) {
    return write(statement, [](const StatementNode& s, GraphState& g, host::Stream& out) {
      return matrix_write_axis_tables(s, g, out, 0, 0);
    });
  }
  // parse() hands out a pointer to const. The cast gives the slot inside that same node, not a
  // copy, so a change made through it is seen by the next table(*statement).
  static OptionSlot& slot_of(const StatementNode* statement, int32_t number) {
    return const_cast<StatementNode*>(statement)->options[number];
  }
};

// The inner margin around the statements of one table.
std::string margin(const std::string& head, const std::string& statements) {
  // The head holds the align value and any margin options after it. Each expected statement starts
  // with its own space, so two spaces follow the first semicolon. An empty list of statements
  // gives ";  EndInnerMargin;", also with two spaces.
  return "InnerMargin / align=" + head + "; " + statements + " EndInnerMargin;";
}

// The written member is the whole text in some tests and just a fragment or the tail in others,
// depending on how the loop compares it.
struct Case {
  const char* statement;
  std::string written;
};

// Compares whole texts, spacing included. Two value variables share one margin, and X= or Y= on
// the statement replaces the primary plot's variable. TITLE= adds HeaderLabel and also turns the
// default Display=(Label) into the list of header, label and values.
TEST_F(AxisTableTest, ColumnAndRowTablesOfAPlainGraph) {
  const Case cases[] = {
      {"colaxistable Sales Weight;",
       margin("bottom opaque=true",
              " AxisTable Value=Sales X=Cost / labelPosition=min Display=(Label);"
              " AxisTable Value=Weight X=Cost / labelPosition=min Display=(Label);")},
      // The labels of a row table also stand at the near end of its axis.
      {"rowaxistable Weight;",
       margin("right opaque=true", " AxisTable Value=Weight Y=Sales / labelPosition=min Display=(Label);")},
      {"colaxistable Region / x=Weight;",
       margin("bottom opaque=true", " AxisTable Value=Region X=Weight / labelPosition=min Display=(Label);")},
      {"rowaxistable Region / y=Cost position=left separator;",
       margin("left opaque=true Separator=true",
              " AxisTable Value=Region Y=Cost / labelPosition=min Display=(Label);")},
      {"colaxistable Sales / position=top;",
       margin("top opaque=true", " AxisTable Value=Sales X=Cost / labelPosition=min Display=(Label);")},
      {"colaxistable Sales / title='Totals';",
       margin("bottom opaque=true",
              " AxisTable Value=Sales X=Cost / HeaderLabel=\"Totals\" labelPosition=min"
              " Display=( Header Label Values);")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table(c.statement), c.written) << c.statement;
    EXPECT_EQ(result_, 0) << c.statement;
  }
  // Messages pile up over the calls, so one check after the loop covers every case.
  EXPECT_TRUE(message_ids().empty());
  // A plain table adds nothing to the summary lists.
  EXPECT_FALSE(state_.summary_responses);
  EXPECT_FALSE(state_.axis_table_vars);
}

// NOLABEL wins when LABEL is given too. A title adds Header to the list, and LABEL= with a text
// both shows the label and adds the Label option at the end. The spacing is part of the
// expectation: values alone give "(Values)", while a list that starts with Header or Label has a
// space after the parenthesis.
TEST_F(AxisTableTest, DisplayFollowsTitleAndLabelFlags) {
  const Case cases[] = {
      {"colaxistable Sales / nolabel;", " Display=(Values);"},
      {"colaxistable Sales / nolabel title='T';", " Display=( Header Values);"},
      {"colaxistable Sales / label;", " Display=( Label Values);"},
      {"colaxistable Sales / label nolabel;", " Display=(Values);"},
      {"colaxistable Sales / label='Net';", " Display=( Label Values) Label=\"Net\";"},
  };
  for (const Case& c : cases) {
    const std::string text = table(c.statement);
    // Display and Label come last in a statement, so comparing the end of the text is enough and
    // the options before them do not matter here.
    const std::string tail = c.written + " EndInnerMargin;";
    // Guards the subtraction below: with a text shorter than the tail the unsigned difference
    // would wrap around and substr would throw.
    ASSERT_GE(text.size(), tail.size()) << c.statement;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << c.statement << "\n" << text;
  }
}

// Left and bottom stand for the min end, right and top for the max end, and no LABELPOS= acts like
// left or bottom. A reversed axis swaps the two, so labelpos=right gives max on a normal column
// axis and min on a reversed one.
TEST_F(AxisTableTest, LabelPositionFollowsTheAxisDirection) {
  struct Position {
    const char* statement;
    bool reversed;
    const char* word;
  };
  const Position cases[] = {
      {"colaxistable Sales;", false, "min"},
      {"colaxistable Sales;", true, "max"},
      {"colaxistable Sales / labelpos=left;", false, "min"},
      {"colaxistable Sales / labelpos=left;", true, "max"},
      {"colaxistable Sales / labelpos=right;", false, "max"},
      {"colaxistable Sales / labelpos=right;", true, "min"},
      {"rowaxistable Sales;", false, "min"},
      {"rowaxistable Sales;", true, "max"},
      {"rowaxistable Sales / labelpos=bottom;", false, "min"},
      {"rowaxistable Sales / labelpos=top;", false, "max"},
      {"rowaxistable Sales / labelpos=top;", true, "min"},
  };
  for (const Position& c : cases) {
    const bool column = std::string_view(c.statement).starts_with("col");
    // Both flags are set anew for each case, so a reversed axis does not leak into the next one.
    // Just the flag of the axis that the table runs along is raised.
    state_.reverse_x = column && c.reversed ? 1 : 0;
    state_.reverse_y = !column && c.reversed ? 1 : 0;
    const std::string text = table(c.statement);
    EXPECT_NE(text.find(std::string(" labelPosition=") + c.word + " "), std::string::npos)
        << c.statement << (c.reversed ? " reversed: " : ": ") << text;
  }
}

// Colour bands drop opaque=true from the margin, and each axis decides for its own tables: the X
// bands affect column tables and the Y bands affect row tables.
TEST_F(AxisTableTest, ColourBandsOfTheAxisAlongTheMarginMakeItTransparent) {
  state_.color_bands_x = 1;
  // The length is that of the expected prefix: 20 characters up to "align=", 6 for "bottom" and 2
  // for "; ". The semicolon right after the position shows that opaque=true is missing.
  EXPECT_EQ(table("colaxistable Sales;").substr(0, 28), "InnerMargin / align=bottom; ");
  EXPECT_EQ(table("colaxistable Sales / position=top;").substr(0, 25), "InnerMargin / align=top; ");
  // The X bands alone are on at this point, so a row table keeps its opaque margin.
  EXPECT_EQ(table("rowaxistable Sales;").substr(0, 38), "InnerMargin / align=right opaque=true;");
  state_.color_bands_y = 1;
  EXPECT_EQ(table("rowaxistable Sales / position=left;").substr(0, 26), "InnerMargin / align=left; ");
}

// The written order is fixed and does not follow the statement: LABEL= comes first in the input
// and last in the output. The test also pins the conversions: red becomes CXFF0000, an attribute
// list is written in parentheses, and a style element such as GraphLabelText stands without them.
TEST_F(AxisTableTest, OptionsInTheirOrder) {
  EXPECT_EQ(
      table("rowaxistable Sales / label='Lab' pad=(left=2px right=3px) name='t1' titlejustify=center"
            " titlehalign=right labeljustify=left labelhalign=center valuejustify=right valuehalign=left"
            " valueattrs=(color=red size=6pt) labelattrs=GraphLabelText titleattrs=(weight=bold) stat=mean"
            " classorder=data class=Region labelpos=bottom title='Tot' droponmissing nomissingclass"
            " nomissingchar classdisplay=stack;"),
      margin(
          "right opaque=true",
          " AxisTable Value=Sales Y=Sales / classdisplay=stack showMissing=false includeMissingClass=false"
          " droponmissing=true HeaderLabel=\"Tot\" labelPosition=min Class=Region classorder=data stat=mean"
          " HeaderLabelAttrs=( Weight=bold ) LabelAttrs=GraphLabelText ValueAttrs=( Color=CXFF0000 Size=6pt )"
          " ValueHalign=Left ValueJustify=Right LabelHalign=Center LabelJustify=Left TitleHalign=Right"
          " TitleJustify=Center NAME=\"t1\" pad=( left=2px right=3px) Display=( Header Label Values)"
          " Label=\"Lab\";"));
  EXPECT_EQ(result_, 0);
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(AxisTableTest, StatisticsOfAPlainTable) {
  const Case cases[] = {
      {"colaxistable Sales / stat=sum;", " stat=sum"},
      {"colaxistable Sales / stat=mean;", " stat=mean"},
      {"colaxistable Sales / classorder=reversedata;", " classorder=reversedata"},
      {"colaxistable Sales / classdisplay=cluster;", " classdisplay=cluster"},
      {"colaxistable Sales / pad=4px;", " pad=4px"},
      {"colaxistable Sales / pad=(top=1pt bottom=2pt);", " pad=( top=1pt bottom=2pt)"},
  };
  // Looks for the fragment anywhere in the text, since the place of each option is checked by the
  // test of the order.
  for (const Case& c : cases) EXPECT_NE(table(c.statement).find(c.written), std::string::npos) << c.statement;
  EXPECT_TRUE(message_ids().empty());

  // A plain table shows sums and means only; a character column takes no statistic.
  EXPECT_NE(table("colaxistable Sales / stat=median;").find(" stat=sum"), std::string::npos);
  // The unsupported statistic falls back to sum with a message, and the table is still written.
  EXPECT_EQ(message_ids(), Messages{id(msg::chart::axis_table_sum_or_mean)});
  EXPECT_EQ(table("colaxistable Region / stat=median;").find(" stat="), std::string::npos);
  // The list is unchanged from the check above, so the statistic on the character column Region
  // was dropped without a message of its own.
  EXPECT_EQ(message_ids(), Messages{id(msg::chart::axis_table_sum_or_mean)});
}

// A missing axis variable is no failure of the run: nothing is written, a message names the kind
// of table, and the result stays 0.
TEST_F(AxisTableTest, ATableNeedsThePrimaryPlotsVariableOnItsAxis) {
  state_.primary_y_name = nullptr;
  // The X name is still set here, so a row table does not borrow the variable of the column axis.
  EXPECT_EQ(table("rowaxistable Sales;"), "");
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(message_ids(), Messages{id(msg::chart::axis_table_no_variable)});
  EXPECT_EQ(message_args(0), std::vector<std::string>{"ROW"});
  state_.primary_x_name = nullptr;
  EXPECT_EQ(table("colaxistable Sales;"), "");
  EXPECT_EQ(message_args(1), std::vector<std::string>{"COL"});
  // The list was not even created, so a skipped table leaves none of its value variables
  // registered.
  EXPECT_FALSE(state_.registered_vars);
}

// The cases depend on their order, because the first reference made for a variable is kept in
// state_. Region is bound to M1, so M2 conflicts later. The unknown identifier NOPE leaves Shop
// unbound, so the next case can still bind it to M2. A colour group without a usable map falls
// back to the plain variable, but a text group is left out.
TEST_F(AxisTableTest, ColourAndTextGroups) {
  attribute_maps({"M1", "M2"});
  const Case cases[] = {
      {"colaxistable Sales / colorgroup=Region;", " colorGroup=Region Display"},
      {"colaxistable Sales / colorgroup=Region attrid=M1;", " colorGroup=M1_REGION Display"},
      // The same reference again: no message.
      {"colaxistable Weight / colorgroup=Region attrid=M1;", " colorGroup=M1_REGION Display"},
      // Another identifier for a mapped variable: the plain role after the message.
      {"colaxistable Weight / colorgroup=Region attrid=M2;", " colorGroup=Region Display"},
      {"colaxistable Weight / colorgroup=Shop attrid=NOPE;", " colorGroup=Shop Display"},
      {"colaxistable Weight / textgroup=Shop textgroupid=M2;", " textGroup=M2_SHOP Display"},
      // A text group takes ATTRID= when it has no identifier of its own.
      {"colaxistable Weight / textgroup=Region attrid=M1;", " textGroup=M1_REGION Display"},
      {"colaxistable Weight / textgroup=Shop;", "labelPosition=min Display"},
  };
  for (const Case& c : cases) EXPECT_NE(table(c.statement).find(c.written), std::string::npos) << c.statement;
  // One message each for the fourth, fifth and last case, in that order. The remaining cases must
  // add none.
  EXPECT_EQ(message_ids(),
            (Messages{id(msg::chart::attribute_map_conflict), id(msg::chart::unknown_attribute_map_id),
                      id(msg::chart::text_group_needs_map)}));
  EXPECT_EQ(message_args(0), std::vector<std::string>{"Region"});
  EXPECT_EQ(message_args(1), std::vector<std::string>{"NOPE"});
  host::Value reference;
  bool found = false;
  // The key is the upper-case name, although the statements write Region. The stored reference is
  // still the one from M1, so the conflicting M2 did not replace it.
  ASSERT_TRUE(
      state_.discrete_attr_vars.get(host::Value::atom(host::make_atom("REGION")), reference, found, kArgAtom)
          .ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(host::atom_text(reference.as_atom()), "M1_REGION");
}

// No attribute_maps() call is made here. ATTRID= is then passed over without a message about an
// unknown identifier, and the single message comes from the text group, which cannot be written
// without a map.
TEST_F(AxisTableTest, IdentifiersCountOnlyWithAUsableMapDataSet) {
  EXPECT_NE(table("colaxistable Sales / colorgroup=Region attrid=M1;").find(" colorGroup=Region Display"),
            std::string::npos);
  EXPECT_EQ(table("colaxistable Sales / textgroup=Shop textgroupid=M1;").find("textGroup"),
            std::string::npos);
  EXPECT_EQ(message_ids(), Messages{id(msg::chart::text_group_needs_map)});
}

// In a run of summarized vertical charts, numeric values become summary series of their
// own, the category variable counts its categories, and the roles are the charts' own.
TEST_F(AxisTableTest, SummarizedVerticalCharts) {
  // The category variable takes over the X role, so the primary plot's Cost does not appear in the
  // tables below.
  state_.category_var = kRegion;
  // The digit in a series name is its position in the summary lists, counted from 1. Region takes
  // the first entry as _FREQUENCY_, so Sales becomes _Mean2_Sales_. Shop is not summarized and
  // keeps its own name.
  EXPECT_EQ(table("colaxistable Region Sales Shop / stat=mean;", true),
            margin("bottom opaque=true",
                   " AxisTable Value=_FREQUENCY_ X=Region / labelPosition=min Display=(Label);"
                   " AxisTable VALUE=_Mean2_Sales_ X=Region / labelPosition=min Display=(Label);"
                   " AxisTable Value=Shop X=Region / labelPosition=min Display=(Label);"));
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(message_ids(), Messages{id(msg::matrix::axis_table_category_counted)});
  // The summary lists run in parallel: entry i of each describes the same series. The 0 stands for
  // the category column, which has no response variable.
  EXPECT_EQ(entries(state_.summary_responses), (std::vector<int32_t>{0, kSales}));
  EXPECT_EQ(entries(state_.summary_stats), (std::vector<int32_t>{kFrequency, kMean}));
  EXPECT_EQ(entries(state_.summary_kinds), (std::vector<int32_t>{kOtherSeries, kOtherSeries}));
  EXPECT_EQ(entries(state_.summary_axes), (std::vector<int32_t>{1, 1}));
  // Sales has a label of its own: its statistic is not named.
  EXPECT_EQ(entries(state_.summary_label_flags), (std::vector<int32_t>{1, 0}));
  int32_t limits = 0;
  // The limits get an entry for each series too, so their count must match the other lists.
  ASSERT_TRUE(state_.summary_limits.count(limits).ok());
  EXPECT_EQ(limits, 2);
  // A variable that is shown without being summarized is recorded here instead of in the summary
  // lists.
  EXPECT_EQ(entries(state_.axis_table_vars), std::vector<int32_t>{kShop});

  // The next table's series follow; PCT names the percent column, STATLABEL names the statistic.
  EXPECT_EQ(table("colaxistable Region Weight / stat=pct statlabel;", true),
            margin("bottom opaque=true",
                   " AxisTable Value=_PERCENT_ X=Region / labelPosition=min Display=(Label);"
                   " AxisTable VALUE=_Percent4_Weight_ X=Region / labelPosition=min Display=(Label);"));
  // The second table appends to the same lists: the percent column is entry 3 and Weight is entry
  // 4, hence _Percent4_Weight_.
  EXPECT_EQ(entries(state_.summary_stats), (std::vector<int32_t>{kFrequency, kMean, kPercent, kPercent}));
  EXPECT_EQ(entries(state_.summary_label_flags), (std::vector<int32_t>{1, 0, 1, 1}));
  EXPECT_EQ(entries(state_.summary_responses), (std::vector<int32_t>{0, kSales, 0, kWeight}));
}

// The charts' category and group replace X=Sales and CLASS=Weight, with one message for each
// ignored role. Without STAT= the series is a sum. Group order 3 is written as
// classorder=descending.
TEST_F(AxisTableTest, SummarizedChartsIgnoreTheTablesOwnClassAndAxisRole) {
  state_.category_var = kRegion;
  state_.group_var = kShop;
  state_.group_order = 3;
  state_.category_order = 1;
  EXPECT_EQ(table("colaxistable Cost / class=Weight x=Sales nostatlabel;", true),
            margin("bottom opaque=true",
                   " AxisTable VALUE=_Sum1_Cost_ X=Region / labelPosition=min"
                   " Class=Shop classorder=descending Display=(Label);"));
  EXPECT_EQ(message_ids(), (Messages{id(msg::chart::axis_table_variable_ignored),
                                     id(msg::chart::axis_table_class_ignored)}));
  EXPECT_EQ(entries(state_.summary_stats), std::vector<int32_t>{kSum});
  EXPECT_EQ(entries(state_.summary_label_flags), std::vector<int32_t>{0});
  // Categories ordered by a response keep the group order out.
  state_.category_order = 4;
  // The group order is still 3 from above, so it is the category order alone that removes
  // classorder.
  EXPECT_EQ(table("colaxistable Cost;", true).find("classorder"), std::string::npos);
}

// In horizontal charts the categories lie on the row axis, so a row table can follow them with
// Y=Region.
TEST_F(AxisTableTest, SummarizedHorizontalCharts) {
  state_.category_var = kRegion;
  EXPECT_EQ(table("rowaxistable Cost;", true, true),
            margin("right opaque=true",
                   " AxisTable VALUE=_Sum1_Cost_ Y=Region / labelPosition=min"
                   " Display=(Label);"));
  EXPECT_EQ(result_, 0);
  // A table along the response axis is left out.
  EXPECT_EQ(table("colaxistable Cost;", true, true), "");
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(message_ids(), Messages{id(msg::chart::statement_on_response_axis)});
  EXPECT_EQ(message_args(0), std::vector<std::string>{"COLAXISTABLE"});
  // The same rule the other way round: in vertical charts it is the row table that lies along the
  // response axis.
  EXPECT_EQ(table("rowaxistable Cost;", true, false), "");
  EXPECT_EQ(message_args(1), std::vector<std::string>{"ROWAXISTABLE"});
  // One entry from three calls: the two tables left out added no series, so the numbering of later
  // series is not disturbed.
  EXPECT_EQ(entries(state_.summary_responses), std::vector<int32_t>{kCost});
}

// The mark has to go in through the marks argument, because each write copies the statement's
// flags over those in the run record.
TEST_F(AxisTableTest, NamesAsNameLiterals) {
  // The name has 30 characters and grows to 33 with the quotes and the n. It must be written in
  // full.
  state_.primary_x_name = host::make_atom("A_response_name_of_thirty_chrs");
  EXPECT_EQ(table("colaxistable Sales;", false, false, {opt::mark::name_literals}),
            margin("bottom opaque=true",
                   " AxisTable Value='Sales'n X='A_response_name_of_thirty_chrs'n /"
                   " labelPosition=min Display=(Label);"));
}

TEST_F(AxisTableTest, AnEmptyValueListWritesTheMarginOnly) {
  const StatementNode* statement = parse("colaxistable Sales;");
  ASSERT_NE(statement, nullptr);
  // Marks the value list as not given on a statement that was parsed with one value. The margin is
  // then written with nothing inside, and this counts as success.
  slot_of(statement, opt::axis_table::slot::values).kind = SlotAbsent;
  EXPECT_EQ(table(*statement), "InnerMargin / align=bottom opaque=true;  EndInnerMargin;");
  EXPECT_EQ(result_, 0);
}

// A role that fails leaves no part of the table in the section, and its result goes to the
// driver, which ends the run.
TEST_F(AxisTableTest, AFailingRoleLeavesTheWholeTableOut) {
  // Names a statement and the option slot whose last variable is to be made invalid.
  struct Broken {
    const char* statement;
    int32_t option;
  };
  const Broken cases[] = {
      {"colaxistable Sales Weight / class=Region;", opt::axis_table::slot::class_},
      {"colaxistable Sales Weight / colorgroup=Region;", opt::axis_table::slot::colorgroup},
      {"colaxistable Sales Weight;", opt::axis_table::slot::values},
  };
  for (const Broken& c : cases) {
    const StatementNode* statement = parse(c.statement);
    ASSERT_NE(statement, nullptr);
    // The last variable of the option: one the input does not have.
    const size_t count = host::slot_read_variables(slot_of(statement, c.option)).size();
    // With a count of 0 the index count - 1 below would wrap around and the write would go outside
    // the list.
    ASSERT_GT(count, 0u);
    // The slot points to an array of variable numbers, which is changed in place. For "Sales
    // Weight" the second number becomes 99 and Sales stays valid, so the case shows that text
    // already made for a good variable is dropped as well.
    static_cast<int32_t*>(slot_of(statement, c.option).pointer_word)[count - 1] = 99;
    EXPECT_EQ(table(*statement), "") << c.statement;
    // Unlike a table that is skipped with a message, a failed role returns its status code.
    EXPECT_EQ(result_, kStatusNotFound) << c.statement;
  }
}

}  // namespace
}  // namespace vutest
