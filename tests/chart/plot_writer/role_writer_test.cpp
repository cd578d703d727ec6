/*
 * Drives chart_write_role_variable with one role at a time and checks three results: the template
 * text, the status with its messages, and the marks left in the plot state, such as axis kinds,
 * role bits, registered variables and a pending weight. Calls within a test share state_, so an
 * earlier role can decide what a later one records. The class test at the end of the role tests
 * checks how format names map to date intervals. The last test follows the same writer into an
 * emulated renderer's data object and reads back the columns it registered there.
 */
#include "chart/role_writer.h"
#include "chart_options.h"

#include "emulator/render/render.h"
#include "host/abi.h"
#include "host/object_handles.h"
#include "host/object_keys.h"
#include "template/plot/plot_codes.h"
#include "template/text/template_out.h"
#include "tests/chart/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

class RoleWriterTest : public PlotWriterTest {
 protected:
  // Writes into the fixture's text_, which take() reads back. The code is 0 for an accepted role,
  // 1 for a role refused with a message, or a host status such as kStatusNotFound passed through.
  int32_t role(std::string_view role_text, int32_t variable, std::string_view keyword = {}) {
    TemplateOut out(text_);
    return chart_write_role_variable(out, role_text, variable, state_, keyword).code();
  }
  // Reads the role bits kept under the variable's name: they are the third byte of an eight-byte
  // text. A name without an entry, or a text of another length, gives 0, so 0 alone does not tell
  // a missing entry from an empty one.
  uint8_t axis_bits(std::string_view name) {
    host::Value value;
    bool found = false;
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(
        state_.response_roles.get(host::Value::atom(host::make_atom(name)), value, found, kArgText).ok());
    return found && value.as_text().size() == 8 ? static_cast<uint8_t>(value.as_text()[2]) : 0;
  }
};

// One call and its outcome. The written text is compared for refused roles too, where it must be
// empty; an empty text with a null refused_text is a role that is accepted without writing.
struct RoleCase {
  const char* what;
  const char* role;
  int32_t variable;
  const char* keyword;
  const char* written;
  const char* refused_text;  // the role as the message carries it, as written; null: accepted
  const char* subject;       // what the message shows for it: the option or the statement
};

