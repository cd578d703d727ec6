// The roles of the panel procedure's plot statements: what each plot writes between its
// word and " /", and the category, primary-plot and scatter bookkeeping of the run record.
#include <string>

#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

// Runs the role step and checks two things: the text it writes and what it leaves in the run
// record for later plots, such as categories, role bits and attribute-map references. The record
// is shared by the statements of a test unless the test releases it, so an earlier plot can make a
// later one fail.
class PlotRolesTest : public MatrixPlotWriterTest {
 protected:
  // The role step alone over the statement; its text.
  std::string roles(const TestStatement& statement, int32_t expected_result = 0) {
    // The attribute-map identifiers as the frame copies them before the roles.
    EXPECT_EQ(run_group(statement, write_plot_roles,
                        [](MatrixPlotContext& c) {
                          if (c.state.dattrmap_usable) c.attr_id = std::string(c.options.text(slot::attrid));
                          if (c.state.rattrmap_usable)
                            c.rattr_id = std::string(c.options.text(slot::rattrid));
                        }),
              expected_result);
    return take();
  }
  // Creates the map on first use, so a test names only the identifiers it needs. The return type
  // has to be void, because the ASSERT macros leave the function with a plain return; the calling
  // test goes on after such a failure.
  void add_id(host::Map& ids, std::string_view id) {
    if (!ids) {
      ASSERT_TRUE(host::Map::create(ids).ok());
    }
    ASSERT_TRUE(ids.add(host::Value::atom(host::make_atom(id)), host::Value::int32(1)).ok());
  }
  // Gives the text stored under a key, or an empty string when the key is absent. The tests pass
  // the variable name in upper case, such as SHOP for Shop.
  std::string reference(host::Map& map, std::string_view key) {
    host::Value value;
    bool found = false;
    EXPECT_TRUE(map.get(host::Value::atom(host::make_atom(key)), value, found, kArgAtom).ok());
    return found ? std::string(host::atom_text(value.as_atom())) : std::string();
  }
  // Reads the role byte kept for a variable name. A name that is not recorded and a text too short
  // to reach kRoleByte both give 0, so 0 means that no role is known.
  uint8_t role_bits(std::string_view name) {
    host::Value value;
    bool found = false;
    EXPECT_TRUE(state_.response_roles.get(host::Value::atom(host::make_atom(name)), value, found).ok());
    if (!found) return 0;
    const std::string_view text = value.as_text();
    return text.size() > kRoleByte ? static_cast<uint8_t>(text[kRoleByte]) : 0;
  }
};

