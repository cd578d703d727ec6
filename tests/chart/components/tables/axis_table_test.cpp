// XAXISTABLE and YAXISTABLE written over a run record: inside tables in the plot section,
// outside tables as overlays handed over through the map, summarized values, and the
// option groups after " /".
#include <algorithm>
#include <utility>

#include "chart/component_writers.h"
#include "chart_options.h"
#include "host/object_handles.h"
#include "template/plot/statement_access.h"
#include "tests/chart/components/component_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;
using Overlay = std::pair<int32_t, std::string>;  // position, text

// The hidden axes that end an outside overlay's layout statement.
const std::string kHideX =
    " xaxisopts=(display=none griddisplay=off displaySecondary=none) x2axisopts=(display=none "
    "griddisplay=off displaySecondary=none);";
// Counterpart for Y tables: the same hiding on yaxisopts and y2axisopts. The closing semicolon
// ends the Layout Overlay statement, so nothing but the AxisTable statement and endlayout may
// follow it in an expected text.
const std::string kHideY =
    " yaxisopts=(display=none griddisplay=off displaySecondary=none) y2axisopts=(display=none "
    "griddisplay=off displaySecondary=none);";

// Each test prepares a program, changes fields of the graph record to stand for what earlier steps
// would have left, and then runs the table writer on one statement. What comes back is spread over
// several places: the returned text for inside tables, the map for outside ones, the column counts
// in left and right, and the result code and message list of the base fixture.
class AxisTableTest : public ComponentTest {
 protected:
  // The statements after a SCATTER of x and y, whose variables are the primary axes.
  void prepare_tables(const std::string& statements) {
    // The SCATTER is body statement 0, so the first table statement of a test is number 1.
    prepare("scatter x=x y=y; " + statements);
    // The tests call the table writer directly, so the axis variables are filled in by hand. An X
    // table without an x= option takes this name, and with a null name it is left out.
    graph().primary_x_name = host::make_atom("x");
    graph().primary_y_name = host::make_atom("y");
    // 1 stands for the primary axis; a test that sets 2 moves its tables to the secondary axis
    // (yaxis=y2).
    graph().primary_x_axis = 1;
    graph().primary_y_axis = 1;
  }
  // Writes table statement `n`; with `outside` the map of outside tables is made first.
  std::string table(int n, bool outside = false, int32_t summarized = 0, int32_t horizontal = 0) {
    // An existing map is reused, so the overlays of several outside statements of one run add up
    // and can be read together at the end.
    if (outside && !run().outside_tables) {
      EXPECT_TRUE(host::Map::create(run().outside_tables, run().root).ok());
    }
    // Cleared before each write, so a test reads the columns of the latest statement alone and not
    // a running total.
    left = right = 0;
    return write(n, [&](const StatementNode& statement, host::Stream& stream) {
      // A null map pointer means that the caller offers no place for outside overlays. Overlays
      // put into the map do not appear in the returned text, which is why outside tables are
      // expected to return an empty string.
      return chart_write_axis_tables(statement, graph(), stream, outside ? &run().outside_tables : nullptr,
                                     summarized, horizontal, left, right);
    });
  }
  // The overlays the map holds, by position and text.
  std::vector<Overlay> overlays() {
    std::vector<Overlay> found;
    // No map reads as no overlays, so a test can compare with an empty list whether or not an
    // outside table was written.
    if (!run().outside_tables) return found;
    host::Iterator it;
    EXPECT_TRUE(run().outside_tables.iterate(it).ok());
    int32_t count = 0;
    EXPECT_TRUE(it.count(count).ok());
    EXPECT_TRUE(it.first().ok());
    // The count bounds the loop, not the result of next(). The step after the last entry is made
    // too and has to report success like the others.
    for (int32_t i = 0; i < count; ++i) {
      host::Value key, value;
      EXPECT_TRUE(it.key(key).ok());
      EXPECT_TRUE(it.value(value).ok());
      // The map's key is the stream object that holds the overlay's text, and its value is the
      // position. The handle only borrows the key: detach empties it before it goes out of scope,
      // so that the map keeps its object.
      host::MemoryStream stream;
      (void)stream.adopt(key.as_object(), host::ReleaseStyle::plain);
      std::string text;
      EXPECT_TRUE(stream.open_read().ok());
      EXPECT_TRUE(stream.read_all(text).ok());
      EXPECT_TRUE(stream.close().ok());
      (void)stream.detach();
      // The position comes first in the pair, so sorting groups the overlays by position and then
      // orders them by text.
      found.emplace_back(value.as_int32(), text);
      EXPECT_TRUE(it.next().ok());
    }
    // The order in which the map returns its entries is not part of what is tested. After sorting,
    // a test may index the result: of two overlays at one position, the one for lab comes before
    // the one for v.
    std::sort(found.begin(), found.end());
    return found;
  }
  // Gives axis `saved` a finished option text, as the axis options writer leaves it.
  void save_axis_text(host::MemoryStream& saved, const std::string& text) {
    // The stream is closed after writing so that the table writer can open it for reading. An
    // ASSERT that fails here returns from this helper only; the calling test goes on with its next
    // line.
    ASSERT_TRUE(host::MemoryStream::create(saved, run().root).ok());
    ASSERT_TRUE(saved.open_write().ok());
    ASSERT_TRUE(saved.write(text).ok());
    ASSERT_TRUE(saved.close().ok());
  }

