// Whole VUCHART steps with DATTRMAP and RATTRMAP data sets: the maps the plot statements
// use are written between "begingraph" and the layout, and the template compiles.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "emulator/core/all_services.h"
#include "tests/chart/driver/driver_fixture.h"
#include "tests/support/host_session.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;

// Keeps one host, an output folder and the text of the last template. A test may first replace a
// data set with write_file; run_to_template then runs the program and fills text, and maps() and
// plot() cut their parts out of it.
class AttributeMapStepTest : public LibraryTest {
 protected:
  AttributeMapStepTest() {
    emu::install_all_services(host);
    out_dir = dir / "out";
    write_file("shop.csv", "Region,Shop,Sales\neast,a,4\nwest,a,12\neast,b,20\nwest,b,7\n");
    // The row of Other must stay out of the map that attrid=Fills asks for.
    write_file("colors.csv",
               "ID,VALUE,FILLCOLOR,SHOW\nFills,east,red,attrmap\nFills,west,blue,\nOther,east,green,\n");
    // The two ranges meet at 10: the first includes it, and excludemin=1 on the second leaves it
    // out, so no value belongs to both.
    write_file("ranges.csv",
               "ID,MIN,MAX,excludemin,COLOR,COLORMODEL1,COLORMODEL2\n"
               "Heat,_MIN_,10,,green,,\nHeat,10,_MAX_,1,,white,red\n");
  }

  // Runs a one-step program; the step must end done, its template compiled.
  void run_to_template(const std::string& program, const Messages& messages = {}) {
    SCOPED_TRACE(program);
    host.messages().clear();
    // The folder is emptied first so that template_text() cannot pick up the template of an
    // earlier run.
    std::filesystem::remove_all(out_dir);
    std::filesystem::create_directories(out_dir);
    std::vector<emu::StepOutcome> outcomes =
        vutest::run_program(host, {VU_TEST_MODULE_DIR, dir.string(), out_dir.string(), 0}, program);
    // The checks below index outcomes[0]. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].return_code, 0);
    // front() is reached only when the check fails, since gtest evaluates the streamed text on
    // failure alone; on an empty list it would be undefined.
    EXPECT_TRUE(outcomes[0].problems.empty()) << outcomes[0].problems.front();
    EXPECT_EQ(module_messages(host), messages);
    text = template_text();
    ASSERT_FALSE(text.empty());
  }

  std::string template_text() const {
    // The iteration order is unspecified, so the result is definite only while a run leaves a
    // single .template file.
    for (const auto& entry : std::filesystem::directory_iterator(out_dir)) {
      if (entry.path().extension() != ".template") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream read;
      read << in.rdbuf();
      return read.str();
    }
    return "";
  }

  // The attribute-map section: after the begingraph statement, before the layout.
  std::string maps() const {
    const size_t graph = text.find("begingraph");
    // If begingraph is not found, adding 1 to npos wraps start to 0, and the section begins at the
    // start of the text.
    const size_t start = text.find(';', graph) + 1;
    return text.substr(start, text.find("layout overlay") - start);
  }

  std::string plot() const {
    // The search is case-sensitive, so NAME="HEATMAPPARM" does not match; with several plots the
    // first statement is returned.
    const size_t start = text.find("HeatMapParm");
    return start == std::string::npos ? "" : text.substr(start, text.find(';', start) + 1 - start);
  }

  emu::Host host;
  std::filesystem::path out_dir;
  std::string text;
};

// The two Fills rows of colors.csv as written: the ID in capitals in the map name, the policy from
// SHOW, red as CXFF0000 and blue as CX0000FF.
const std::string kFillsMap =
    "DiscreteAttrMap name=\"__ATTRMAP__FILLS\" / discreteLegendEntryPolicy=attrmap;"
    "Value \"east\" / fillattrs=( color=CXFF0000);Value \"west\" / fillattrs=( color=CX0000FF);"
    "EndDiscreteAttrMap;";

// The plot names the attribute variable Fills_REGION, built from the map ID and the column, in
// place of the column.
TEST_F(AttributeMapStepTest, DiscreteMapOfAGroupedPlot) {
  run_to_template(
      "proc vuchart data=shop dattrmap=colors;"
      "  heatmapparm x=Region y=Shop colorgroup=Region / attrid=Fills;"
      "run;");
  EXPECT_EQ(maps(),
            "DiscreteAttrVar attrvar=Fills_REGION var=REGION attrmap=\"__ATTRMAP__FILLS\";" + kFillsMap);
  EXPECT_EQ(plot(),
            "HeatMapParm X=Region Y=Shop colorGroup=Fills_REGION / xBinAxis=false yBinAxis=false "
            "primary=true NAME=\"HEATMAPPARM\";");
}

