// The panel procedure's role writer: its keyword rules, its message for a character
// variable in a numeric role, and what it records for the axes.
#include <string>

#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;

// Calls matrix_write_role_variable directly, with no statement around it. Both text_ and state_
// live as long as the test, so axis kinds, registered variables and a pending weight pass from one
// role() call to the next; a test that needs a fresh start has to reset them itself.
class MatrixRoleWriterTest : public MatrixPlotWriterTest {
 protected:
  // Returns the status code, 0 when the role was accepted and 1 when the variable was refused. The
  // written text stays in text_ for the caller to compare.
  int32_t role(std::string_view role_text, int32_t variable, std::string_view keyword = {}) {
    TemplateOut out(text_);
    return matrix_write_role_variable(out, role_text, variable, state_, keyword).code();
  }
  // Looks the variable up by its name atom in response_roles. A table that was never made, a
  // failed lookup and a missing entry all give 0, so 0 alone does not tell them apart.
  uint8_t axis_bits(std::string_view name) {
    host::Value value;
    bool found = false;
    if (!state_.response_roles ||
        state_.response_roles.get(host::Value::atom(host::make_atom(name)), value, found, kArgText)
            .failed() ||
        !found)
      return 0;
    // The entry is a text used as a small record; the byte at kRoleByte holds the axis roles as
    // bits.
    return static_cast<uint8_t>(value.as_text()[kRoleByte]);
  }
};

// In the kind columns 0 means that nothing was recorded, 24 a time axis and 25 a discrete one. The
// keyword decides as much as the variable: kSales on " X=" leaves 0 for SCATTER but 25 for VBOX.
TEST_F(MatrixRoleWriterTest, KeywordRulesDecideTextAndAxisKind) {
  struct Case {
    const char* role;
    const char* keyword;
    int32_t variable;
    const char* written;
    uint32_t kind_x, kind_y;
  };
  const Case cases[] = {
      {" X=", "SCATTER", kSales, " X=Sales", 0, 0},  // continuous: no kind recorded
      {" X=", "SCATTER", kRegion, " X=Region", 25, 0},
      {" X=", "VBAR", kRegion, " X=Region", 25, 0},
      {" X=", "VBOX", kSales, " X=Sales", 25, 0},  // a category is discrete whatever its type
      {" Y=", "DOT", kRegion, " Y=Region", 0, 25},
      {" Y=", "HLINE", kSales, " Y=Sales", 0, 25},
      {" Y=", "VLINE", kRegion, " Y=Region", 0, 0},  // the response of a line chart is not checked here
      {" X=", "HBAR", kRegion, " X=Region", 0, 0},
      {" X=", "HISTOGRAM", kSales, " Sales", 0, 0},  // the analysis column goes by position
      {" X=", "DENSITY", kCost, " Cost", 0, 0},
      {" X=", "FRINGE", kCost, " Cost", 0, 0},
      {" X=", "SCATTER", kDay, " X=Day", 24, 0},
      {" Y=", "SCATTER", kMonth, " Y=Month", 0, 24},
      {"XLU", "BAND", kCost, " LimitUpper=Cost", 0, 0},
      {"YLL", "BAND", kCost, " LimitLower=Cost", 0, 0},
      {"XHIGH", "HIGHLOW", kCost, " High=Cost", 0, 0},
      {"YLOW", "HIGHLOW", kCost, " Low=Cost", 0, 0},
      {" Group=", "", kRegion, " Group=Region", 0, 0},
      {" ", "", kRegion, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + c.role);
    text_.clear();
    // A kind once set is kept by later roles, so without this reset the 25 of one row would show
    // up in rows that expect 0.
    state_.axis_kind_x = state_.axis_kind_y = 0;
    EXPECT_EQ(role(c.role, c.variable, c.keyword), 0);
    EXPECT_EQ(text_, c.written);
    EXPECT_EQ(state_.axis_kind_x, c.kind_x);
    EXPECT_EQ(state_.axis_kind_y, c.kind_y);
  }
  EXPECT_TRUE(message_ids().empty());
}

