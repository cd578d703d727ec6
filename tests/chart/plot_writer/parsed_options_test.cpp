// Tips, group roles and switches as the user writes them: whole VUCHART steps parsed with
// the module's grammar, and the plot statement they leave in the compiled template.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "emulator/core/all_services.h"
#include "emulator/core/program.h"
#include "tests/chart/driver/driver_fixture.h"
#include "tests/support/host_session.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

class ParsedOptionsTest : public StepTest {
 protected:
  ParsedOptionsTest() { write_file("d.csv", "c,g,r\nA,x,1\nA,y,2\nB,x,3\n"); }

  // The template of a one-statement step that must end done.
  std::string template_of(const std::string& statement) {
    host.messages().clear();
    const std::filesystem::path out = dir / "out";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const std::vector<emu::StepOutcome> outcomes =
        vutest::run_program(host, {VU_TEST_MODULE_DIR, dir.string(), out.string(), 0},
                            "proc vuchart data=d; " + statement + "; run;");
    EXPECT_EQ(outcomes.size(), 1u);
    if (outcomes.empty()) return {};
    EXPECT_EQ(outcomes[0].return_code, 0) << statement;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
      if (entry.path().extension() != ".template") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
    }
    ADD_FAILURE() << "no template";
    return {};
  }
};

TEST_F(ParsedOptionsTest, TipsGroupsAndSwitchesReachTheTemplate) {
  struct Case {
    const char* statement;
    const char* written;  // a piece of the plot statement
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      // clang-format off
      {"vbox r / category=c tip=(mean n) tiplabel=(\"Average\" auto) tipformat=(auto comma5.1)", " tip=( MEAN N) tipformat=( N=comma5.1) tiplabel=( MEAN=\"Average\")", {}},
      {"needle x=r y=r / tip=(r c) tipformat=(best dollar8.2) x2axis", " / primary=true xaxis=x2 rolename=( _tipvar1_=  r _tipvar2_=  c) tip=( _tipvar1_ _tipvar2_) tipformat=( _tipvar2_=dollar8.2)", {id(msg::chart::bad_data_tip_item)}},
      {"scatter x=r y=r / tip=(r c g) tipformat=(8.2 $10. 5.)", " tip=( _tipvar1_ _tipvar2_ _tipvar3_) tipformat=( _tipvar1_=8.2 _tipvar2_=$10. _tipvar3_=5.)", {}},
      {"vbarparm category=c response=r / seglabelformat=6.1", " SegmentLabelFormat=6.1", {}},
      {"series x=r y=r / group=g grouplc=c tip=none", " tip=none Group=g LineColorGroup=c", {}},
      {"heatmap x=r y=r / tip=(colorresponse x) discretex", " discretex=true tip=( COLORRESPONSE X)", {}},
      {"hbarbasic c / response=r tip=(group category) nozerobars", " displayZeroLengthBar=false orient=horizontal tip=( GROUP X)", {}},
      {"waterfall category=c response=r / colorgroup=g", " colorGroup=g", {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const std::string text = template_of(c.statement);
    EXPECT_NE(text.find(c.written), std::string::npos) << text;
    EXPECT_EQ(module_messages(host), c.messages);
  }
}

// SLOPE=MISSING and SLOPE=. give the one missing slope: the line is vertical and its curve
// label names the slope as written; an ellipse without a slope lies along the axes.
TEST_F(ParsedOptionsTest, AMissingSlopeIsDrawnEitherWay) {
  for (const char* slope : {"missing", "."}) {
    SCOPED_TRACE(slope);
    const std::string text =
        template_of(std::string("lineparm x=1 y=0 slope=") + slope +
                    " / curvelabel; ellipseparm semimajor=2 semiminor=1 / slope=" + slope);
    for (const char* fragment : {"LineParm X=1 Y=0 slope=. /", " CurveLabel=\"slope=.\"",
                                 "EllipseParm slope=0 SemiMajor=2 SemiMinor=1 XOrigin=0 YOrigin=0 /"})
      EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n" << text;
    EXPECT_EQ(module_messages(host), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace chart_test