// VARNAMES=ANY turns the column names into name literals such as 'REGION'n, while Fills_REGION
// stays a plain name in both places.
TEST_F(AttributeMapStepTest, DiscreteMapWithNameLiterals) {
  run_to_template(
      "options varnames=ANY;"
      "proc vuchart data=shop dattrmap=colors;"
      "  heatmapparm x=Region y=Shop colorgroup=Region / attrid=Fills;"
      "run;");
  EXPECT_EQ(maps(),
            "DiscreteAttrVar attrvar=Fills_REGION var='REGION'n attrmap=\"__ATTRMAP__FILLS\";" + kFillsMap);
  EXPECT_EQ(plot(),
            "HeatMapParm X='Region'n Y='Shop'n colorGroup=Fills_REGION / xBinAxis=false yBinAxis=false "
            "primary=true NAME=\"HEATMAPPARM\";");
}

// The hyphen separates the bounds: "min -10" runs from the minimum to 10, not to minus ten, and
// "10<-max" leaves out 10 itself because of excludemin=1.
TEST_F(AttributeMapStepTest, RangeMapOfAColorResponse) {
  run_to_template(
      "proc vuchart data=shop rattrmap=ranges;"
      "  heatmapparm x=Region y=Shop colorresponse=Sales / rattrid=Heat;"
      "run;");
  EXPECT_EQ(maps(),
            "RangeAttrVar attrvar=Heat_SALES var=SALES attrmap=\"__RATTRMAP__HEAT\";"
            "RangeAttrMap name=\"__RATTRMAP__HEAT\";Range min -10 / rangeColor=green;"
            "Range 10<-max  / rangecolormodel=(white red );EndRangeAttrMap;");
  EXPECT_EQ(plot(),
            "HeatMapParm X=Region Y=Shop colorResponse=Heat_SALES / xBinAxis=false yBinAxis=false "
            "primary=true NAME=\"HEATMAPPARM\";");
}

// The step still ends 0: the bad minimum, a text because the side file makes MIN a character
// column, costs a message and both range statements, the variable as well as the map.
TEST_F(AttributeMapStepTest, ARangeMapThatCannotBeWrittenLeavesNoStatementOfIt) {
  write_file("ranges.csv", "ID,MIN,MAX\nHeat,1e5,2\n");
  write_file("ranges.json", R"({"variables": {"MIN": {"type": "character"}}})");
  run_to_template(
      "proc vuchart data=shop rattrmap=ranges;"
      "  heatmapparm x=Region y=Shop colorresponse=Sales / rattrid=Heat;"
      "run;",
      {id(msg::chart::rattrmap_min_invalid)});
  EXPECT_EQ(maps(), "");
}

TEST_F(AttributeMapStepTest, BothMapsInOneRun) {
  run_to_template(
      "proc vuchart data=shop dattrmap=colors rattrmap=ranges;"
      "  heatmapparm x=Region y=Shop colorgroup=Region / attrid=Fills;"
      "  heatmapparm x=Region y=Shop colorresponse=Sales / rattrid=Heat;"
      "run;");
  const std::string written = maps();
  // The discrete maps come first.
  EXPECT_EQ(written.find("DiscreteAttrVar attrvar=Fills_REGION"), 0u) << written;
  // The joined search text shows that the range statements follow the discrete map with nothing
  // between them.
  EXPECT_NE(written.find(kFillsMap + "RangeAttrVar attrvar=Heat_SALES"), std::string::npos) << written;
}

// Without VALUE the map is given up with a message and colorGroup names the column Region again,
// so the plot itself is still written.
TEST_F(AttributeMapStepTest, AMapDataSetWithoutItsColumnsIsNotUsed) {
  write_file("colors.csv", "ID,FILLCOLOR\nFills,red\n");
  run_to_template(
      "proc vuchart data=shop dattrmap=colors;"
      "  heatmapparm x=Region y=Shop colorgroup=Region / attrid=Fills;"
      "run;",
      {id(msg::chart::dattrmap_lacks_column)});
  EXPECT_EQ(maps(), "");
  EXPECT_EQ(plot(),
            "HeatMapParm X=Region Y=Shop colorGroup=Region / xBinAxis=false yBinAxis=false primary=true "
            "NAME=\"HEATMAPPARM\";");
}

TEST_F(AttributeMapStepTest, GroupAttributesSharedAcrossByGroups) {
  // UNIFORM=GROUP asks for automatic group maps; the discrete map of the plot is written
  // as in a run without BY groups.
  write_file("byshop.csv", "Shop,Region,Sales\na,east,4\na,west,12\nb,east,20\n");
  run_to_template(
      "proc vuchart data=byshop dattrmap=colors uniform=group;"
      "  by Shop;"
      "  heatmapparm x=Region y=Sales colorgroup=Region / attrid=Fills;"
      "run;");
  // Only the beginning is compared, which leaves room for further maps behind the discrete one.
  const std::string written = maps();
  EXPECT_EQ(written.find("DiscreteAttrVar attrvar=Fills_REGION var=REGION attrmap=\"__ATTRMAP__FILLS\";" +
                         kFillsMap),
            0u)
      << written;
}

}  // namespace
}  // namespace chart_test
