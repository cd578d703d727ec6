// Every warning about a row of an annotation or attribute-map data set names the row and its
// value and says what becomes of the row. Each case is run by each procedure, its messages
// checked word for word.
#include <string>
#include <vector>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

// Runs small faulty data sets through both procedures and compares the template they write and the
// messages they give with tables of expected results. Each test takes its cases in turn: it writes
// the case's data set under the fixed name its steps refer to, then runs the two steps against it.
// One expected text serves both procedures, so a difference between them fails the test. The
// annotation, discrete map and range map tests look at the template text; the last test runs the
// whole step and reads what the renderer says. The plotted data come from the fixture, so a case
// holds only the rows under test.
class DataSetRowsTest : public ProgramTest {
 protected:
  // Columns g and p split the four rows alike: g gives the values a and b that the discrete maps
  // list, and p gives the matrix procedure its two panels, u and v. The y values 2, 3, 5 and 4 are
  // the colour response of the range map steps.
  DataSetRowsTest() { write_file("d.csv", "x,y,g,p\n1,2,a,u\n2,3,a,u\n3,5,b,v\n4,4,b,v\n"); }
};

// The data set name a is the one the test writes anew for each case. The matrix step adds only
// panelby, so the annotation statement is expected to be the same in both.
const char* const kAnnotationSteps[] = {
    "proc vuchart data=d vuanno=a; scatter x=x y=y; run;",
    "proc vumatrix data=d vuanno=a; panelby p; scatter x=x y=y; run;",
};

struct AnnotationCase {
  const char* what;
  const char* csv;        // the annotation data set
  // Also the search key for the statement, so a leading blank counts: " DrawLine" is found with
  // its blank, and the expected statement must then begin with that blank too.
  const char* start;      // the start of the statement written, or of a text that must not be there
  const char* statement;  // that statement, empty when the row is not drawn
  std::vector<std::string> told;
};

// What a bad value costs depends on whether the row can do without it. A text with WIDTH
// -123456789 is still drawn, only without a width, but a RECTANGLE with WIDTH 0 or an IMAGE with
// an unusable file name is dropped whole, so its statement is empty. In the colour case 00801234
// gives red 255-52=203 (CB), green 127*203/255=101 (65) and blue 237*203/255=189 (BD). Doubled
// quotes in a csv field stand for one quote in the value.
const AnnotationCase kAnnotationCases[] = {
    // clang-format off
    {"an unknown drawing space", "function,x1,y1,label,drawspace\nTEXT,1,2,a,WALL\n", "DrawText", "DrawText  \"a\" / X=1 Y=2;", {"WARNING: The DRAWSPACE value WALL in row 1 of the annotation data set is not a drawing space; the row is drawn in the default space."}},
    {"an unknown space of one coordinate", "function,x1,y1,x2,y2,x1space,drawspace\nLINE,0,0,1,1,pct,DATAVALUE\n", " DrawLine", " DrawLine X1=0 Y1=0 X2=1 Y2=1 / DRAWSPACE=DATAVALUE;", {"WARNING: The value pct in column X1SPACE of row 1 of the annotation data set is not a drawing space; that coordinate is placed in the row's DRAWSPACE, else in the default space."}},
    {"options out of their ranges",
     "function,x1,y1,x2,y2,linepattern,transparency,discreteoffset\nLINE,0,0,1,1,0.5,2,-0.75\n",
     " DrawLine",
     " DrawLine X1=0 Y1=0 X2=1 Y2=1 /;",
     {"WARNING: The value -0.75 in column DISCRETEOFFSET of row 1 of the annotation data set is not from -0.5 to 0.5; the row is drawn without it.",
      "WARNING: The value 2 in column TRANSPARENCY of row 1 of the annotation data set is not from 0 to 1; the row is drawn without it.",
      "WARNING: The LINEPATTERN value 0.5 in row 1 of the annotation data set is not a pattern number from 1 to 46; the row is drawn without it."}},
    // A number is named as the data hold it.
    {"a size of a text that is not above 0", "function,x1,y1,label,width\nTEXT,1,2,a,-123456789\n", "DrawText", "DrawText  \"a\" / X=1 Y=2;", {"WARNING: The value -123456789 in column WIDTH of row 1 of the annotation data set is not above 0; the row is drawn without it."}},
    {"a size a rectangle needs", "function,x1,y1,width,height\nRECTANGLE,1,2,0,3\n", "DrawRectangle", "", {"WARNING: The annotation RECTANGLE row 1 is not drawn: its WIDTH value 0 is not above 0."}},
    {"a keyword with a leading blank is quoted", "function,x1,y1,label,justify\nTEXT,1,2,a,\" LEFT\"\n", "DrawText", "DrawText  \"a\" / X=1 Y=2;", {"WARNING: The value ' LEFT' in column JUSTIFY of row 1 of the annotation data set is not valid there; the row is drawn without it."}},
    {"a link with a double quote", "function,x1,y1,label,url\nTEXT,1,2,a,\"x\"\"y\"\n", "DrawText", "DrawText  \"a\" / X=1 Y=2;", {"WARNING: The value x\"y in column URL of row 1 of the annotation data set holds a double quote or a control character; the row is drawn without it."}},
    {"an image file with a double quote", "function,x1,y1,image\nIMAGE,1,2,\"a\"\"b.png\"\n", "DrawImage", "", {"WARNING: The annotation IMAGE row 1 is not drawn: its IMAGE value a\"b.png holds a double quote or a control character."}},
    // Read as the attribute maps read them: 00801234 is read as 801234, its zeros put back (CMYK
    // 00 80 12 34 is CB65BD); 123456789 has nine digits and is no code.
    {"a colour column read as numbers", "function,x1,y1,label,textcolor\nTEXT,1,2,a,00801234\nTEXTCONT,,,b,123456789\n", "DrawText", "DrawText  TEXTATTRS=( COLOR=CXCB65BD)  \"a\" TEXTATTRS=( COLOR=CX808080)  \"b\" / X=1 Y=2;", {"WARNING: The color 123456789 in column TEXTCOLOR of the annotation data set, first in row 2, is not recognized; gray (CX808080) is used instead."}},
    // clang-format on
};