// Each case runs in a fresh record and must raise no message. The bars, line charts, dots and
// boxes take the character columns Region and Shop as categories, since a numeric category without
// a format would add a note and break the check at the end.
TEST_F(PlotRolesTest, RolesOfEveryPlotKind) {
  struct Case {
    const char* what;
    const char* keyword;
    StatementFill fill;
    const char* written;
  };
  const Case cases[] = {
      // clang-format off
      {"scatter", "SCATTER", [](TestStatement& s) { s.variable(slot::x, kSales).variable(slot::y, kCost); }, " X=Sales Y=Cost"},
      {"dot: categories on the vertical axis, no response", "DOT", [](TestStatement& s) { s.variable(slot::x, kRegion); }, " Y=Region X=_FREQUENCY_"},
      {"summarized bar with a response", "VBAR", [](TestStatement& s) { s.variable(slot::x, kRegion).variable(slot::y, kCost); }, " X=Region Y=_Sum1_Cost_"},
      {"line chart with a statistic", "HLINE",
       [](TestStatement& s) {
         // Statistic 2 turns the column name into _Mean1_Cost_; the bar above gives no statistic
         // and gets _Sum1_Cost_.
         s.variable(slot::x, kRegion).variable(slot::y, kCost).number(opt::vbar::slot::stat, 2);
       },
       " X=Region Y=_Mean1_Cost_"},
      {"histogram: analysis column by position", "HISTOGRAM", [](TestStatement& s) { s.variable(slot::x, kSales); }, " Sales"},
      {"fringe", "FRINGE", [](TestStatement& s) { s.variable(slot::x, kCost); }, " Cost"},
      {"box", "VBOX", [](TestStatement& s) { s.variable(slot::x, kRegion).variable(slot::y, kSales); }, " X=Region Y=Sales"},
      {"pre-summarized bar", "HBARPARM", [](TestStatement& s) { s.variable(slot::x, kShop).variable(slot::y, kSales); }, " X=Shop Y=Sales"},
      {"block without a map", "BLOCK", [](TestStatement& s) { s.variable(slot::x, kDay).variable(slot::block, kShop); }, " X=Day Block=Shop"},
      {"band with variable limits along Y", "BAND",
       [](TestStatement& s) {
         s.variable(slot::x, kDay).variable(slot::upper, kSales).variable(slot::lower, kCost);
       },
       " X=Day LimitUpper=Sales LimitLower=Cost"},
      {"band with number limits", "BAND", [](TestStatement& s) { s.variable(slot::y, kDay).number(slot::upper, 5).number(slot::lower, 1); }, " Y=Day LimitUpper=5 LimitLower=1"},
      {"line by numbers, slope missing", "LINEPARM",
       [](TestStatement& s) {
         // A missing number is written as a dot and not left out, so the slope stays in the
         // statement. The ellipse below treats a missing slope differently and writes 0.
         s.number(slot::x, 1).number(slot::y, 2.5).number(slot::slope, module_missing_value());
       },
       " X=1 Y=2.5 slope=."},
      {"ellipse without slope or origins", "ELLIPSEPARM", [](TestStatement& s) { s.number(slot::semimajor, 2).variable(slot::semiminor, kCost); }, " slope=0 SemiMajor=2 SEMIMINOR=Cost XOrigin=0 YOrigin=0"},
      {"ellipse with a missing slope", "ELLIPSEPARM",
       [](TestStatement& s) {
         // A missing slope counts as one not given: both end as slope=0, and both origins fall
         // back to 0.
         s.number(slot::slope, module_missing_value()).number(slot::semimajor, 2).number(slot::semiminor, 1);
       },
       " slope=0 SemiMajor=2 SemiMinor=1 XOrigin=0 YOrigin=0"},
      {"vector without origins", "VECTOR", [](TestStatement& s) { s.variable(slot::x, kSales).variable(slot::y, kCost); }, " X=Sales Y=Cost XOrigin=0 YOrigin=0"},
      {"vector with origins", "VECTOR",
       [](TestStatement& s) {
         s.variable(slot::x, kSales)
             .variable(slot::y, kCost)
             .variable(slot::xorigin, kWeight)
             .number(slot::yorigin, 3);
       },
       " X=Sales Y=Cost XOrigin=Weight YOrigin=3"},
      {"high-low along X", "HIGHLOW",
       [](TestStatement& s) {
         s.variable(slot::y, kRegion).variable(slot::high, kSales).variable(slot::low, kCost);
       },
       " Y=Region High=Sales Low=Cost"},
      {"bubble", "BUBBLE",
       [](TestStatement& s) {
         s.variable(slot::x, kSales).variable(slot::y, kCost).variable(slot::size, kWeight);
       },
       " X=Sales Y=Cost SIZE=Weight"},
      {"polygon", "POLYGON",
       [](TestStatement& s) {
         s.variable(slot::x, kSales).variable(slot::y, kCost).variable(slot::id, kShop);
       },
       " X=Sales Y=Cost ID=Shop"},
      {"text", "TEXT",
       [](TestStatement& s) {
         s.variable(slot::x, kSales).variable(slot::y, kCost).variable(slot::text, kShop);
       },
       " X=Sales Y=Cost text=Shop"},
      {"heat-map colour response", "HEATMAPPARM",
       [](TestStatement& s) {
         s.variable(slot::x, kSales).variable(slot::y, kCost).variable(slot::colorresponse, kWeight);
       },
       " X=Sales Y=Cost ColorResponse=Weight"},
      {"heat-map colour group", "HEATMAPPARM",
       [](TestStatement& s) {
         s.variable(slot::x, kSales).variable(slot::y, kCost).variable(slot::colorgroup, kShop);
       },
       " X=Sales Y=Cost colorGroup=Shop"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestStatement statement(c.keyword);
    c.fill(statement);
    EXPECT_EQ(roles(statement), c.written);
    graph_state_release(state_).ok();  // each plot in a run of its own
    // The release ends the run, so the input data set has to be put back: the next statement finds
    // its variables through it.
    state_.input_data = input_;
  }
  EXPECT_TRUE(message_ids().empty());
}

// A limit or high-low variable belongs to the axis that its plot leaves free. The band has X=Day,
// so Sales counts for Y; the high-low plot has Y=Region, so Weight counts for X. The second plot
// uses other value columns, as both plots write into one record.
TEST_F(PlotRolesTest, LimitAndHighLowRolesRecordTheirAxis) {
  TestStatement band("BAND");
  band.variable(slot::x, kDay).variable(slot::upper, kSales).variable(slot::lower, kCost);
  roles(band);
  EXPECT_EQ(role_bits("Sales"), kRoleY);  // a band along X has its limits on Y
  TestStatement highlow("HIGHLOW");
  highlow.variable(slot::y, kRegion).variable(slot::high, kWeight).variable(slot::low, kLongName);
  roles(highlow);
  EXPECT_EQ(role_bits("Weight"), kRoleX);  // the Y role is taken: the values run along X
}

TEST_F(PlotRolesTest, LimitsOfABandAsNumbersAndVariables) {
  TestStatement numbers("BAND");
  numbers.variable(slot::y, kDay).number(slot::upper, 5).number(slot::lower, 1);
  EXPECT_EQ(roles(numbers), " Y=Day LimitUpper=5 LimitLower=1");
  TestStatement variables("BAND");
  variables.variable(slot::y, kDay).number(slot::upper, 5).variable(slot::lower, kCost);
  EXPECT_EQ(roles(variables), " Y=Day LimitUpper=5 LimitLower=Cost");
}

// The category of the first chart is recorded, and a later chart with another one is refused with
// status 1. Region is set by the first box, so a second box on Shop fails, a line chart on Region
// passes and a dot plot on Shop fails with a message of its own.
TEST_F(PlotRolesTest, OneCategoryForBoxesAndOneForSummarizedCharts) {
  TestStatement first("VBOX");
  first.variable(slot::x, kRegion).variable(slot::y, kSales);
  roles(first);
  EXPECT_EQ(state_.category_var, static_cast<uint32_t>(kRegion));
  EXPECT_EQ(host::atom_text(state_.class_var_name), "Region");
  EXPECT_EQ(state_.category_var_type, 2u);

  TestStatement second("HBOX");
  second.variable(slot::x, kShop).variable(slot::y, kSales);
  EXPECT_EQ(run_group(second, write_plot_roles), 1);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::box_category_differs)});
  EXPECT_EQ(message_args(0), std::vector<std::string>{"Shop"});

  TestStatement same("VLINE");
  same.variable(slot::x, kRegion);
  EXPECT_EQ(run_group(same, write_plot_roles), 0);
  TestStatement other("DOT");
  other.variable(slot::x, kShop);
  EXPECT_EQ(run_group(other, write_plot_roles), 1);
  EXPECT_EQ(message_ids().back(), id(msg::matrix::category_differs));
}