// kRegion is a character variable, and each row puts it in a role that takes numbers only. The
// refusal must return 1, write no text and leave exactly one message.
TEST_F(MatrixRoleWriterTest, CharacterVariableInNumericRoleNamesTheRoleOrStatement) {
  struct Case {
    const char* role;
    const char* keyword;
    const char* named;    // carried by the message: the role or the statement, as the template words it
    const char* subject;  // shown: the option the user wrote, or the statement
  };
  const Case cases[] = {
      {" Y=", "VBARPARM", " VBAR", "RESPONSE="},
      {" Y=", "HBARBASIC", " HBAR", "RESPONSE="},
      {" Y=", "VBOX", " VBOX", "The VBOX statement"},
      {" X=", "HISTOGRAM", " HISTOGRAM", "The HISTOGRAM statement"},
      {" X=", "DENSITY", " DENSITY", "The DENSITY statement"},
      {" X=", "FRINGE", " X=", "The FRINGE statement"},
      {" Y=", "LOESS", " Y=", "Y="},
      {"XLU", "BAND", " LimitUpper=", "UPPER="},
      {"YLL", "BAND", " LimitLower=", "LOWER="},
      {"YHIGH", "", " High=", "HIGH="},
      {"XLOW", "", " Low=", "LOW="},
      {" Freq=", "", " Freq=", "FREQ="},
      {" Weight=", "", " Weight=", "WEIGHT="},
      {" XErrorUpper=", "", " XErrorUpper=", "XERRORUPPER="},
      {" ErrorLower=", "", " ErrorLower=", "YERRORLOWER="},
      {"LIMITUPPER", "", " ErrorUpper=", "LIMITUPPER="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + c.role);
    text_.clear();
    // Emptied for each row so that index 0 below is this row's message.
    host_.messages().clear();
    EXPECT_EQ(role(c.role, kRegion, c.keyword), 1);
    EXPECT_EQ(text_, "");
    // Has to be an ASSERT: message_args(0) is read next and needs a message to be there.
    ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::role_needs_number)});
    EXPECT_EQ(message_args(0), (std::vector<std::string>{c.named, c.subject, "Region"}));
  }
  // Nothing was registered for the refused variable.
  int32_t registered = 0;
  // state_ is not reset between the rows, so a count of 0 here covers all of the refusals above.
  EXPECT_TRUE(collection_count(state_.registered_vars, registered).ok());
  EXPECT_EQ(registered, 0);
}

// kCost is used twice, as X of the scatter and as an upper limit on Y. It must be registered once,
// in first-use order, while its role bits add up to kRoleX | kRoleY.
TEST_F(MatrixRoleWriterTest, OneColumnPerVariableAndTheAxisRolesItPlays) {
  EXPECT_EQ(role(" X=", kCost, "SCATTER"), 0);
  EXPECT_EQ(role("YLU", kCost, "BAND"), 0);
  EXPECT_EQ(role(" X=", kSales, "SCATTER"), 0);
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kCost, kSales}));
  EXPECT_EQ(axis_bits("Cost"), kRoleX | kRoleY);
  EXPECT_EQ(axis_bits("Sales"), kRoleX);
}

TEST_F(MatrixRoleWriterTest, TimeFormatsOfTheAxes) {
  // The first role that reaches an axis fixes its kind.
  EXPECT_EQ(role(" Y=", kMonth, "SCATTER"), 0);
  // Checked before kYear reaches the same axis; for the later roles only acceptance is tested.
  EXPECT_EQ(state_.axis_kind_y, 24u);
  EXPECT_EQ(role(" Y=", kYear, "SCATTER"), 0);
  EXPECT_EQ(role(" X=", kDay, "SCATTER"), 0);
}

TEST_F(MatrixRoleWriterTest, HeatMapAxesAreDiscreteOnRequest) {
  TestStatement heatmap("HEATMAP");
  heatmap.flag(opt::heatmap::flag::discretex);
  // role() hands the writer no statement, so the flags must be copied before the first call.
  copy_flags(heatmap);
  EXPECT_EQ(role(" X=", kSales, "HEATMAP"), 0);
  EXPECT_EQ(role(" Y=", kCost, "HEATMAP"), 0);
  EXPECT_EQ(state_.axis_kind_x, 25u);
  // The flag asks for a discrete X axis only, so the numeric Y variable still records no kind.
  EXPECT_EQ(state_.axis_kind_y, 0u);
  // HEATMAPPARM is no HEATMAP: its axes stay as the data make them.
  state_.axis_kind_x = 0;
  EXPECT_EQ(role(" X=", kSales, "HEATMAPPARM"), 0);
  EXPECT_EQ(state_.axis_kind_x, 0u);
}

TEST_F(MatrixRoleWriterTest, PendingWeightWrapsTheNextValue) {
  // A variable number here makes the next written role conditional on a positive weight; 0 means
  // that none is pending.
  state_.pending_weight_var = kWeight;
  EXPECT_EQ(role(" ", kCost), 0);  // registration only: the weight stays pending
  EXPECT_EQ(state_.pending_weight_var, static_cast<uint32_t>(kWeight));
  EXPECT_EQ(role(" Freq=", kCost), 0);
  // Rows whose weight is not positive become missing. Writing the value uses the weight up, hence
  // the 0 checked next.
  EXPECT_EQ(take(), " Freq=eval(ifn(Weight>0,Cost,.))");
  EXPECT_EQ(state_.pending_weight_var, 0u);
  state_.pending_weight_var = kWeight;
  // When the value is the weight itself, the expression turns into an indicator: 1 for a positive
  // weight, otherwise 0.
  EXPECT_EQ(role(" Freq=", kWeight), 0);
  EXPECT_EQ(take(), " Freq=eval(ifn(Weight>0,1,0))");
}

TEST_F(MatrixRoleWriterTest, NamesAsNameLiterals) {
  // With this mark the variable name is written quoted with an n suffix, while the role word stays
  // as it is.
  state_.set_flag(opt::mark::name_literals);
  EXPECT_EQ(role(" X=", kSales, "SCATTER"), 0);
  EXPECT_EQ(take(), " X='Sales'n");
}

}  // namespace
}  // namespace vutest
