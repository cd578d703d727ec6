// Plot-list checks and the cycling decision over parsed statement lists.
#include "chart/plot_kinds.h"
#include "template/plot/plot_list_checks.h"
#include "tests/chart/driver/driver_fixture.h"

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;

class PlotListTest : public PassTest {
 protected:
  void SetUp() override { write_standard_data(); }
};

TEST_F(PlotListTest, IncompatiblePlotsAreRejectedWithTheirMessage) {
  struct Case {
    const char* statements;
    const char* message;  // null: accepted
  };
  const Case cases[] = {
      {"scatter x=x y=y; vbar g;", "854-24"},
      {"vbar g; hbar g;", "854-22"},
      {"hbarparm category=g response=y; vbar g;", "854-22"},
      {"vbar g; hbarparm category=g response=y;", "854-24"},
      {"vbarparm category=g response=y; hbarparm category=g response=y;", "854-24"},
      {"vbox y; hbox y;", "854-24"},
      {"histogram x; scatter x=x y=y;", "854-24"},
      {"scatter x=x y=y; histogram x;", "854-24"},
      {"fringe x; hbox y;", "854-24"},
      {"hbox y; fringe x;", "854-24"},
      {"vbox y; loess x=x y=y;", "854-24"},
      {"dot g; vline g;", "854-22"},
      {"scatter x=x y=y; loess x=x y=y;", nullptr},
      {"histogram x; density x;", nullptr},
      {"vbar g; vline g;", nullptr},
      {"hbar g; dot g; hline g;", nullptr},
      {"needle x=x y=y; fringe x;", nullptr},
      {"keylegend; xaxis; inset 'a';", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    parse(c.statements);
    if (HasFatalFailure()) return;
    EXPECT_EQ(tpl_check_plot_mix(run().procedure, chart_plot_list_table()).code(), c.message ? 1 : 0);
    EXPECT_EQ(messages(), c.message ? Messages{c.message} : Messages{});
    run_.reset();
  }
}

TEST_F(PlotListTest, CyclingModeFollowsThePlotList) {
  struct Case {
    const char* statements;
    uint32_t mode;
  };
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
    EXPECT_EQ(static_cast<uint32_t>(tpl_choose_cycling_mode(run().procedure, chart_plot_list_table())),
              c.mode);
    run_.reset();
  }
}

}  // namespace
}  // namespace chart_test