TEST_F(PlotRolesTest, NumericCategoryWithoutFormatIsShownWithBest6) {
  TestStatement bar("VBAR");
  // Cost is numeric and has no format, so the step gives it one. The format goes into the variable
  // description of the input data set, which is why the test reads it back from there and not from
  // the written text.
  bar.variable(slot::x, kCost);
  roles(bar);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::category_format_best6)});
  const VarInfo* info = nullptr;
  ASSERT_TRUE(host::get_variable(state_.input_data, kCost, &info).ok());
  EXPECT_EQ(host::variable_format_name(*info), "BEST");
  EXPECT_EQ(info->format_width, 6);

  // A pre-summarized bar has a category of its own and stacks by its responses.
  TestStatement own("VBARPARM");
  // The category of a pre-summarized bar goes into category_var2, so Weight does not clash with
  // Cost, which stays in category_var. The stacking list takes the pair of category and response.
  own.variable(slot::x, kWeight).variable(slot::y, kSales);
  roles(own);
  EXPECT_EQ(message_ids().back(), id(msg::chart::category_format_best6));
  EXPECT_EQ(state_.category_var2, static_cast<uint32_t>(kWeight));
  EXPECT_EQ(state_.category_var, static_cast<uint32_t>(kCost));
  EXPECT_EQ(entries(state_.stacked_bars), (std::vector<int32_t>{kWeight, kSales}));
}

