// Plot-list checks and the cycling decision over parsed statement lists.
#include <optional>

#include "chart/plot_kinds.h"
#include "template/plot/plot_list_checks.h"
#include "tests/chart/driver/driver_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;

class PlotListTest : public PassTest {
 protected:
  void SetUp() override { write_standard_data(); }
};

// Each case expects both the result code and the full message list, so a rejected mix must give
// exactly one message and an accepted one none.
TEST_F(PlotListTest, IncompatiblePlotsAreRejectedWithTheirMessage) {
  struct Case {
    const char* statements;
    std::optional<host::MessageNumber> message;  // none: accepted
  };
  // The order of the statements can change the message: HBARPARM before VBAR is a clash of
  // orientations, while VBAR before HBARPARM cannot be mixed at all. A list without plots, as in
  // the last case, is accepted.
  const Case cases[] = {
      {"scatter x=x y=y; vbar g;", msg::chart::plots_cannot_mix},
      {"vbar g; hbar g;", msg::chart::mixed_orientations},
      {"hbarparm category=g response=y; vbar g;", msg::chart::mixed_orientations},
      {"vbar g; hbarparm category=g response=y;", msg::chart::plots_cannot_mix},
      {"vbarparm category=g response=y; hbarparm category=g response=y;", msg::chart::plots_cannot_mix},
      {"vbox y; hbox y;", msg::chart::plots_cannot_mix},
      {"histogram x; scatter x=x y=y;", msg::chart::plots_cannot_mix},
      {"scatter x=x y=y; histogram x;", msg::chart::plots_cannot_mix},
      {"fringe x; hbox y;", msg::chart::plots_cannot_mix},
      {"hbox y; fringe x;", msg::chart::plots_cannot_mix},
      {"vbox y; loess x=x y=y;", msg::chart::plots_cannot_mix},
      {"dot g; vline g;", msg::chart::mixed_orientations},
      {"scatter x=x y=y; loess x=x y=y;", std::nullopt},
      {"histogram x; density x;", std::nullopt},
      {"vbar g; vline g;", std::nullopt},
      {"hbar g; dot g; hline g;", std::nullopt},
      {"needle x=x y=y; fringe x;", std::nullopt},
      {"keylegend; xaxis; inset 'a';", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    parse(c.statements);
    if (HasFatalFailure()) return;
    EXPECT_EQ(tpl_check_plot_mix(run().procedure, chart_plot_list_table()).code(), c.message ? 1 : 0);
    EXPECT_EQ(messages(), c.message ? Messages{id(*c.message)} : Messages{});
    run_.reset();
  }
}

TEST_F(PlotListTest, CyclingModeFollowsThePlotList) {
  struct Case {
    const char* statements;
    uint32_t mode;
  };
  // A single plot or a mix of unrelated kinds gives 0. Two scatter plots give 1, and so does VBAR
  // with VBARPARM, although the keywords differ. For fits alone, the number of plots and NOMARKERS
  // both count: two fits give 8 and three give 9, but NOMARKERS on just one of them turns these
  // into 2 and 3, whichever fit carries it in the pair. One scatter plot among the fits brings the
  // result back to 0. Densities likewise go from 4 for two to 5 for three.
  const Case cases[] = {
      {"scatter x=x y=y; scatter x=y y=x;", 1},
      {"scatter x=x y=y; series x=x y=y;", 0},
      {"scatter x=x y=y;", 0},
      {"vbar g; vbarparm category=g response=y;", 1},
      {"reg x=x y=y; loess x=x y=y;", 8},
      {"reg x=x y=y; loess x=x y=y / nomarkers;", 2},
      {"reg x=x y=y / nomarkers; loess x=x y=y;", 2},
      {"reg x=x y=y; loess x=x y=y; pbspline x=x y=y;", 9},
      {"reg x=x y=y; loess x=x y=y / nomarkers; pbspline x=x y=y;", 3},
      {"scatter x=x y=y; series x=x y=y; reg x=x y=y; reg x=x y=y;", 0},
      {"loess x=x y=y; scatter x=x y=y; reg x=x y=y;", 0},
      {"density x; density y;", 4},
      {"density x; density y; density x;", 5},
      {"vline g; vline g / response=y;", 6},
      {"ellipse x=x y=y; ellipseparm semimajor=1 semiminor=1;", 7},
      {"keylegend; xaxis;", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    parse(c.statements);
    if (HasFatalFailure()) return;
    // The enumeration is compared as a number, so its values are part of what this test holds
    // fixed; renumbering the modes would fail here.
    EXPECT_EQ(static_cast<uint32_t>(tpl_choose_cycling_mode(run().procedure, chart_plot_list_table())),
              c.mode);
    run_.reset();
  }
}

}  // namespace
}  // namespace chart_test