  // Lattice columns that outside tables take left and right of the graph. The writer fills them by
  // reference: two variables in a left Y table give left = 2, and an X table leaves both at 0.
  int32_t left = 0, right = 0;
};

TEST_F(AxisTableTest, InsideTablesTakeTheirSideAndOpacity) {
  // The band counts stand for colour bands on the X and Y axis; a case that leaves both at 0
  // expects an opaque margin.
  struct Case {
    std::string statement;
    uint32_t x_bands = 0, y_bands = 0;
    std::string expected;
  };
  // Without POSITION an X table goes to the bottom, or to the top with x2axis, and y2axis puts a Y
  // table on the left. Several variables share one InnerMargin block with one AxisTable statement
  // each. The two spaces after the block's options belong to the text, because whole strings are
  // compared. Labels stand at min for X tables and at max for Y tables.
  const Case cases[] = {
      // clang-format off
      {"xaxistable v y / location=inside;", 0, 0, "InnerMargin / align=bottom opaque=true;  AxisTable Value=v X=x / labelPosition=min Display=(Label); AxisTable Value=y X=x / labelPosition=min Display=(Label); EndInnerMargin;"},
      {"yaxistable v / location=inside y2axis separator;", 0, 0, "InnerMargin / align=left opaque=true Separator=true;  AxisTable Value=v Y=y / labelPosition=max yaxis=y2 Display=(Label); EndInnerMargin;"},
      // Colour bands along the table's axis show through it.
      {"xaxistable v / location=inside x2axis;", 1, 0, "InnerMargin / align=top;  AxisTable Value=v X=x / labelPosition=min xaxis=x2 Display=(Label); EndInnerMargin;"},
      {"xaxistable v / location=inside;", 0, 1, "InnerMargin / align=bottom opaque=true;  AxisTable Value=v X=x / labelPosition=min Display=(Label); EndInnerMargin;"},
      // A given POSITION names the side, and the side's axis decides the opacity.
      {"yaxistable v / location=inside position=left;", 1, 0, "InnerMargin / align=left opaque=true;  AxisTable Value=v Y=y / labelPosition=max Display=(Label); EndInnerMargin;"},
      {"xaxistable v / location=inside position=top x=g;", 0, 0, "InnerMargin / align=top opaque=true;  AxisTable Value=v X=g / labelPosition=min Display=(Label); EndInnerMargin;"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    prepare_tables(c.statement);
    // Set after prepare_tables, which sets up the record anew for each case; set earlier, the
    // counts could belong to the previous case's run.
    graph().color_bands_x = c.x_bands;
    graph().color_bands_y = c.y_bands;
    EXPECT_EQ(table(1), c.expected);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(messages(), Messages{});
  }
}

// Two reasons to leave a table out, each with a message of its own and an empty text, so the rest
// of the graph can still be written.
TEST_F(AxisTableTest, ATableWithoutItsAxisVariableOrOnTheResponseAxisIsLeftOut) {
  prepare_tables("xaxistable v / location=inside; yaxistable v / location=inside;");
  // The statement has no x= option, so without the primary variable nothing is left to place the
  // values by.
  graph().primary_x_name = nullptr;
  EXPECT_EQ(table(1), "");
  EXPECT_EQ(messages(), Messages{id(msg::chart::axis_table_no_variable)});
  // Beside vertical summarized charts the Y axis is their response axis.
  EXPECT_EQ(table(2, true, 1, 0), "");
  // The message list grows over the whole run: the identifier of the first table is still in front
  // of the new one.
  EXPECT_EQ(messages(),
            (Messages{id(msg::chart::axis_table_no_variable), id(msg::chart::statement_on_response_axis)}));
  // The second call did create the map, so this shows that the dropped table put nothing into it.
  EXPECT_EQ(overlays(), std::vector<Overlay>{});
}

// Follows two outside statements of one run into the same map, first an X table and then a Y table
// of two variables.
TEST_F(AxisTableTest, OutsideTablesBecomeOverlaysThatRepeatTheAxisText) {
  prepare_tables("xaxistable v; yaxistable v lab;");
  // The saved text is repeated unchanged right behind the overlay's slash, so that the table's
  // axis is set up like the graph's.
  save_axis_text(graph().axis_opts_x, " xaxisopts=( type=linear )");
  EXPECT_EQ(table(1, true), "");
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
  // The number paired with each text is the side: in these tests 2 is the bottom, 3 the left and 4
  // the right.
  EXPECT_EQ(overlays(),
            (std::vector<Overlay>{
                {2, " Layout Overlay /  xaxisopts=( type=linear ) walldisplay=none" + kHideX +
                        " AxisTable Value=v X=x / labelPosition=min Display=(Label); endlayout;"}}));

  // On Y2 the table stands left, takes a lattice column per variable and repeats the Y2
  // text when there is one, else the Y text.
  graph().primary_y_axis = 2;
  // Only the Y text is saved and none for Y2, so this takes the fallback: the table is drawn
  // against y2 but repeats yaxisopts.
  save_axis_text(graph().axis_opts_y, " yaxisopts=( type=log )");
  EXPECT_EQ(table(2, true), "");
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 0);
  // Three entries: one from the X table of the first statement, and one for each of the two
  // variables of the second, since each variable gets an overlay of its own.
  const std::vector<Overlay> all = overlays();
  // An ASSERT, because the lines below index the list and would read past its end if an overlay
  // were missing.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1], (Overlay{3, " Layout Overlay /  yaxisopts=( type=log ) walldisplay=none" + kHideY +
                                    " AxisTable Value=lab Y=y / labelPosition=max yaxis=y2 Display=(Label);"
                                    " endlayout;"}));
  // Equal offsets show that the text ahead of the AxisTable statement has the same length in both
  // overlays, so both variables repeat the axis options.
  EXPECT_EQ(all[2].second.find(" AxisTable Value=v Y=y"), all[1].second.find(" AxisTable Value=lab Y=y"));
  EXPECT_EQ(messages(), Messages{});
}

