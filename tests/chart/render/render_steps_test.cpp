// Whole VUCHART steps drawn per BY group: the render records of each step are read back
// from stepK.renders.jsonl and checked for their dynamic values and rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "tests/chart/render/render_step_fixture.h"
#include "tests/support/expected_box.h"
#include "tests/support/host_session.h"
#include "tests/support/message_id.h"
#include "tests/support/render_records.h"

using vutest::id;

namespace chart_render_test {
namespace {

TEST_F(RenderStepTest, ByRunPublishesEachGroupWithItsByLineAndItsRows) {
  write_file("a.csv", "x,y,g\n1,2,a\n2,3,a\n3,5,b\n4,1,c\n5,7,c\n6,8,c\n");
  std::vector<json> records = records_of("proc vuchart data=a; by g; scatter x=x y=y; run;");
  ASSERT_EQ(records.size(), 3u);
  const std::vector<std::string> lines = {"g=a", "g=b", "g=c"};
  const std::vector<json> rows = {json::parse("[[1,2],[2,3]]"), json::parse("[[3,5]]"),
                                  json::parse("[[4,1],[5,7],[6,8]]")};
  for (size_t k = 0; k < records.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(records[k].at("action"), "publish");
    EXPECT_EQ(records[k].at("template"), "vuchart");
    EXPECT_EQ(records[k].at("output"), "VUChart");
    // Without shared ranges a BY run passes only its BY line.
    EXPECT_EQ(records[k].at("dynamic"),
              json::parse(R"([{"name":"__BYLINE__","value":")" + lines[k] + "\"}]"));
    EXPECT_EQ(records[k].at("rows"), rows[k]);
  }
  EXPECT_TRUE(module_messages().empty());
}

TEST_F(RenderStepTest, RunWithoutByStatementPassesNoDynamicValues) {
  write_file("a.csv", "x,y\n1,2\n2,3\n");
  std::vector<json> records = records_of("proc vuchart data=a; scatter x=x y=y; run;");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].at("dynamic"), json::array());
  EXPECT_EQ(records[0].at("rows"), json::parse("[[1,2],[2,3]]"));
}