// The keyword decides as much as the role: " X=" with the character variable Region is refused for
// HISTOGRAM but written for VBAR. The message may also carry another text than the one passed in:
// "LIMITLOWER" is reported as " ErrorLower=", and " Y=" of VBARPARM as " VBAR" with the option
// RESPONSE=.
TEST_F(RoleWriterTest, RoleTextsAndNumericChecks) {
  const RoleCase cases[] = {
      {"limit upper on X", "XLU", kSales, "", " LimitUpper=Sales", nullptr, nullptr},
      {"limit lower on Y", "YLL", kSales, "", " LimitLower=Sales", nullptr, nullptr},
      {"high and low", "YHIGH", kCost, "", " High=Cost", nullptr, nullptr},
      {"character limit", "XLU", kRegion, "", "", " LimitUpper=", "UPPER="},
      {"character low", "XLOW", kRegion, "", "", " Low=", "LOW="},
      {"histogram variable by position", " X=", kSales, "HISTOGRAM", " Sales", nullptr, nullptr},
      {"fringe variable by position", " X=", kSales, "FRINGE", " Sales", nullptr, nullptr},
      // The analysis variable of these plots is carried by its role, as it is given, and
      // shown as the statement's own.
      {"character histogram variable", " X=", kRegion, "HISTOGRAM", "", " X=", "The HISTOGRAM statement"},
      {"character density variable", " X=", kRegion, "DENSITY", "", " X=", "The DENSITY statement"},
      {"character fringe variable", " X=", kRegion, "FRINGE", "", " X=", "The FRINGE statement"},
      {"character box analysis variable", " Y=", kRegion, "VBOX", "", " VBOX", "The VBOX statement"},
      {"character line response", " Y=", kRegion, "HLINE", "", " HLINE", "RESPONSE="},
      {"character bar response", " Y=", kShop, "VBARPARM", "", " VBAR", "RESPONSE="},
      {"character fit variable", " X=", kShop, "REG", "", " X=", "X="},
      {"character frequency", " Freq=", kShop, "", "", " Freq=", "FREQ="},
      {"character weight", " Weight=", kShop, "", "", " Weight=", "WEIGHT="},
      {"character error bar", " YErrorUpper=", kShop, "", "", " YErrorUpper=", "YERRORUPPER="},
      {"character bar limit", "LIMITLOWER", kShop, "", "", " ErrorLower=", "LIMITLOWER="},
      {"character rotation", " Rotate=", kShop, "", "", " Rotate=", "ROTATE="},
      {"character origin", " XOrigin=", kShop, "", "", " XOrigin=", "XORIGIN="},
      {"character group is fine", " Group=", kRegion, "SCATTER", " Group=Region", nullptr, nullptr},
      {"character category is fine", " X=", kRegion, "VBAR", " X=Region", nullptr, nullptr},
      {"register only", " ", kSales, "", "", nullptr, nullptr},
      {"unknown role as passed", " MarkerCharacter=", kShop, "", " MarkerCharacter=Shop", nullptr, nullptr},
      // A bar's limit, passed by its option's name, is written as an error role.
      {"bar limit", "LIMITUPPER", kSales, "", " ErrorUpper=Sales", nullptr, nullptr},
  };
  for (const RoleCase& c : cases) {
    // Clearing here lets a case count its own messages alone. The plot state is not reset, so axis
    // kinds and registered variables carry over from row to row.
    host_.messages().clear();
    const int32_t result = role(c.role, c.variable, c.keyword);
    EXPECT_EQ(take(), c.written) << c.what;
    if (c.refused_text == nullptr) {
      EXPECT_EQ(result, 0) << c.what;
      EXPECT_TRUE(message_ids().empty()) << c.what;
    } else {
      EXPECT_EQ(result, 1) << c.what;
      // Must stop the test on a mismatch, since the arguments of message 0 are read next and need
      // a message to be there.
      ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::role_needs_number)}) << c.what;
      // The refused rows use Region and Shop alone. A refused row with another variable needs its
      // name added here.
      const std::string name = c.variable == kRegion ? "Region" : "Shop";
      EXPECT_EQ(message_args(0), (std::vector<std::string>{c.refused_text, c.subject, name})) << c.what;
    }
  }
}

// The statement parser resolved every variable against the input: one the input lacks is the
// host's failure, passed up for the run to report.
TEST_F(RoleWriterTest, UnknownVariableIsTheHostsFailure) {
  // Index 99 is not in the fixture's input. The host status comes back unchanged instead of the 1
  // used for refusals, and neither text nor message is left behind.
  EXPECT_EQ(role(" X=", 99), kStatusNotFound);
  EXPECT_EQ(take(), "");
  EXPECT_TRUE(message_ids().empty());
}

// A limit role counts for the axis it lies on, so "XLU" sets the kind of X just as " X=" would. On
// Y the format of the variable decides, which makes Month a time axis although Sales gives a
// linear one.
TEST_F(RoleWriterTest, AxisKindsFollowRolesAndFormats) {
  ASSERT_EQ(role("XLU", kSales), 0);
  EXPECT_EQ(state_.axis_kind_x, kAxisLinear);
  ASSERT_EQ(role(" Y=", kMonth), 0);
  EXPECT_EQ(state_.axis_kind_y, kAxisTime);
  take();
}

TEST_F(RoleWriterTest, TimeFormatsMakeTimeAxes) {
  ASSERT_EQ(role(" X=", kDay), 0);
  EXPECT_EQ(state_.axis_kind_x, kAxisTime);
  ASSERT_EQ(role(" Y=", kYear), 0);
  EXPECT_EQ(state_.axis_kind_y, kAxisTime);
  // An axis kind once set stays.
  ASSERT_EQ(role(" X=", kSales), 0);
  // Sales on an axis without a kind gives kAxisLinear, so a time kind here shows that the first
  // role won.
  EXPECT_EQ(state_.axis_kind_x, kAxisTime);
  take();
}