// On the primary Y axis the table stands right and takes one column for its one variable.
// labelpos=bottom becomes labelPosition=min on an axis that is not reversed.
TEST_F(AxisTableTest, ARightTableCountsItsColumnsRightAndCategoryOrderSortsTheOverlay) {
  prepare_tables("yaxistable v / labelpos=bottom;");
  // With this order the overlay needs the sort option as well, or its rows could stand in another
  // order than the graph's. It is written for both Y axes, ahead of the options that hide them.
  graph().category_order = 4;
  EXPECT_EQ(table(1, true), "");
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(overlays(),
            (std::vector<Overlay>{
                {4,
                 " Layout Overlay /  walldisplay=none yaxisopts=(discreteOpts=(sortOrder=_InternalData))"
                 " y2axisopts=(discreteOpts=(sortOrder=_InternalData))" +
                     kHideY + " AxisTable Value=v Y=y / labelPosition=min Display=(Label); endlayout;"}}));
}

TEST_F(AxisTableTest, AFailingRoleLeavesTheWholeTableOut) {
  // The second value variable cannot be described: the first one's statement is dropped too.
  prepare_tables("xaxistable v y / location=inside; xaxistable v y;");
  // Statement 1 is an inside table and statement 2 an outside one, so both ways of handing over a
  // half-written table are covered.
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    OptionSlot* values = tpl::option_slot(body(n), chart_options::axis_table::slot::values);
    ASSERT_NE(values, nullptr);
    // Makes sure that the slot holds two variable numbers before the second one is overwritten
    // below.
    ASSERT_EQ(tpl::option_variable_count(body(n), chart_options::axis_table::slot::values), 2);
    // The slot's pointer leads to an array of variable numbers. 99 lies outside the test data set,
    // so the failure comes only after the first variable has been handled.
    static_cast<int32_t*>(values->pointer_word)[1] = 99;
    EXPECT_EQ(table(n, true), "");
    // Unlike a table that is left out with a message, this is a failure, and it has to reach the
    // caller as a nonzero result.
    EXPECT_NE(result, 0);
    EXPECT_EQ(left + right, 0);
  }
  // The overlay of the first variable of statement 2 must not stay in the map, where it would show
  // a table with a column missing.
  EXPECT_EQ(overlays(), std::vector<Overlay>{});
}