// A density whose axis is not shared, and a histogram on X2 without shared bins, are drawn
// from their values: they are not taken for variables without any.
TEST_F(RenderStepTest, BinnedPlotsOnEitherXAxisAreDrawnFromTheirValues) {
  write_file("h.csv", "y,g\n1,a\n2,a\n4,a\n9,b\n4,b\n5,b\n");
  struct Case {
    const char* program;
    size_t drawn;
  };
  const Case cases[] = {
      {"proc vuchart data=h; histogram y / x2axis; run;", 1},
      {"proc vuchart data=h uniform=yscale; by g; density y; run;", 2},
      {"proc vuchart data=h uniform=yscalegroup; by g; density y / x2axis; run;", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::vector<json> records = records_of(c.program);
    EXPECT_TRUE(module_messages().empty());
    std::vector<json> drawn = with_action(records, "render", "vuchart");
    if (drawn.empty()) drawn = with_action(records, "publish", "vuchart");
    EXPECT_EQ(drawn.size(), c.drawn);
    for (const emu::MessageRecord& record : host.messages()) EXPECT_NE(record.set, 970) << record.text;
  }
}

// A control byte in a data value is escaped wherever the value is written into template
// text, like any character that cannot stand in a quoted string; the data keep it.
TEST_F(RenderStepTest, AControlByteOfADataValueIsEscapedInTheTemplate) {
  write_file("n.csv", std::string("b,x,y,c\n1,1,2,a") + '\0' + "b\n1,2,3,c\n2,1,2,c\n");
  const std::string value = std::string("a") + '\0' + "b";
  const std::string escaped = "\"a(*ESC*){unicode '0000'x}b\"";
  struct Case {
    const char* statement;
    const char* written;  // what the escaped value follows in the template; null: in a dynamic value only
  };
  const Case cases[] = {
      {"scatter x=x y=y / group=c;", "Value "},
      {"vbar c;", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const std::vector<json> records =
        records_of(std::string("proc vuchart data=n uniform=all; by b; ") + c.statement + " run;");
    std::ifstream text_file(out_dir / ("step" + std::to_string(host.step_number()) + ".template"),
                            std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(text_file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find('\0'), std::string::npos);
    if (c.written != nullptr) {
      EXPECT_NE(text.find(c.written + escaped), std::string::npos) << text;
    }
    const std::vector<json> drawn = with_action(records, "publish", "vuchart").empty()
                                        ? with_action(records, "render", "vuchart")
                                        : with_action(records, "publish", "vuchart");
    ASSERT_FALSE(drawn.empty());
    if (c.written == nullptr) {
      // The category values of the shared tick list.
      EXPECT_EQ(dynamics(drawn[0]).at("_ticklist_"), escaped + " \"c\"");
    } else {
      const size_t group = column_index(drawn[0], "c");
      EXPECT_EQ(drawn[0].at("rows").at(0).at(group), value);
    }
    EXPECT_TRUE(module_messages().empty());
    for (const emu::MessageRecord& record : host.messages()) EXPECT_NE(record.set, 970) << record.text;
  }
}

TEST_F(RenderStepTest, HistogramWithoutAnyValueWarnsAndDrawsNothing) {
  write_file("h.csv", "y,g\n,a\n,b\n");
  std::vector<json> records = records_of("proc vuchart data=h uniform=all; by g; histogram y; run;");
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(module_messages(), std::vector<std::string>{id(msg::chart::no_histogram_value)});
}

TEST_F(RenderStepTest, TitlesWithByReferencesAreSubstitutedPerGroup) {
  write_file("a.csv", "x,y,g\n1,2,a\n3,5,b\n");
  std::vector<emu::StepOutcome> outcomes =
      run_program("title 'Group #byval1'; proc vuchart data=a; by g; scatter x=x y=y; run;");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].return_code, 0);
  std::ifstream in(out_dir / "step1.renders.jsonl");
  std::vector<std::string> titles;
  for (std::string line; std::getline(in, line);)
    for (const auto& [name, value] : dynamics(json::parse(line)))
      if (name != "__BYLINE__") titles.push_back(value.get<std::string>());
  // A title that does not reach the records is a fault, not a case to pass over.
  EXPECT_EQ(titles, (std::vector<std::string>{"Group a", "Group b"}));
}

bool injected(const std::string& problem) { return problem.find("injected") != std::string::npos; }

// Every failable host call of a BY run with a histogram fails in turn: the step stops with
// its code and leaves nothing behind.
TEST_F(RenderStepTest, EveryFailingCallOfAHistogramByRunLeavesNothingBehind) {
  write_file("h.csv", "y,g\n1,a\n2,a\n9,b\n4,b\n");
  const std::string program = "proc vuchart data=h uniform=all; by g; histogram y; run;";
  {
    std::vector<emu::StepOutcome> clean = run_program(program);
    ASSERT_EQ(clean.size(), 1u);
    ASSERT_EQ(clean[0].return_code, 0);
    ASSERT_TRUE(clean[0].problems.empty()) << clean[0].problems.front();
  }
  int64_t failed_calls = 0;
  for (int64_t n = 1; n < 20000; ++n) {
    std::vector<emu::StepOutcome> outcomes = run_program(program, n);
    ASSERT_EQ(outcomes.size(), 1u);
    const std::string note = "injected failure of call " + std::to_string(n) + " ";
    if (!logged(note)) break;
    ++failed_calls;
    for (const std::string& problem : outcomes[0].problems) {
      if (logged(note + "(register callback)") && problem == "pool A: 1 block(s) left at step end") continue;
      EXPECT_TRUE(injected(problem)) << "call " << n << " left: " << problem;
    }
  }
  EXPECT_GT(failed_calls, 20);
}

// Summarized charts with WEIGHT= and FREQ=: the drawn statistics are those of the weighted
// (or replicated) rows, computed here from the rows of the data set's text.
struct WeightedRow {
  std::string region;
  double units, w, f, g;
};
const std::vector<WeightedRow> kWeightedRows = {
    {"East", 10, 2, 1, 1}, {"East", 20, 0.25, 3, 1}, {"West", 5, 1, 2, 4}, {"West", 7, 3, 1, 1}};

std::string weighted_csv() {
  std::string text = "region,units,w,f,g\n";
  for (const WeightedRow& r : kWeightedRows) {
    text += r.region + "," + std::to_string(r.units) + "," + std::to_string(r.w) + "," + std::to_string(r.f) +
            "," + std::to_string(r.g) + "\n";
  }
  return text;
}

// The statistic of each region: sum of weight * units, or that over the sum of the weights.
std::map<std::string, double> expected_by_region(double WeightedRow::*weight, bool mean) {
  std::map<std::string, double> sums, weights;
  for (const WeightedRow& r : kWeightedRows) {
    const double factor = weight == nullptr ? 1 : r.*weight;
    sums[r.region] += factor * r.units;
    weights[r.region] += factor;
  }
  if (mean)
    for (auto& [region, sum] : sums) sum /= weights[region];
  return sums;
}

// The published values of `column` by region.
std::map<std::string, double> drawn_by_region(const json& record, const std::string& column) {
  const size_t region = column_index(record, "region");
  const size_t value = column_index(record, column);
  std::map<std::string, double> out;
  for (const json& row : record.at("rows"))
    out[row.at(region).get<std::string>()] = row.at(value).get<double>();
  return out;
}

void expect_near_values(const std::map<std::string, double>& drawn,
                        const std::map<std::string, double>& expected) {
  ASSERT_EQ(drawn.size(), expected.size());
  for (const auto& [region, value] : expected) {
    ASSERT_TRUE(drawn.count(region)) << region;
    EXPECT_NEAR(drawn.at(region), value, 1e-9) << region;
  }
}

// The render records of a step run alone (the host numbers its steps on).
std::vector<json> step_records(const std::filesystem::path& out) {
  std::vector<json> records;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    if (entry.path().string().find(".renders.jsonl") == std::string::npos) continue;
    for (json& record : vu::test::read_render_records(entry.path())) records.push_back(std::move(record));
  }
  return records;
}