TEST_F(PlotRolesTest, PrimaryPlotRecordsItsVariables) {
  TestStatement bar("VBAR");
  bar.variable(slot::x, kRegion).variable(slot::y, kSales);
  // The second argument makes the statement the primary plot. A bar then records its response in
  // matrix_y_var, a histogram its analysis column.
  EXPECT_EQ(write(bar, true), 0);
  EXPECT_EQ(state_.matrix_y_var, static_cast<uint32_t>(kSales));
  EXPECT_EQ(state_.category_var_type, 2u);

  TestStatement histogram("HISTOGRAM");
  histogram.variable(slot::x, kCost);
  state_.matrix_y_var = 0;
  EXPECT_EQ(write(histogram, true), 0);
  EXPECT_EQ(state_.matrix_y_var, static_cast<uint32_t>(kCost));

  // Any other primary plot with a character X has character classes.
  state_.category_var_type = 0;
  TestStatement scatter("SCATTER");
  scatter.variable(slot::x, kShop).variable(slot::y, kSales);
  EXPECT_EQ(write(scatter, true), 0);
  EXPECT_EQ(state_.category_var_type, 2u);
}

// The first plot stores its X and Y variables, and the second is compared with them. On a match
// the state moves from present to subpixel_off. After the second plot the stored X goes back to 0,
// so the third plot starts a new pair.
TEST_F(PlotRolesTest, ScatterOnTheSeriesPointsSwitchesSubpixelOff) {
  TestStatement series("SERIES");
  series.variable(slot::x, kDay).variable(slot::y, kCost);
  EXPECT_EQ(write(series), 0);
  EXPECT_EQ(state_.line_plot_present, LinePlotState::present);
  EXPECT_EQ(state_.plot_marker_value, kDay);
  EXPECT_EQ(state_.plot_line_value, kCost);

  TestStatement scatter("SCATTER");
  scatter.variable(slot::x, kDay).variable(slot::y, kCost);
  EXPECT_EQ(write(scatter), 0);
  EXPECT_EQ(state_.line_plot_present, LinePlotState::subpixel_off);
  EXPECT_EQ(state_.scatter_present, 0);
  EXPECT_EQ(state_.plot_marker_value, 0);

  // A third plot opens a new comparison; forced sub-pixel rendering stays.
  state_.line_plot_present = LinePlotState::subpixel_forced;
  // The forced state is set by hand. The scatter and the series then match on Sales and Cost,
  // which would otherwise switch sub-pixel rendering off, but the forced state wins.
  TestStatement again("SCATTER");
  again.variable(slot::x, kSales).variable(slot::y, kCost);
  EXPECT_EQ(write(again), 0);
  EXPECT_EQ(state_.plot_marker_value, kSales);
  TestStatement last("SERIES");
  last.variable(slot::x, kSales).variable(slot::y, kCost);
  EXPECT_EQ(write(last), 0);
  EXPECT_EQ(state_.line_plot_present, LinePlotState::subpixel_forced);
}

