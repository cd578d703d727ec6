// The shared role writer driven by a table other than the chart procedure's: the panel
// procedure has its own refusal message, records no axis kind for a continuous role and
// has no secondary axes. Whatever the table says must reach the text and the run record.
#include <string>
#include <vector>

#include "template/plot/role_writer.h"
#include "template/text/template_out.h"
#include "tests/template/data/fixture.h"

namespace vutest {
namespace {

struct Refusal {
  std::string role, subject, name;
};
std::vector<Refusal> g_refusals;

void record_refusal(std::string_view role, std::string_view subject, std::string_view name) {
  g_refusals.push_back({std::string(role), std::string(subject), std::string(name)});
}

// Flag numbers chosen apart from the chart procedure's on purpose.
constexpr RoleWriterTable kPanelTable{
    .roles = kStandardRoleRows,
    .refused = record_refusal,
    .continuous_axis_kind = 0,
    .x2axis_flag = -1,
    .y2axis_flag = -1,
    .name_literals_mark = 55,
    .discrete_x_flag = 85,
    .discrete_y_flag = 86,
};

class PanelRoleWriterTest : public RunRecordTest {
 protected:
  void SetUp() override {
    g_refusals.clear();
    open_input("sales", "Region,Amount,Day\nEast,1,20000\nWest,2,20001\n",
               R"({"variables":{"Day":{"format":"DATE9."}}})");
  }
  int32_t write(std::string_view role, int32_t variable) {
    TemplateOut out(text_);
    return tpl_write_role_variable(out, role, variable, state_, RoleStatement{}, kPanelTable).code();
  }
  std::string text_;
};

TEST_F(PanelRoleWriterTest, WritesThroughItsOwnTable) {
  struct Case {
    const char* role;
    int32_t variable;  // 1 Region, 2 Amount, 3 Day
    const char* written;
    uint32_t kind_x, kind_y;
  };
  const Case cases[] = {
      {" X=", 2, " X=Amount", 0, 0},           // continuous: the table's kind, not linear
      {" Y=", 1, " Y=Region", 0, 0},           // no statement: no discrete rule applies
      {"XLU", 2, " LimitUpper=Amount", 0, 0},  // pseudo-role of the shared rows
      {" X=", 3, " X=Day", 24, 0},             // time format: time axis
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    text_.clear();
    state_.axis_kind_x = state_.axis_kind_y = 0;
    EXPECT_EQ(write(c.role, c.variable), 0);
    EXPECT_EQ(text_, c.written);
    EXPECT_EQ(state_.axis_kind_x, c.kind_x);
    EXPECT_EQ(state_.axis_kind_y, c.kind_y);
  }
  EXPECT_TRUE(g_refusals.empty());
}

// The refusal gets the role in the template's words, the option the user wrote for it and
// the variable.
TEST_F(PanelRoleWriterTest, CharacterVariableGoesToTheTablesRefusal) {
  struct Case {
    const char* role;
    const char* carried;
    const char* subject;
  };
  const Case cases[] = {
      {"YHIGH", " High=", "HIGH="},
      {"XLL", " LimitLower=", "LOWER="},
      {" ErrorUpper=", " ErrorUpper=", "YERRORUPPER="},
      {"LIMITUPPER", " ErrorUpper=", "LIMITUPPER="},
      {" Freq=", " Freq=", "FREQ="},
      {" LineThicknessResponse=", " LineThicknessResponse=", "THICKRESP="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    g_refusals.clear();
    text_.clear();
    EXPECT_EQ(write(c.role, 1), 1);
    EXPECT_EQ(text_, "");
    ASSERT_EQ(g_refusals.size(), 1u);
    EXPECT_EQ(g_refusals[0].role, c.carried);
    EXPECT_EQ(g_refusals[0].subject, c.subject);
    EXPECT_EQ(g_refusals[0].name, "Region");
  }
}

// A role that stands for the pending weight (a fit's markers count a point by it) is the
// WEIGHT= variable, whichever role the template gives it.
TEST_F(PanelRoleWriterTest, ARoleStandingForTheWeightIsNamedWeight) {
  state_.pending_weight_var = 1;
  EXPECT_EQ(write(" Freq=", 1), 1);
  ASSERT_EQ(g_refusals.size(), 1u);
  EXPECT_EQ(g_refusals[0].role, " Freq=");
  EXPECT_EQ(g_refusals[0].subject, "WEIGHT=");
}

TEST_F(PanelRoleWriterTest, NameLiteralMarkIsTheTablesFlag) {
  state_.stmt_flags[55 / 8] |= static_cast<uint8_t>(0x80 >> (55 % 8));
  EXPECT_EQ(write(" X=", 2), 0);
  EXPECT_EQ(text_, " X='Amount'n");
}

}  // namespace
}  // namespace vutest
