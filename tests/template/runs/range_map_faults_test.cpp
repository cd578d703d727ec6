// A range attribute map with a row that cannot be written is dropped with its message. No
// plot may then name its attribute variable: the colour response is drawn as without a map.
#include <string>
#include <vector>

#include "tests/support/message_id.h"
#include "tests/template/runs/run_fixture.h"

using vutest::id;

namespace runs_test {
namespace {

struct FaultyMapCase {
  const char* csv;      // the RATTRMAP data set
  const char* sidecar;  // its column types, or empty
  host::MessageNumber message;
};

constexpr FaultyMapCase kFaultyMaps[] = {
    {"ID,MIN,MAX,COLOR\nHeat,,4,green\nHeat,4,6,red\n", "", msg::chart::rattrmap_min_missing},
    {"ID,MIN,MAX,COLOR\nHeat,1,4,green\nHeat,low,6,red\n", R"({"variables": {"MIN": {"type": "character"}}})",
     msg::chart::rattrmap_min_not_a_value},
    {"ID,MIN,MAX,COLOR\nHeat,1e5,4,green\n", R"({"variables": {"MIN": {"type": "character"}}})",
     msg::chart::rattrmap_min_invalid},
    {"ID,MIN,MAX,COLOR\nHeat,1,4,green\nHeat,4,,red\n", "", msg::chart::rattrmap_max_invalid},
    {"ID,MIN,COLOR\nHeat,1,green\n", "", msg::chart::rattrmap_no_max},
};

struct PlotCase {
  const char* statements;  // on data set d with RATTRMAP=bad
  const char* plot;        // the plot statement, as written without the map
};

constexpr PlotCase kPlots[] = {
    // clang-format off
    {"proc vuchart data=d rattrmap=bad; scatter x=x y=y / colorresponse=y rattrid=Heat;", "ScatterPlot X=x Y=y / subpixel=off primary=true LegendLabel=\"y\" MarkerColorGradient=y NAME=\"SCATTER\";"},
    {"proc vumatrix data=d rattrmap=bad; panelby p; scatter x=x y=y / colorresponse=y rattrid=Heat;", "ScatterPlot X=x Y=y / subpixel=off primary=true LegendLabel=\"y\" MarkerColorGradient=y NAME=\"SCATTER\";"},
    {"proc vuchart data=d rattrmap=bad; heatmapparm x=g y=p colorresponse=y / rattrid=Heat;", "HeatMapParm X=g Y=p ColorResponse=y / xBinAxis=false yBinAxis=false primary=true NAME=\"HEATMAPPARM\";"},
    {"proc vumatrix data=d rattrmap=bad; panelby p; heatmapparm x=g y=p colorresponse=y / rattrid=Heat;", "HeatMapParm X=g Y=p ColorResponse=y / xBinAxis=false yBinAxis=false primary=true NAME=\"HEATMAPPARM\";"},
    // clang-format on
};

class RangeMapFaultTest : public ProgramTest {
 protected:
  RangeMapFaultTest() { write_file("d.csv", "x,y,g,p\n1,2,a,u\n2,3,a,u\n3,5,b,v\n4,4,b,v\n"); }
};

TEST_F(RangeMapFaultTest, NoPlotNamesADroppedMap) {
  for (const FaultyMapCase& map : kFaultyMaps) {
    write_data_set("bad", map.csv, map.sidecar);
    for (const PlotCase& c : kPlots) {
      SCOPED_TRACE(map.csv);
      const std::string text = compiled_template(std::string(c.statements) + " run;", {id(map.message)});
      EXPECT_EQ(text.find("RangeAttr"), std::string::npos) << text;
      const std::string plot(c.plot);
      EXPECT_EQ(statement_of(text, plot.substr(0, plot.find(' '))), plot) << text;
    }
  }
}

TEST_F(RangeMapFaultTest, AGoodMapIsStillUsed) {
  write_file("bad.csv", "ID,MIN,MAX,COLOR\nHeat,1,4,green\nHeat,4,6,red\n");
  const std::string text = compiled_template(
      "proc vuchart data=d rattrmap=bad; scatter x=x y=y / colorresponse=y rattrid=Heat; run;");
  EXPECT_NE(text.find("RangeAttrVar attrvar=Heat_Y var=Y attrmap=\"__RATTRMAP__HEAT\";"), std::string::npos)
      << text;
  EXPECT_NE(statement_of(text, "ScatterPlot").find(" colorResponse=Heat_Y"), std::string::npos) << text;
}

}  // namespace
}  // namespace runs_test