// The references are keyed by the variable name in upper case and hold the identifier, an
// underscore and that name: Shops with Shop gives Shops_SHOP. The first identifier bound to a
// variable stays, and the statements run in one record so that the second can conflict with it.
TEST_F(PlotRolesTest, BlockAndColourRolesThroughAttributeMaps) {
  state_.dattrmap_usable = 1;
  state_.rattrmap_usable = 1;
  add_id(state_.dattrmap_ids, "Shops");
  add_id(state_.rattrmap_ids, "Heat");

  TestStatement block("BLOCK");
  block.variable(slot::x, kDay).variable(slot::block, kShop).text(slot::attrid, "Shops");
  EXPECT_EQ(roles(block), " X=Day Block=Shops_SHOP");
  EXPECT_EQ(reference(state_.discrete_attr_vars, "SHOP"), "Shops_SHOP");
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kDay, kShop}));

  // Another identifier for the same variable: the plain name and a warning.
  add_id(state_.dattrmap_ids, "Other");
  TestStatement second("BLOCK");
  second.variable(slot::x, kDay).variable(slot::block, kShop).text(slot::attrid, "Other");
  EXPECT_EQ(roles(second), " X=Day Block=Shop");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::attribute_map_conflict)});
  // An identifier the map data set does not hold.
  TestStatement unknown("BLOCK");
  unknown.variable(slot::x, kDay).variable(slot::block, kRegion).text(slot::attrid, "None");
  EXPECT_EQ(roles(unknown), " X=Day Block=Region");
  EXPECT_EQ(message_ids().back(), id(msg::matrix::unknown_attribute_map_id));
  EXPECT_EQ(message_args(1), std::vector<std::string>{"None"});

  TestStatement heat("HEATMAPPARM");
  heat.variable(slot::x, kSales)
      .variable(slot::y, kCost)
      .variable(slot::colorresponse, kWeight)
      .variable(slot::colorgroup, kShop)
      .text(slot::rattrid, "Heat");
  // Both colour roles are given, but only the response is written, here through the range map and
  // under colorResponse with a small c.
  EXPECT_EQ(roles(heat), " X=Sales Y=Cost colorResponse=Heat_WEIGHT");
  EXPECT_EQ(reference(state_.range_attr_vars, "WEIGHT"), "Heat_WEIGHT");
  EXPECT_EQ(host::atom_text(state_.color_response_name), "Weight");
  EXPECT_EQ(state_.color_response_label, nullptr);
}

TEST_F(PlotRolesTest, ColourRolesAreUsedUpAndCheckedForNumbers) {
  TestStatement heat("HEATMAPPARM");
  heat.variable(slot::x, kSales)
      .variable(slot::y, kCost)
      .variable(slot::colorresponse, kWeight)
      .variable(slot::colorgroup, kShop);
  bool used_up = false;
  EXPECT_EQ(run_group(heat,
                      [](MatrixPlotContext& c) -> host::Status {
                        // The context can be checked only inside the run, so the roles run first
                        // and the lambda then adds a marker text if the options look right. The
                        // status of the roles is passed on unchanged, or a failure would be lost.
                        const host::Status result = write_plot_roles(c);
                        // The colour response is written; the group stays for the group roles.
                        if (!c.options.given(slot::colorresponse) && c.options.given(slot::colorgroup) &&
                            c.color_legend)
                          c.out.text("|ok");
                        return result;
                      }),
            0);
  used_up = take().ends_with("|ok");
  EXPECT_TRUE(used_up);

  TestStatement character("HEATMAPPARM");
  character.variable(slot::x, kSales).variable(slot::y, kCost).variable(slot::colorresponse, kShop);
  EXPECT_EQ(run_group(character, write_plot_roles), 1);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::role_needs_number)});
  EXPECT_EQ(message_args(0), (std::vector<std::string>{" COLORRESPONSE", "COLORRESPONSE=", "Shop"}));
}

TEST_F(PlotRolesTest, CharacterVariableInANumericRoleEndsTheStatement) {
  TestStatement band("BAND");
  // Only the upper limit is given, and it is a character column, so the message must come from
  // this role. The role name keeps the leading space with which it would be written.
  band.variable(slot::x, kDay).variable(slot::upper, kShop);
  EXPECT_EQ(run_group(band, write_plot_roles), 1);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::role_needs_number)});
  EXPECT_EQ(message_args(0), (std::vector<std::string>{" LimitUpper=", "UPPER=", "Shop"}));
}

}  // namespace
}  // namespace vutest
