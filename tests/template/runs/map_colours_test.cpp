// Colours of the attribute-map data sets: a code of eight digits is a colour, read as a number
// or as a text, and a colour of several words in a range map is written as its colour code, as
// the discrete maps write every colour, so that no range loses its colours. Every place that
// takes a colour reads it by one table. Each case is run by each procedure.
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

// Series grouped by g, whose colours the DATTRMAP data set m gives under the ID Kind.
const char* const kKindSeries[] = {
    "proc vuchart data=d dattrmap=m; series x=x y=y / group=g attrid=Kind; run;",
    "proc vumatrix data=d dattrmap=m; panelby p; series x=x y=y / group=g attrid=Kind; run;",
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
    // clang-format off
    {"codes of eight decimal digits, written as given", "ID,MIN,MAX,COLOR\nHeat,1,3,00000000\nHeat,3,5,12345678\n", kCharacterColor, "Range 1-3 / rangeColor=00000000;Range 3-5 / rangeColor=12345678;", {}},
    // The reader reads them as numbers, 00801234 as 801234: the leading zeros are put back.
    {"codes of eight decimal digits read as numbers", "ID,MIN,MAX,COLOR,COLORMODEL1,COLORMODEL2\nHeat,1,3,00000000,00801234,12345678\n", "", "Range 1-3 / rangecolormodel=(00801234 12345678 ) rangeColor=00000000;", {}},
    // A number that was written as no such code is no colour: named as it reads.
    {"a number of a colour column that is no code of eight digits", "ID,MIN,MAX,COLOR\nHeat,1,3,2.5\nHeat,3,5,00000000\n", "", "Range 1-3 / rangeColor=CX808080;Range 3-5 / rangeColor=00000000;", {"WARNING: The color 2.5 in column COLOR of the RATTRMAP data set, first in row 1, is not recognized; gray (CX808080) is used instead."}},
    {"codes of eight hexadecimal digits, also one that reads as too large a number", "ID,MIN,MAX,COLOR,ALTCOLOR\nHeat,1,3,80FF0000,1234E567\n", "", "Range 1-3 / rangeColor=80FF0000 RangeAltColor=1234E567;", {}},
    {"colours of several words in a colour model", "ID,MIN,MAX,COLORMODEL1,COLORMODEL2,COLORMODEL3\nHeat,1,5,very light blue,red,dark red\n", "", "Range 1-5 / rangecolormodel=(CXA8A8FF red CXBD0000 );", {}},
    {"colour words joined by dashes, and by underscores as the template holds them", "ID,MIN,MAX,COLOR,ALTCOLORMODEL1,ALTCOLORMODEL2\nHeat,1,5,dark-red,light_green,very-light-blue\n", "", "Range 1-5 / rangealtcolormodel=(light_green CXA8A8FF ) rangeColor=CXBD0000;", {}},
    {"an unknown colour of several words is drawn gray and named", "ID,MIN,MAX,COLORMODEL1,COLORMODEL2\nHeat,1,5,white,very lite blue\n", "", "Range 1-5 / rangecolormodel=(white CX808080 );", {"WARNING: The color very lite blue in column COLORMODEL2 of the RATTRMAP data set, first in row 1, is not recognized; gray (CX808080) is used instead."}},
    // clang-format on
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

// The same read as numbers. CMYK bytes to RGB, each of c, m, y becoming 1 - min(1, x (1 - k) + k):
// 00000000 is white; 00801234 (k 52/255 = 0.2039) gives red 0.7961 (203, CB), green 1 - (0.502 x
// 0.7961 + 0.2039) = 0.3965 (101, 65), blue 1 - (0.0706 x 0.7961 + 0.2039) = 0.7399 (189, BD).
TEST_F(MapColoursTest, DiscreteMapsTakeCodesReadAsNumbers) {
  write_data_set("m", "ID,VALUE,MARKERCOLOR\nKind,a,00000000\nKind,b,00801234\n");
  for (const char* program : kKindSeries) {
    const std::string text = template_told(program, {});
    EXPECT_NE(text.find("DiscreteAttrMap name=\"__ATTRMAP__KIND\" /;"
                        "Value \"a\" / markerattrs=( color=CXFFFFFF);"
                        "Value \"b\" / markerattrs=( color=CXCB65BD);"
                        "EndDiscreteAttrMap;"),
              std::string::npos)
        << text;
  }
}

// Each place that takes a colour reads it by one table: a statement option, the two attribute
// maps and the annotation take the same words, codes and joined forms, and an unknown colour is
// drawn gray everywhere, named once per value in each place (the data sets' second rows hold
// the same colour). Where a colour stands as given (a known name of one word in a range map or
// an annotation), it does so only when the table knows it.
struct PlaceCase {
  const char* colour;
  const char* code;      // as statement options and discrete maps write it
  const char* as_given;  // as range maps and annotations write it
  bool unknown;
};

// dark (lightness 0.37) red (hue 120) at full saturation: m2 = 2 x 0.37 = 0.74 and m1 = 0, so
// red is 0.74 x 255 + 0.5 = 189 (BD). light (0.67) gray (saturation 0): 0.67 x 255 + 0.5 = 171 (AB).
const PlaceCase kPlaceCases[] = {
    {"darkred", "CXBD0000", "darkred", false},   {"dark red", "CXBD0000", "CXBD0000", false},
    {"dark-red", "CXBD0000", "CXBD0000", false}, {"lightgray", "CXABABAB", "lightgray", false},
    {"CX336699", "CX336699", "CX336699", false}, {"navy", "CX808080", "CX808080", true},
};

TEST_F(MapColoursTest, EveryPlaceReadsAColourByOneTable) {
  const char* programs[] = {
      "proc vuchart data=d dattrmap=m rattrmap=r vuanno=a; scatter x=x y=y / group=g attrid=Kind "
      "markerattrs=(color='%'); scatter x=x y=y / colorresponse=y rattrid=Heat; run;",
      "proc vumatrix data=d dattrmap=m rattrmap=r vuanno=a; panelby p; scatter x=x y=y / group=g "
      "attrid=Kind markerattrs=(color='%'); scatter x=x y=y / colorresponse=y rattrid=Heat; run;",
  };
  for (const PlaceCase& c : kPlaceCases) {
    SCOPED_TRACE(c.colour);
    const std::string colour = c.colour;
    write_data_set("m", "ID,VALUE,MARKERCOLOR\nKind,a," + colour + "\nKind,b," + colour + "\n");
    write_data_set("r", "ID,MIN,MAX,COLOR\nHeat,1,3," + colour + "\nHeat,3,5," + colour + "\n");
    write_data_set("a",
                   "function,x1,y1,label,textcolor\nTEXT,1,2,a," + colour + "\nTEXT,1,3,b," + colour + "\n");
    std::vector<std::string> told;
    if (c.unknown) {
      const std::string gray = " is not recognized; gray (CX808080) is used instead.";
      told = {"WARNING: The color " + colour + gray,
              "WARNING: The color " + colour +
                  " in column MARKERCOLOR of the DATTRMAP data set, first in row 1," + gray,
              "WARNING: The color " + colour + " in column COLOR of the RATTRMAP data set, first in row 1," +
                  gray,
              "WARNING: The color " + colour +
                  " in column TEXTCOLOR of the annotation data set, first in row 1," + gray};
    }
    const std::string code = c.code;
    const std::string as_given = c.as_given;
    for (std::string program : programs) {
      program.replace(program.find('%'), 1, colour);
      const std::string text = template_told(program, told);
      EXPECT_NE(statement_of(text, "ScatterPlot").find(" Markerattrs=( Color=" + code + ")"),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("Value \"a\" / markerattrs=( color=" + code +
                          ");Value \"b\" / markerattrs=( color=" + code + ");"),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("Range 1-3 / rangeColor=" + as_given + ";Range 3-5 / rangeColor=" + as_given + ";"),
                std::string::npos)
          << text;
      EXPECT_NE(
          text.find("DrawText  TEXTATTRS=( COLOR=" + as_given +
                    ")  \"a\" / X=1 Y=2;DrawText  TEXTATTRS=( COLOR=" + as_given + ")  \"b\" / X=1 Y=3;"),
          std::string::npos)
          << text;
    }
  }
}

// The discrete maps write every colour as its code: a code of eight digits too.
TEST_F(MapColoursTest, DiscreteMapsWriteCodesOfEightDigitsAsColourCodes) {
  write_data_set("m",
                 "ID,VALUE,MARKERCOLOR,LINECOLOR\nKind,a,00000000,very-light-blue\nKind,b,80FF0000,red\n",
                 R"({"variables": {"MARKERCOLOR": {"type": "character"}}})");
  for (const char* program : kKindSeries) {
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