TEST_F(AxisTableTest, SummarizedValuesAreStatisticColumnsOfTheSummaryStep) {
  // x=x, class=v and indentweight=v are there to be refused: the summary step yields one row per
  // category, and the expected statements use X=g with no class or indent.
  prepare_tables("xaxistable g y lab / stat=mean x=x class=v indentweight=v;");
  // Variable numbers start at 1 in the order of the data set: x is 1, y is 2, g is 3 and lab is 4.
  // So g is the category here and also the first value of the table.
  graph().category_var = 3;
  EXPECT_EQ(table(1, true, 1, 0), "");
  const std::vector<Overlay> all = overlays();
  ASSERT_EQ(all.size(), 3u);
  std::vector<std::string> statements;
  for (const Overlay& overlay : all) {
    EXPECT_EQ(overlay.first, 2);
    const size_t start = overlay.second.find(" AxisTable");
    // Cuts out the AxisTable statement alone. The 11 characters dropped at the end are "
    // endlayout;" with its leading space.
    statements.push_back(overlay.second.substr(start, overlay.second.size() - start - 11));
  }
  // Upper case sorts before lower case, so the statement written with VALUE= comes first.
  std::sort(statements.begin(), statements.end());
  EXPECT_EQ(statements, (std::vector<std::string>{
                            " AxisTable VALUE=_Mean2_y_ X=g / labelPosition=min Display=(Label);",
                            " AxisTable Value=_FREQUENCY_ X=g / labelPosition=min Display=(Label);",
                            " AxisTable Value=lab X=g / labelPosition=min Display=(Label);",
                        }));
  // The category is counted; the character column gets no entry and is carried.
  EXPECT_EQ(integers(graph().summary_stats), (std::vector<int32_t>{13, 12}));
  // The summary lists run in parallel, one entry per computed column: first g, which is counted
  // and so has no response variable (0), then y with its number 2.
  EXPECT_EQ(integers(graph().summary_responses), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(integers(graph().summary_axes), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(integers(graph().summary_kinds).size(), 2u);
  // 4 is lab, which has no statistic and is only carried along to the output of the summary step.
  EXPECT_EQ(integers(graph().axis_table_vars), std::vector<int32_t>{4});
  // Each value variable reports the options the summarized charts take over.
  EXPECT_EQ(
      messages(),
      (Messages{id(msg::chart::axis_table_category_counted), id(msg::chart::axis_table_variable_ignored),
                id(msg::chart::axis_table_class_ignored), id(msg::chart::indent_weight_ignored),
                id(msg::chart::axis_table_variable_ignored), id(msg::chart::axis_table_class_ignored),
                id(msg::chart::indent_weight_ignored), id(msg::chart::axis_table_variable_ignored),
                id(msg::chart::axis_table_class_ignored), id(msg::chart::indent_weight_ignored)}));
}

// A statistic label is the default only for a variable without a label of its own; STATLABEL and
// NOSTATLABEL settle it for every variable of the statement.
TEST_F(AxisTableTest, TheStatisticLabelIsDecidedPerVariable) {
  // y has a label; v has none.
  write_file("a.json", R"({"variables": {"y": {"label": "Height"}}})");
  prepare_tables("xaxistable y v; xaxistable y v / statlabel; xaxistable v y / nostatlabel;");
  graph().category_var = 3;
  // The flags collect over the three statements in variable order: y and v give 0 1 by default,
  // STATLABEL gives 1 1, and NOSTATLABEL gives 0 0. The returned text does not matter here.
  for (int n : {1, 2, 3}) (void)table(n, true, 1, 0);
  EXPECT_EQ(integers(graph().summary_label_flags), (std::vector<int32_t>{0, 1, 1, 1, 0, 0}));
}

TEST_F(AxisTableTest, OptionGroupsInTheirOrder) {
  struct Case {
    std::string statement;
    std::string options;
    Messages messages;
  };
  // STAT=MEDIAN on the numeric v turns into sum with a message, while the character column lab
  // gets no stat option and no message. Display starts as (Label); a title adds Header and Values,
  // and NOLABEL leaves (Values). Where pad=5px and pad=(left=2) are both given, only the single
  // pad is written. ATTRID without an attribute map still leaves the colour group its plain
  // variable, but a text group is dropped.
  const Case cases[] = {
      // clang-format off
      {"xaxistable v / location=inside title='Head' classdisplay=cluster nomissingchar nomissingclass droponmissing class=g classorder=descending stat=median name='T1' label='Lbl'", " classdisplay=cluster showMissing=false includeMissingClass=false droponmissing=true HeaderLabel=\"Head\" labelPosition=min Class=g classorder=descending stat=sum NAME=\"T1\" Display=( Header Label Values) Label=\"Lbl\"", {id(msg::chart::axis_table_sum_or_mean)}},
      {"xaxistable v / location=inside stat=mean nolabel labelpos=right", " labelPosition=max stat=mean Display=(Values)", {}},
      {"xaxistable lab / location=inside stat=median label", " labelPosition=min Display=( Label Values)", {}},
      {"xaxistable v / location=inside valueattrs=(weight=bold) labelattrs=GraphDataText(size=8pt) titleattrs=GraphTitleText", " labelPosition=min HeaderLabelAttrs=GraphTitleText LabelAttrs=GraphDataText( Size=8pt ) ValueAttrs=( Weight=bold ) Display=(Label)", {}},
      {"yaxistable v / location=inside valuehalign=right valuejustify=center labelhalign=left labeljustify=right titlehalign=center titlejustify=left indent=2 pad=5px pad=(left=2)", " labelPosition=max ValueHalign=Right ValueJustify=Center LabelHalign=Left LabelJustify=Right TitleHalign=Center TitleJustify=Left Indent=2 pad=5px Display=(Label)", {}},
      {"yaxistable v / location=inside pad=(left=2 right=3pt) indentweight=y", " labelPosition=max indentWeight=y pad=( left=2 right=3pt) Display=(Label)", {}},
      {"xaxistable v / location=inside colorgroup=g attrid=A", " labelPosition=min colorGroup=g Display=(Label)", {}},
      {"xaxistable v / location=inside textgroup=g", " labelPosition=min Display=(Label)", {id(msg::chart::text_group_needs_map)}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    prepare_tables(c.statement + ";");
    const std::string text = table(1);
    // The search starts at AxisTable, because the InnerMargin statement before it has a slash of
    // its own.
    const size_t start = text.find(" /", text.find(" AxisTable"));
    const size_t end = text.find("; EndInnerMargin;");
    ASSERT_NE(start, std::string::npos) << text;
    ASSERT_NE(end, std::string::npos) << text;
    // Two characters are skipped for " /", so the expected options begin with the space that
    // follows the slash.
    EXPECT_EQ(text.substr(start + 2, end - start - 2), c.options);
    EXPECT_EQ(messages(), c.messages);
  }
}

TEST_F(AxisTableTest, GroupsThroughTheAttributeMapDataSet) {
  struct Case {
    std::string statement;
    std::string options;
    Messages messages;
  };
  // A group found in the map is written as identifier and variable in upper case, MAPA_G. In the
  // last case TEXTGROUPID wins over ATTRID for the text group, so NOPE is looked up although MAPA
  // exists.
  const Case cases[] = {
      // clang-format off
      {"colorgroup=g attrid=MAPA textgroup=g", " labelPosition=min colorGroup=MAPA_G textGroup=MAPA_G Display=(Label)", {}},
      // An identifier the data set does not hold: the colour group falls back to the
      // variable, the text group is left out.
      {"colorgroup=g attrid=NOPE", " labelPosition=min colorGroup=g Display=(Label)", {id(msg::chart::unknown_attribute_map_id)}},
      {"textgroup=g textgroupid=NOPE attrid=MAPA", " labelPosition=min Display=(Label)", {id(msg::chart::unknown_attribute_map_id)}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    prepare_tables("xaxistable v / location=inside " + c.statement + ";");
    GraphState& g = graph();
    // These containers are made by hand for each case, after the run has been prepared. Only MAPA
    // is entered as an identifier, which makes NOPE an unknown one.
    ASSERT_TRUE(host::Map::create(g.dattrmap_ids, run().root).ok());
    ASSERT_TRUE(host::Map::create(g.discrete_attr_vars, run().root).ok());
    ASSERT_TRUE(host::List::create(g.group_map_vars, run().root).ok());
    ASSERT_TRUE(g.dattrmap_ids.add(host::Value::atom(host::make_atom("MAPA")), host::Value::int32(1)).ok());
    // Marks the attribute map as usable, so that the groups are looked up in it instead of being
    // treated as having no map.
    g.dattrmap_usable = 1;
    const std::string text = table(1);
    const size_t start = text.find(" /", text.find(" AxisTable"));
    const size_t end = text.find("; EndInnerMargin;");
    ASSERT_NE(end, std::string::npos) << text;
    EXPECT_EQ(text.substr(start + 2, end - start - 2), c.options);
    EXPECT_EQ(messages(), c.messages);
  }
}

// Min and max follow the axis values, not the screen. Top is max on a normal axis and min on a
// reversed one, and a Y table without LABELPOS behaves like top.
TEST_F(AxisTableTest, LabelPositionTurnsWithAReversedAxis) {
  struct Case {
    std::string statement;
    uint32_t reversed_y, reversed_y2;
    std::string position;
  };
  // Only the table's own axis counts: a reversed Y2 leaves a table on Y at max, and y2axis turns
  // the same option to min.
  const Case cases[] = {
      {"yaxistable v / location=inside labelpos=top", 1, 0, "min"},
      {"yaxistable v / location=inside labelpos=top", 0, 1, "max"},
      {"yaxistable v / location=inside labelpos=top y2axis", 0, 1, "min"},
      {"yaxistable v / location=inside", 1, 0, "min"},
      {"yaxistable v / location=inside labelpos=bottom", 1, 0, "max"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    prepare_tables(c.statement + ";");
    graph().reverse_y = c.reversed_y;
    graph().reverse_y2 = c.reversed_y2;
    EXPECT_NE(table(1).find(" labelPosition=" + c.position), std::string::npos);
  }
}

TEST_F(AxisTableTest, SummarizedTablesTakeTheRunsGroupAsClass) {
  prepare_tables("xaxistable v / location=inside class=lab classorder=data;");
  graph().category_var = 3;
  // Variable 1 is x, so the expected class is x although the statement asks for lab. The run's
  // group order 3 likewise replaces classorder=data by descending.
  graph().group_var = 1;
  graph().group_order = 3;
  const std::string text = table(1, false, 1, 0);
  EXPECT_NE(text.find(" Class=x classorder=descending"), std::string::npos) << text;
  EXPECT_EQ(messages(), Messages{id(msg::chart::axis_table_class_ignored)});
  // Categories ordered by a response keep the group's order out.
  prepare_tables("xaxistable v / location=inside;");
  graph().category_var = 3;
  graph().group_var = 1;
  graph().group_order = 3;
  graph().category_order = 4;
  // Display right behind the class shows that no classorder was written between them.
  EXPECT_NE(table(1, false, 1, 0).find(" Class=x Display"), std::string::npos);
}

}  // namespace
}  // namespace chart_test
