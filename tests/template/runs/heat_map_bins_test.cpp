// The bin sizes that the HEATMAP statements of a panel graph share are dynamic values of the
// template: declared whenever a HEATMAP uses them, wherever it stands among the heat maps.
#include <string>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

class HeatMapBinTest : public ProgramTest {
 protected:
  HeatMapBinTest() { write_file("d.csv", "x,y,g,p\n1,2,a,u\n2,3,a,u\n3,5,b,v\n4,4,b,v\n5,1,a,v\n"); }
};

TEST_F(HeatMapBinTest, TheSharedBinSizesAreDeclaredInEveryOrder) {
  const char* const orders[] = {
      "heatmap x=x y=y;",
      "heatmapparm x=g y=p colorresponse=y; heatmap x=x y=y;",
      "heatmap x=x y=y; heatmapparm x=g y=p colorresponse=y;",
      "scatter x=x y=y; heatmap x=x y=y;",
  };
  for (const char* statements : orders) {
    const std::string program = std::string("proc vumatrix data=d; panelby p; ") + statements + " run;";
    const std::string text = compiled_template(program);
    EXPECT_NE(text.find("dynamic _xbinsize_ _ybinsize_;"), std::string::npos) << text;
    EXPECT_NE(statement_of(text, "HeatMap X=x Y=y").find(" xbinsize=_xbinsize_ ybinsize=_ybinsize_"),
              std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace runs_test