TEST_F(RenderStepTest, SummarizedChartsWeighTheirRows) {
  write_file("wt.csv", weighted_csv());
  struct Case {
    const char* options;
    double WeightedRow::*weight;
    bool mean;
    const char* column;
  };
  const Case cases[] = {
      {"weight=w", &WeightedRow::w, false, "_Sum1_units_"},
      {"freq=f", &WeightedRow::f, false, "_Sum1_units_"},
      {"weight=w stat=mean", &WeightedRow::w, true, "_Mean1_units_"},
      {"freq=f stat=mean", &WeightedRow::f, true, "_Mean1_units_"},
      {"stat=mean", nullptr, true, "_Mean1_units_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::vector<emu::StepOutcome> outcomes = run_program(
        std::string("proc vuchart data=wt; vbar region / response=units ") + c.options + "; run;");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].return_code, 0);
    EXPECT_TRUE(outcomes[0].problems.empty());
    std::vector<json> records = with_action(step_records(out_dir), "render", "vuchart");
    ASSERT_EQ(records.size(), 1u);
    expect_near_values(drawn_by_region(records[0], c.column), expected_by_region(c.weight, c.mean));
    EXPECT_TRUE(module_messages().empty());
  }
}

// A grouped box plot gets one box per category and group, its group in a "_GP" column; in a
// BY run with shared ranges the group is drawn through an attribute variable.
TEST_F(RenderStepTest, AGroupedBoxPlotHasOneBoxPerCategoryAndGroup) {
  using Key = std::tuple<std::string, std::string, std::string>;  // BY group, category, group
  std::map<Key, std::vector<double>> values;
  std::string csv = "s,c,g,y\n";
  for (const char* site : {"e", "w"})
    for (int k = 0; k < 9; ++k)
      for (const char* category : {"lo", "hi"})
        for (const char* group : {"m", "f"}) {
          // Groups of 9 and 8 values; one far value in BY group w, category lo, group f.
          if (group[0] == 'f' && k == 8) continue;
          const bool far = site[0] == 'w' && category[0] == 'l' && group[0] == 'f' && k == 7;
          const double y = far ? -60
                               : (k * 5 + (group[0] == 'f' ? 2 : 0) + (site[0] == 'w' ? 3 : 0)) % 9 +
                                     (category[0] == 'h' ? 10 : 0);
          values[{site, category, group}].push_back(y);
          csv += std::string(site) + "," + category + "," + group + "," + std::to_string(y) + "\n";
        }
  write_file("b.csv", csv);
  for (const char* program : {"proc vuchart data=b; by s; vbox y / category=c group=g; run;",
                              "proc vuchart data=b uniform=all; by s; vbox y / category=c group=g; run;"}) {
    SCOPED_TRACE(program);
    const std::vector<json> records = with_action(records_of(program), "publish", "vuchart");
    EXPECT_TRUE(module_messages().empty());
    ASSERT_EQ(records.size(), 2u);
    std::map<Key, vutest::ExpectedBox> drawn;
    for (size_t b = 0; b < records.size(); ++b) {
      const json& record = records[b];
      const std::string site = b == 0 ? "e" : "w";
      const size_t statistic = column_index(record, "BOX_VBOX_ST");
      const size_t category = column_index(record, "BOX_VBOX__X");
      const size_t group = column_index(record, "BOX_VBOX_GP");
      const size_t value = column_index(record, "BOX_VBOX__Y");
      for (const json& row : record.at("rows")) {
        if (!row.at(value).is_number()) continue;
        vutest::ExpectedBox& box = drawn[{site, row.at(category), row.at(group)}];
        const std::string label = row.at(statistic);
        if (label.empty())
          box.outliers.push_back(row.at(value).get<double>());
        else
          box.statistics[label] = row.at(value).get<double>();
      }
    }
    ASSERT_EQ(drawn.size(), values.size());
    for (const auto& [key, box_values] : values) {
      SCOPED_TRACE(std::get<0>(key) + " " + std::get<1>(key) + " " + std::get<2>(key));
      ASSERT_EQ(drawn.count(key), 1u);
      const vutest::ExpectedBox expected = vutest::expected_box(box_values);
      EXPECT_EQ(drawn.at(key).statistics, expected.statistics);
      EXPECT_EQ(drawn.at(key).outliers, expected.outliers);
    }
    EXPECT_EQ(drawn.at({"w", "lo", "f"}).outliers, std::vector<double>{-60});
  }
}

TEST_F(RenderStepTest, TwoChartsWithDifferentFreqVariablesUseTheFirst) {
  write_file("wt.csv", weighted_csv());
  std::vector<json> records =
      with_action(records_of("proc vuchart data=wt; vbar region / response=units freq=f; "
                             "vline region / response=units freq=g; run;"),
                  "render", "vuchart");
  EXPECT_EQ(module_messages(),
            (std::vector<std::string>{id(msg::chart::freq_differs), id(msg::chart::freq_for_all_charts)}));
  ASSERT_EQ(records.size(), 1u);
  const std::map<std::string, double> expected = expected_by_region(&WeightedRow::f, false);
  expect_near_values(drawn_by_region(records[0], "_Sum1_units_"), expected);
  expect_near_values(drawn_by_region(records[0], "_Sum2_units_"), expected);
}

}  // namespace
}  // namespace chart_render_test