// The two flags send the roles to the second axes: the kind of the first X axis keeps 0, the value
// of an axis nothing has set. Sales serves both roles, so its one entry gathers both second-axis
// bits.
TEST_F(RoleWriterTest, SecondAxesFollowTheStatementFlags) {
  state_.set_flag(chart_options::plot::flag::x2axis);
  state_.set_flag(chart_options::plot::flag::y2axis);
  ASSERT_EQ(role(" X=", kSales), 0);
  ASSERT_EQ(role(" Y=", kSales), 0);
  EXPECT_EQ(state_.axis_kind_x, 0u);
  EXPECT_EQ(state_.axis_kind_x2, kAxisLinear);
  EXPECT_EQ(state_.axis_kind_y2, kAxisLinear);
  EXPECT_EQ(axis_bits("Sales"), kRoleX2 | kRoleY2);
  take();
}

TEST_F(RoleWriterTest, CategoryRolesAreDiscrete) {
  // For HBAR the " Y=" role holds the category, so numeric Sales gives a discrete axis where it
  // would otherwise be linear. The text and the role bits are those of an ordinary Y role.
  ASSERT_EQ(role(" Y=", kSales, "HBAR"), 0);
  EXPECT_EQ(take(), " Y=Sales");
  EXPECT_EQ(state_.axis_kind_y, kAxisDiscrete);
  EXPECT_EQ(axis_bits("Sales"), kRoleY);
  ASSERT_EQ(role(" X=", kRegion, "SCATTER"), 0) << "a character X is discrete";
  EXPECT_EQ(state_.axis_kind_x, kAxisDiscrete);
  take();
}

TEST_F(RoleWriterTest, HeatMapDiscreteSwitches) {
  // With this flag set, numeric Sales on X turns discrete while Cost on Y stays linear: the two
  // axes of a heat map are switched separately.
  state_.set_flag(85);
  ASSERT_EQ(role(" X=", kSales, "HEATMAP"), 0);
  ASSERT_EQ(role(" Y=", kCost, "HEATMAP"), 0);
  EXPECT_EQ(state_.axis_kind_x, kAxisDiscrete);
  EXPECT_EQ(state_.axis_kind_y, kAxisLinear) << "DISCRETEY is not set";
  take();
}

// Four calls leave two registered variables, in the order of their first use: a repeated role adds
// no second entry. The role bits of Sales are joined instead of replaced, so X followed by Y
// leaves both set.
TEST_F(RoleWriterTest, RegisteredOnceAndAxisBitsAccumulate) {
  ASSERT_EQ(role(" X=", kSales), 0);
  ASSERT_EQ(role(" Y=", kSales), 0);
  ASSERT_EQ(role(" Group=", kRegion), 0);
  ASSERT_EQ(role(" Group=", kRegion), 0);
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kSales, kRegion}));
  EXPECT_EQ(axis_bits("Sales"), kRoleX | kRoleY);
  take();
}

// A pending weight serves one role and is then reset to 0. With it, Cost becomes an expression
// that yields a missing value wherever Weight is not positive; the same call made again writes
// plain Cost.
TEST_F(RoleWriterTest, PendingWeightWrapsTheNextRole) {
  state_.pending_weight_var = kWeight;
  ASSERT_EQ(role(" Freq=", kCost), 0);
  EXPECT_EQ(take(), " Freq=eval(ifn(Weight>0,Cost,.))");
  EXPECT_EQ(state_.pending_weight_var, 0u);
  ASSERT_EQ(role(" Freq=", kCost), 0);
  EXPECT_EQ(take(), " Freq=Cost");
  // Set anew because the first role used it up. When the variable written is the weight itself,
  // the expression yields 1 or 0 instead of the variable's value.
  state_.pending_weight_var = kWeight;
  ASSERT_EQ(role(" Weight=", kWeight), 0);
  EXPECT_EQ(take(), " Weight=eval(ifn(Weight>0,1,0))");
}