TEST_F(DataSetRowsTest, AnnotationRowsAreNamedWithTheirValueAndWhatIsDrawn) {
  for (const AnnotationCase& c : kAnnotationCases) {
    write_data_set("a", c.csv);
    for (const char* step : kAnnotationSteps) {
      SCOPED_TRACE(c.what);
      const std::string text = template_told(step, c.told);
      // The whole statement is compared, so an option that should have been left out fails the
      // case even when its warning is right.
      EXPECT_EQ(statement_of(text, c.start), c.statement) << text;
    }
  }
}

// attrid=Kind selects the rows whose ID is Kind; the template names the map in capitals, as
// __ATTRMAP__KIND.
const char* const kDiscreteSteps[] = {
    "proc vuchart data=d dattrmap=m; scatter x=x y=y / group=g attrid=Kind; run;",
    "proc vumatrix data=d dattrmap=m; panelby p; scatter x=x y=y / group=g attrid=Kind; run;",
};

struct DiscreteCase {
  const char* what;
  const char* csv;  // the DATTRMAP data set
  // The statements are joined with nothing between them, just as they must follow one another in
  // the template.
  const char* map;  // the Value statements written
  std::vector<std::string> told;
};

const DiscreteCase kDiscreteCases[] = {
    // clang-format off
    {"a size that is no number, and a blank one", "ID,VALUE,MARKERSIZE\nKind,a,big\nKind,b,\n", "Value \"a\" /;Value \"b\" /;", {"WARNING: The MARKERSIZE value big in row 1 of the DATTRMAP data set is not a number; the row's entry is written without it."}},
    {"a transparency outside 0 to 1", "ID,VALUE,FILLTRANSPARENCY\nKind,a,0.5\nKind,b,1.5\n", "Value \"a\" / fillattrs=( transparency=0.5);Value \"b\" /;", {"WARNING: The FILLTRANSPARENCY value 1.5 in row 2 of the DATTRMAP data set is missing or outside 0 to 1; the row's entry is written without it."}},
    {"a symbol of two words", "ID,VALUE,MARKERSYMBOL\nKind,a,circle\nKind,b,star burst\n", "Value \"a\" / markerattrs=( symbol=circle);Value \"b\" /;", {"WARNING: The MARKERSYMBOL value star burst in row 2 of the DATTRMAP data set is not a single word of letters, digits, underscores, periods or colons; the row's entry is written without it."}},
    // clang-format on
};

