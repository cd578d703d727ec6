// Colours of the attribute-map data sets: a code of eight digits is a colour, and a colour
// of several words in a range map is written as its colour code, as the discrete maps write
// every colour, so that no range loses its colours. Each case is run by each procedure.
#include <string>
#include <vector>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

struct MapStep {
  const char* program;
  const char* plot;  // the start of the plot statement and the attribute variable it names
};

const MapStep kRangeSteps[] = {
    {"proc vuchart data=d rattrmap=r; scatter x=x y=y / colorresponse=y rattrid=Heat; run;",
     "ScatterPlot X=x Y=y / subpixel=off primary=true LegendLabel=\"y\" colorResponse=Heat_Y"},
    {"proc vumatrix data=d rattrmap=r; panelby p; scatter x=x y=y / colorresponse=y rattrid=Heat; run;",
     "ScatterPlot X=x Y=y / subpixel=off primary=true LegendLabel=\"y\" colorResponse=Heat_Y"},
};

struct RangeColourCase {
  const char* what;
  const char* csv;      // the RATTRMAP data set
  const char* sidecar;  // its column types, or empty
  const char* ranges;   // the Range statements written
  std::vector<std::string> messages;
};

const char kCharacterColor[] = R"({"variables": {"COLOR": {"type": "character"}}})";

const RangeColourCase kRangeCases[] = {
    {"codes of eight decimal digits, written as given",
     "ID,MIN,MAX,COLOR\nHeat,1,3,00000000\nHeat,3,5,12345678\n",
     kCharacterColor,
     "Range 1-3 / rangeColor=00000000;Range 3-5 / rangeColor=12345678;",
     {}},
    {"codes of eight hexadecimal digits, also one that reads as too large a number",
     "ID,MIN,MAX,COLOR,ALTCOLOR\nHeat,1,3,80FF0000,1234E567\n",
     "",
     "Range 1-3 / rangeColor=80FF0000 RangeAltColor=1234E567;",
     {}},
    {"colours of several words in a colour model",
     "ID,MIN,MAX,COLORMODEL1,COLORMODEL2,COLORMODEL3\nHeat,1,5,very light blue,red,dark red\n",
     "",
     "Range 1-5 / rangecolormodel=(CXA8A8FF red CXBD0000 );",
     {}},
    {"colour words joined by dashes, and by underscores as the template holds them",
     "ID,MIN,MAX,COLOR,ALTCOLORMODEL1,ALTCOLORMODEL2\nHeat,1,5,dark-red,light_green,very-light-blue\n",
     "",
     "Range 1-5 / rangealtcolormodel=(light_green CXA8A8FF ) rangeColor=CXBD0000;",
     {}},
    {"an unknown colour of several words is drawn gray and named",
     "ID,MIN,MAX,COLORMODEL1,COLORMODEL2\nHeat,1,5,white,very lite blue\n",
     "",
     "Range 1-5 / rangecolormodel=(white CX808080 );",
     {"WARNING: The color very lite blue is not recognized; gray (CX808080) is used instead."}},
};

class MapColoursTest : public ProgramTest {
 protected:
  MapColoursTest() { write_file("d.csv", "x,y,g,p\n1,2,a,u\n2,3,a,u\n3,5,b,v\n4,4,b,v\n"); }
};

TEST_F(MapColoursTest, RangeMapsKeepEveryColour) {
  for (const RangeColourCase& c : kRangeCases) {
    write_data_set("r", c.csv, c.sidecar);
    for (const MapStep& step : kRangeSteps) {
      SCOPED_TRACE(c.what);
      const std::string text = template_told(step.program, c.messages);
      const std::string map =
          "RangeAttrVar attrvar=Heat_Y var=Y attrmap=\"__RATTRMAP__HEAT\";"
          "RangeAttrMap name=\"__RATTRMAP__HEAT\";" +
          std::string(c.ranges) + "EndRangeAttrMap;";
      EXPECT_NE(text.find(map), std::string::npos) << text;
      EXPECT_EQ(statement_of(text, "ScatterPlot").find(step.plot), 0u) << text;
    }
  }
}

// The discrete maps write every colour as its code: a code of eight digits too.
TEST_F(MapColoursTest, DiscreteMapsWriteCodesOfEightDigitsAsColourCodes) {
  write_data_set("m",
                 "ID,VALUE,MARKERCOLOR,LINECOLOR\nKind,a,00000000,very-light-blue\nKind,b,80FF0000,red\n",
                 R"({"variables": {"MARKERCOLOR": {"type": "character"}}})");
  const char* programs[] = {
      "proc vuchart data=d dattrmap=m; series x=x y=y / group=g attrid=Kind; run;",
      "proc vumatrix data=d dattrmap=m; panelby p; series x=x y=y / group=g attrid=Kind; run;",
  };
  for (const char* program : programs) {
    const std::string text = template_told(program, {});
    EXPECT_NE(text.find("DiscreteAttrMap name=\"__ATTRMAP__KIND\" /;"
                        "Value \"a\" / markerattrs=( color=CXFFFFFF) lineattrs=( color=CXA8A8FF);"
                        "Value \"b\" / markerattrs=( color=CX7F00FF) lineattrs=( color=CXFF0000);"
                        "EndDiscreteAttrMap;"),
              std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace runs_test