// The flag turns a variable name into a quoted literal with the suffix n. Inside an eval
// expression the two names are quoted one by one, not the expression as a whole.
TEST_F(RoleWriterTest, NameLiterals) {
  state_.set_flag(chart_options::mark::name_literals);
  ASSERT_EQ(role(" X=", kSales), 0);
  EXPECT_EQ(take(), " X='Sales'n");
  state_.pending_weight_var = kWeight;
  ASSERT_EQ(role(" Freq=", kCost), 0);
  EXPECT_EQ(take(), " Freq=eval(ifn('Weight'n>0,'Cost'n,.))");
}

// Classes run from 1 for days and datetimes through 2 for months and 3 for quarters to 4 for
// years; 0 means no date format known here. Letter case, the width and the closing dot do not
// matter: "datetime20" falls in the same class as "DATE9.".
TEST(DateFormatInterval, ClassesOfFormats) {
  EXPECT_EQ(date_format_interval("DATE9."), 1);
  EXPECT_EQ(date_format_interval("datetime20"), 1);
  EXPECT_EQ(date_format_interval("WEEKDATE29."), 1);
  EXPECT_EQ(date_format_interval("E8601DA10."), 0);  // not in the table of date formats
  EXPECT_EQ(date_format_interval("MONYY7."), 2);
  EXPECT_EQ(date_format_interval("YYQ6"), 3);
  EXPECT_EQ(date_format_interval("YEAR"), 4);
  EXPECT_EQ(date_format_interval("BEST12."), 0);
  EXPECT_EQ(date_format_interval(""), 0);
}

}  // namespace
}  // namespace vutest

namespace vutest {
namespace {

// Columns of the emulated renderer's data object, as the role writer registers them.
class RendererColumnsTest : public PlotWriterTest {};

// Three roles name two variables, and Cost, used for X and again for the group, must still give
// one column. Columns come in the order of first use.
TEST_F(RendererColumnsTest, EachVariableOnceWithLabelAndDoubleLength) {
  emu::install_render_services(host_);
  host::Object data;
  host::Args create;
  create.int32(host::key::data_option, -1).atom(host::key::name, host::make_atom("LocalDataObj"));
  ASSERT_TRUE(host::create_object("rvx", "data", create, data).ok());
  // The state takes over the object here; from now on it is reached through state_.render_data,
  // not through the local handle.
  state_.render_data = std::move(data);

  std::string text;
  TemplateOut out(text);
  ASSERT_EQ(chart_write_role_variable(out, " X=", kCost, state_, "SCATTER").code(), 0);
  ASSERT_EQ(chart_write_role_variable(out, " Y=", kSales, state_, "SCATTER").code(), 0);
  ASSERT_EQ(chart_write_role_variable(out, " Group=", kCost, state_, {}).code(), 0);
  host::Args end;
  // The column definitions are closed before the list is asked for.
  ASSERT_TRUE(state_.render_data.invoke(host::method::end_columns, end).ok());
  host::Args sizes;
  sizes.out_kind(host::key::chain, kArgRecord);
  ASSERT_TRUE(state_.render_data.get_attributes(sizes).ok());
  // The attribute comes back as a bare pointer to the first record of a linked list. The test
  // reads through it and does not free it.
  const auto* column = static_cast<const RenderedColumnInfo*>(sizes.result_of(host::key::chain).as_pointer());
  std::vector<std::string> seen;
  // Joining name, label and length into one string lets a single comparison check the number of
  // columns, their order and their contents.
  for (; column != nullptr; column = column->next) {
    seen.push_back(std::string(host::atom_text(column->name)) + "|" +
                   std::string(host::atom_text(column->label)) + "|" + std::to_string(column->length));
  }
  // A variable without a label is labelled with its name.
  EXPECT_EQ(seen, (std::vector<std::string>{"Cost|Cost|8", "Sales|Sales in k$|8"}));
}

}  // namespace
}  // namespace vutest