TEST_F(DataSetRowsTest, AttributeMapRowsAreNamedWithTheirValue) {
  for (const DiscreteCase& c : kDiscreteCases) {
    write_data_set("m", c.csv);
    for (const char* step : kDiscreteSteps) {
      SCOPED_TRACE(c.what);
      const std::string text = template_told(step, c.told);
      // The text searched for runs from the map's opening statement to its end statement, so an
      // extra, missing or reordered Value statement between them fails the case.
      EXPECT_NE(text.find(std::string("DiscreteAttrMap name=\"__ATTRMAP__KIND\" /;") + c.map +
                          "EndDiscreteAttrMap;"),
                std::string::npos)
          << text;
    }
  }
}

// Only the written map is checked here, so a case may use ranges such as 150-130 that lie far from
// the y values of the data.
const char* const kRangeSteps[] = {
    "proc vuchart data=d rattrmap=r; scatter x=x y=y / colorresponse=y rattrid=Heat; run;",
    "proc vumatrix data=d rattrmap=r; panelby p; scatter x=x y=y / colorresponse=y rattrid=Heat; run;",
};

struct RangeCase {
  const char* what;
  const char* csv;     // the RATTRMAP data set
  const char* ranges;  // the Range statements written; empty: the map is dropped
  std::vector<std::string> told;
};

// An end that cannot be read drops the whole map, even when another row is good: 1-3 in row 1 does
// not save the map from the missing MIN in row 2. A range that can be read but is odd is kept as
// given. In the last case 1-3 and 3-5 share only the end 3 and are not reported, while 1-3 and 2-4
// share 2 to 3 and are. EXCLUDEMIN=1 puts the < after the MIN, as in 3<-3.
const RangeCase kRangeCases[] = {
    // clang-format off
    {"a missing MIN", "ID,MIN,MAX\nHeat,1,3\nHeat,,5\n", "", {"WARNING: The MIN value in row 2 of the RATTRMAP data set is missing; the range attribute map Heat is not used."}},
    {"a MIN that is no number and no word", "ID,MIN,MAX\nHeat,low,3\n", "", {"WARNING: The MIN value low in row 1 of the RATTRMAP data set is not a number, _MIN_, _NEGMAX_, _NEGMAXABS_, _OTHER_, _UNDER_, _OVER_ or _MISSING_; the range attribute map Heat is not used."}},
    {"a MAX that is no number and no word", "ID,MIN,MAX\nHeat,1,high\n", "", {"WARNING: The MAX value high in row 1 of the RATTRMAP data set is not a number, _MAX_ or _MAXABS_; the range attribute map Heat is not used."}},
    {"a MAX that starts like a number", "ID,MIN,MAX\nHeat,1,3\nHeat,3,5x\n", "", {"WARNING: The MAX value 5x in row 2 of the RATTRMAP data set is missing or not a valid number; the range attribute map Heat is not used."}},
    {"no MAX column", "ID,MIN,COLOR\nHeat,_OTHER_,red\nHeat,1,blue\n", "", {"WARNING: Row 2 of the RATTRMAP data set needs a MAX value, but the data set has no MAX variable; the range attribute map Heat is not used."}},
    {"a range that runs down", "ID,MIN,MAX,COLOR\nHeat,150,130,red\n", "Range 150-130 / rangeColor=red;", {"WARNING: The range 150-130 in row 1 of the RATTRMAP data set (range attribute map Heat) runs down from its MIN to a lower MAX and holds no value; it is written as given."}},
    {"a range whose MAX is its MIN", "ID,MIN,MAX,COLOR\nHeat,150,150,red\n", "Range 150-150 / rangeColor=red;", {"WARNING: The range 150-150 in row 1 of the RATTRMAP data set (range attribute map Heat) has a MAX equal to its MIN, so it holds that one value only; it is written as given."}},
    {"a range whose MAX is its MIN, an end excluded", "ID,MIN,MAX,EXCLUDEMIN,COLOR\nHeat,1,3,0,red\nHeat,3,3,1,green\n", "Range 1-3 / rangeColor=red;Range 3<-3 / rangeColor=green;", {"WARNING: The range 3<-3 in row 2 of the RATTRMAP data set (range attribute map Heat) has a MAX equal to its MIN and excludes that end, so it holds no value; it is written as given."}},
    {"ranges that overlap", "ID,MIN,MAX,COLOR\nHeat,1,3,red\nHeat,3,5,green\nHeat,2,4,blue\n", "Range 1-3 / rangeColor=red;Range 3-5 / rangeColor=green;Range 2-4 / rangeColor=blue;", {"WARNING: The ranges 1-3 in row 1 and 2-4 in row 3 of the RATTRMAP data set (range attribute map Heat) overlap; both are written as given."}},
    // clang-format on
};

