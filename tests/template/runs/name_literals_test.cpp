// With OPTIONS VARNAMES=ANY a variable name may hold blanks. Every name a writer puts into the
// template, of a variable or of a column made from one, must then be a name literal, and the
// attribute variables the plots name must be those the attribute maps define.
#include <string>
#include <vector>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

struct LiteralCase {
  const char* statements;              // a step of either procedure, after OPTIONS VARNAMES=ANY
  std::vector<const char*> fragments;  // texts the template holds
};

const LiteralCase kCases[] = {
    // clang-format off
    // Axis tables beside summarized charts show summary columns.
    {"proc vuchart data=pen; vbar 'Sp Name'n / response='Body Mass'n stat=mean; xaxistable 'Body Mass'n / stat=mean;", {"AxisTable VALUE='_Mean2_Body Mass_'n X='Sp Name'n /"}},
    {"proc vumatrix data=pen; panelby 'Big Team'n; vbar 'Sp Name'n / response='Body Mass'n stat=mean; colaxistable 'Body Mass'n / stat=mean;", {"AxisTable VALUE='_Mean2_Body Mass_'n X='Sp Name'n /"}},
    // Data tips of summarized charts name the chart's summary column.
    {"proc vuchart data=pen; vbar 'Sp Name'n / response='Body Mass'n stat=mean tip=('Fl Len'n 'Body Mass'n);", {" rolename=( _tipvar1_=  'Fl Len'n _tipvar2_='_Mean1_Body Mass_'n)"}},
    {"proc vumatrix data=pen; panelby 'Big Team'n; vbar 'Sp Name'n / response='Body Mass'n stat=mean tip=('Fl Len'n 'Body Mass'n);", {" rolename=( _tipvar1_=  'Fl Len'n _tipvar2_='_Mean1_Body Mass_'n)"}},
    // The statistic row of a chart's data labels.
    {"proc vuchart data=pen; vbar 'Sp Name'n / response='Body Mass'n stat=mean datalabel datalabelpos=bottom;", {"axistable x='Sp Name'n value='_Mean1_Body Mass_'n /"}},
    // The panel layout's roles of its class variables.
    {"proc vumatrix data=pen; panelby 'Big Team'n 'Is Land'n / sort=(ascending descending); scatter x='Fl Len'n y='Body Mass'n;", {"classvars=( 'Big Team'n 'Is Land'n)", " rolename=(_cls_1='Big Team'n _cls_2='Is Land'n )"}},
    // A slope variable labels its line.
    {"proc vumatrix data=pen; panelby 'Big Team'n; lineparm x=0 y=0 slope='Wk No'n / curvelabel;", {" CurveLabel='Wk No'n"}},
    {"proc vuchart data=pen; lineparm x=0 y=0 slope='Wk No'n / curvelabel;", {" CurveLabel='Wk No'n"}},
    // Group roles through a discrete map: the plot names the attribute variable the map defines,
    // also in an axis table that colours by the same variable.
    {"proc vuchart data=pen dattrmap=colors; scatter x='Fl Len'n y='Body Mass'n / group='Big Team'n "
     "attrid=Fills;"
     " xaxistable 'Sp Name'n / colorgroup='Big Team'n attrid=Fills;",
     {"DiscreteAttrVar attrvar=Fills_BIG_TEAM var='BIG TEAM'n attrmap=\"__ATTRMAP__FILLS\";",
      " Group=Fills_BIG_TEAM", " colorGroup=Fills_BIG_TEAM"}},
    {"proc vumatrix data=pen dattrmap=colors; panelby 'Is Land'n;"
     " scatter x='Fl Len'n y='Body Mass'n / group='Big Team'n attrid=Fills;",
     {"DiscreteAttrVar attrvar=Fills_BIG_TEAM var='BIG TEAM'n attrmap=\"__ATTRMAP__FILLS\";",
      " Group=Fills_BIG_TEAM"}},
    // A colour response through a range map.
    {"proc vuchart data=pen rattrmap=ranges; scatter x='Fl Len'n y='Body Mass'n / colorresponse='Body Mass'n"
     " rattrid=Heat;",
     {"RangeAttrVar attrvar=Heat_BODY_MASS var='BODY MASS'n attrmap=\"__RATTRMAP__HEAT\";",
      " colorResponse=Heat_BODY_MASS"}},
    {"proc vumatrix data=pen rattrmap=ranges; panelby 'Big Team'n; scatter x='Fl Len'n y='Body Mass'n /"
     " colorresponse='Body Mass'n rattrid=Heat;",
     {"RangeAttrVar attrvar=Heat_BODY_MASS var='BODY MASS'n attrmap=\"__RATTRMAP__HEAT\";",
      " colorResponse=Heat_BODY_MASS"}},
    // clang-format on
};

class NameLiteralTest : public ProgramTest {
 protected:
  NameLiteralTest() {
    write_file("pen.csv",
               "Sp Name,Is Land,Body Mass,Fl Len,Big Team,Wk No\n"
               "Adelie,Torgersen,3750,181,x,1\nAdelie,Biscoe,3800,186,y,2\nGentoo,Biscoe,5000,217,x,3\n"
               "Gentoo,Dream,5200,221,y,4\nChinstrap,Dream,3500,195,x,5\nChinstrap,Torgersen,3600,192,y,6\n");
    write_file("colors.csv", "ID,Value,FillColor,MarkerColor\nFills,x,red,red\nFills,y,blue,blue\n");
    write_file("ranges.csv", "ID,MIN,MAX,COLOR\nHeat,3000,4000,green\nHeat,4000,6000,red\n");
  }
};

TEST_F(NameLiteralTest, NamesWithBlanksAreNameLiteralsInEveryWriter) {
  for (const LiteralCase& c : kCases) {
    const std::string text =
        compiled_template(std::string("options varnames=ANY; ") + c.statements + " run;");
    for (const char* fragment : c.fragments) EXPECT_NE(text.find(fragment), std::string::npos) << fragment;
  }
}

}  // namespace
}  // namespace runs_test
