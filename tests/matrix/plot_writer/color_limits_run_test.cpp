// A whole VUMATRIX step whose bar chart is coloured by a response and whose line chart after
// it draws limits: the limit columns that the template names are the ones the summary step
// makes, so the colour column takes exactly one place in the summary lists.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "tests/matrix/driver/step_fixture.h"

namespace matrix_test {
namespace {

using json = nlohmann::json;
using Names = std::set<std::string>;

class ColorLimitsRunTest : public MatrixStepTest {
 protected:
  void SetUp() override {
    write_file("a.csv", "g,c,y,x\np,a,2,5\np,a,4,7\np,b,3,1\nq,a,6,2\nq,b,8,3\nq,b,9,4\n");
  }
  // Column names of every table the step handed to the renderer.
  Names drawn_columns() const {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(out_dir)) {
      if (entry.path().string().find(".renders.jsonl") == std::string::npos) continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);)
        for (const json& column : json::parse(line).value("columns", json::array()))
          names.insert(column.at("name").get<std::string>());
    }
    return names;
  }
  static Names matching(const Names& names, const std::regex& pattern) {
    Names found;
    for (const std::string& name : names)
      if (std::regex_match(name, pattern)) found.insert(name);
    return found;
  }
  static Names named_in(const std::string& text, const std::regex& pattern) {
    Names found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
      found.insert(it->str());
    return found;
  }
};

TEST_F(ColorLimitsRunTest, LimitColumnsOfTheTemplateAreTheSummaryColumns) {
  struct Case {
    const char* what;
    const char* plots;
    Names summary_columns;  // the statistic columns the template names
    Names limit_columns;
  };
  const Case cases[] = {
      // clang-format off
      {"colour response, then limits", "vbar c / response=y colorresponse=x; vline c / response=y stat=mean limits=both;", {"_Sum1_y_", "_Sum2_x_", "_Mean3_y_"}, {"_ERRORUPPER3_", "_ERRORLOWER3_"}},
      {"colour statistic, then limits of a bar", "vbar c / response=y colorresponse=x colorstat=mean; vbar c / response=x stat=mean limits=upper;", {"_Sum1_y_", "_Mean2_x_", "_Mean3_x_"}, {"_ERRORUPPER3_"}},
      {"coloured by frequency, then limits", "dot c / response=y colorstat=freq; hline c / response=x stat=mean limits=lower;", {"_Sum1_y_", "_Mean3_x_"}, {"_ERRORLOWER3_"}},
      // clang-format on
  };
  const std::regex statistic("_(Sum|Mean)[0-9]+_[a-z]+_");
  const std::regex limit("_ERROR(UPPER|LOWER)[0-9]+_");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text =
        compiled_template(std::string("proc vumatrix data=a; panelby g; ") + c.plots + " run;");
    EXPECT_EQ(named_in(text, statistic), c.summary_columns);
    EXPECT_EQ(named_in(text, limit), c.limit_columns);
    const Names drawn = drawn_columns();
    EXPECT_EQ(matching(drawn, limit), c.limit_columns);
    for (const std::string& column : c.summary_columns) EXPECT_EQ(drawn.count(column), 1u) << column;
  }
}

}  // namespace
}  // namespace matrix_test