TEST_F(DataSetRowsTest, RangeMapRowsAreNamedWithTheirValueAndMap) {
  for (const RangeCase& c : kRangeCases) {
    write_data_set("r", c.csv);
    for (const char* step : kRangeSteps) {
      SCOPED_TRACE(c.what);
      const std::string text = template_told(step, c.told);
      // For a dropped map the search uses the short RangeAttr, so any statement beginning with
      // that word fails the case, not just the map itself.
      if (*c.ranges == '\0')
        EXPECT_EQ(text.find("RangeAttr"), std::string::npos) << text;
      else
        EXPECT_NE(
            text.find(std::string("RangeAttrMap name=\"__RATTRMAP__HEAT\";") + c.ranges + "EndRangeAttrMap;"),
            std::string::npos)
            << text;
    }
  }
}

// A map none of whose values is a value of its group gives the group no attributes: the
// renderer names it by its identifier, with the values it lists and a value of the group as
// the map would have to list it. One value of the group is enough.
TEST_F(DataSetRowsTest, AMapThatMatchesNoValueOfItsGroupIsNamed) {
  // The group values carry the word Diet, so a map listing the bare numbers 1 to 4 matches none of
  // them.
  write_file("diet.csv", "x,y,diet,p\n1,2,Diet 1,u\n2,3,Diet 2,u\n3,5,Diet 3,v\n4,4,Diet 4,v\n");
  const char* steps[] = {
      "proc vuchart data=diet dattrmap=m; scatter x=x y=y / group=diet attrid=Diet; run;",
      "proc vumatrix data=diet dattrmap=m; panelby p; scatter x=x y=y / group=diet attrid=Diet; run;",
  };
  struct MatchCase {
    const char* csv;
    // These are the renderer's messages, not the module's; an empty list means the map counts as
    // matching.
    std::vector<std::string> told;
  };
  // Diet 9 is not in the data, but Diet 4 in the same map is, so nothing is said. A map holding
  // only _OTHER_ is not reported either, although no group value has that text.
  const MatchCase cases[] = {
      {"ID,VALUE,MARKERCOLOR\nDiet,1,red\nDiet,2,blue\nDiet,3,green\nDiet,4,yellow\n",
       {"WARNING: Renderer, attribute map Diet: none of its values \"1\" \"2\" \"3\" \"4\" is a formatted value of diet (such as \"Diet 1\"); it gives diet no attributes."}},
      {"ID,VALUE,MARKERCOLOR\nDiet,Diet 9,red\nDiet,Diet 4,blue\n", {}},
      // Values that differ in case only match when the map ignores case.
      {"ID,VALUE,MARKERCOLOR,NOCASE\nDiet,DIET 1,red,true\n", {}},
      {"ID,VALUE,MARKERCOLOR\nDiet,_OTHER_,red\n", {}},
  };
  for (const MatchCase& c : cases) {
    write_data_set("m", c.csv);
    for (const char* step : steps) {
      SCOPED_TRACE(c.csv);
      const StepResult result = run_step(step);
      EXPECT_EQ(result.code, 0);
      EXPECT_EQ(result.problems, std::vector<std::string>{});
      // A map without a match is no fault to the module: the step ends with code 0 and no message
      // of its own, and only the renderer's list below tells the cases apart.
      EXPECT_EQ(module_message_texts(), std::vector<std::string>{});
      EXPECT_EQ(renderer_messages(), c.told);
    }
  }
}

}  // namespace
}  // namespace runs_test
