// Whole VUCHART steps through the program runner: early ends, data-set checks, stops,
// and every host call of a representative run failing in turn.
#include <algorithm>

#include "host/abi.h"
#include "tests/chart/driver/driver_fixture.h"

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;

// The output's observation limit, as the module reads it from the text context.
void set_observation_limit(emu::Host& host, int64_t limit) {
  auto create = reinterpret_cast<TextContext* (*)(int32_t)>(host.context()->interfaces[329][9]);
  TextContext* context = create(0);
  ASSERT_NE(context, nullptr);
  context->limits->max_observations = limit;
}

class ChartStepTest : public StepTest {
 protected:
  void SetUp() override { write_standard_data(); }
  void expect_step(const std::string& program, int32_t code, const Messages& expected) {
    SCOPED_TRACE(program);
    emu::StepOutcome outcome = run_step(program);
    EXPECT_EQ(outcome.return_code, code);
    EXPECT_EQ(module_messages(host), expected);
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  }
};

TEST_F(ChartStepTest, RunWithAPlotEndsDone) {
  expect_step("proc vuchart data=a; scatter x=x y=y; run;", 0, {});
}

TEST_F(ChartStepTest, StatementProblemsStopWithoutAMessageOfTheModule) {
  expect_step("proc vuchart data=a; scatter x=nosuch y=y; run;", 112, {});
  expect_step("proc vuchart data=nosuch; scatter x=x y=y; run;", 112, {});
  expect_step("proc vuchart; scatter x=x y=y; run;", 112, {});
  expect_step("proc vuchart data=a; scater x=x y=y; run;", 112, {});
}

TEST_F(ChartStepTest, EmptyBodyStopsWithoutAMessage) { expect_step("proc vuchart data=a; run;", 112, {}); }

TEST_F(ChartStepTest, InputWithoutObservationsEndsDone) {
  write_file("header.csv", "x,y\n");
  expect_step("proc vuchart data=header; scatter x=x y=y; run;", 0, {"860-31"});
  write_file("limited.csv", "x,y\n1,2\n");
  write_file("limited.json", R"({"attributes": {"observation_limit": 0}})");
  expect_step("proc vuchart data=limited; scatter x=x y=y; run;", 0, {});
  write_file("alternate.csv", "x,y\n1,2\n");
  write_file("alternate.json",
             R"({"attributes": {"use_alternate_count": 1, "alternate_observation_count": 0}})");
  expect_step("proc vuchart data=alternate; scatter x=x y=y; run;", 0, {});
}

TEST_F(ChartStepTest, MoreObservationsThanAGraphMayUseEndDone) {
  set_observation_limit(host, 3);
  expect_step("proc vuchart data=a; scatter x=x y=y; run;", 0, {});
  set_observation_limit(host, 2);
  expect_step("proc vuchart data=a; scatter x=x y=y; run;", 0, {"580-1301"});
  EXPECT_EQ(message_args(host, "580-1301"), (std::vector<std::string>{"2", "3"}));
  // The data set's own limit counts first.
  write_file("a.json", R"({"attributes": {"observation_limit": 2}})");
  expect_step("proc vuchart data=a; scatter x=x y=y; run;", 0, {});
  set_observation_limit(host, 100000000);
}

TEST_F(ChartStepTest, UnusableOptionalDataSetsAreDroppedWithTheirWarnings) {
  write_file("anno.csv", "function,x1,label\ntext,1,A\n");
  write_file("broken.csv", "id,value,min\nA,red,1\n");
  write_file("broken.json", R"({"attributes": {"unusable": 1}})");
  write_file("idonly.csv", "id\nA\n");
  write_file("dmap.csv", "ID,Value\nA,red\n");
  write_file("rmap.csv", "id,min\nA,1\n");
  struct Case {
    const char* options;
    Messages messages;
    const char* argument;
  };
  const Case cases[] = {
      {"vuanno=broken", {"854-134"}, "VUANNO"},
      {"dattrmap=broken", {"854-134"}, "DATTRMAP"},
      {"rattrmap=broken", {"854-134"}, "RATTRMAP"},
      {"dattrmap=idonly", {"854-68"}, nullptr},
      {"rattrmap=idonly", {"854-103"}, nullptr},
      {"dattrmap=dmap rattrmap=broken", {"854-134"}, "RATTRMAP"},
      {"vuanno=anno dattrmap=dmap rattrmap=rmap", {}, nullptr},
      {"vuanno=broken dattrmap=idonly rattrmap=broken", {"854-134", "854-68", "854-134"}, "VUANNO"},
  };
  for (const Case& c : cases) {
    expect_step(std::string("proc vuchart data=a ") + c.options + "; scatter x=x y=y; run;", 0, c.messages);
    if (c.argument) {
      EXPECT_EQ(message_args(host, "854-134"), std::vector<std::string>{c.argument}) << c.options;
    }
  }
}

TEST_F(ChartStepTest, IncompatiblePlotsStopAfterTheirMessage) {
  expect_step("proc vuchart data=a; scatter x=x y=y; vbar g; run;", 112, {"854-24"});
  expect_step("proc vuchart data=a; vbar g; hbar g; run;", 112, {"854-22"});
}

TEST_F(ChartStepTest, FirstPassMessagesComeFromWholeSteps) {
  expect_step(
      "proc vuchart data=a; scatter x=x y=y; gradlegend / position=left; gradlegend / position=left; run;", 0,
      {"854-115"});
  expect_step("proc vuchart data=a; vbar g; xaxis discreteorder=data; yaxis discreteorder=formatted; run;", 0,
              {"854-102"});
  expect_step(
      "options varnames=any; proc vuchart data=a uniform=scale; by g; heatmap x=x y=y / showxbins; run;", 0,
      {"854-129"});
  expect_step("proc vuchart data=a uniform=scale; heatmap x=x y=y / showxbins; run;", 0, {});
}

bool injected(const std::string& problem) { return problem.find("injected") != std::string::npos; }

// Each failable host call of a representative run fails in turn: the step stops with its
// code, nothing is left behind, and nothing crashes.
class FaultTest : public ChartStepTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FaultTest, EveryFailingHostCallEndsTheStepCleanly) {
  write_file("dmap.csv", "ID,Value\nA,red\n");
  write_file("rmap.csv", "ID,MIN\nA,1\n");
  write_file("anno.csv", "function,x1,label\ntext,1,A\n");
  const std::string program = GetParam();
  // Without a fault the run is done.
  {
    std::vector<emu::StepOutcome> clean = run_program(program);
    ASSERT_EQ(clean.size(), 1u);
    ASSERT_EQ(clean[0].return_code, 0);
    ASSERT_TRUE(clean[0].problems.empty()) << clean[0].problems.front();
  }
  int64_t failed_calls = 0;
  auto logged = [&](const std::string& text) {
    return std::any_of(host.log_lines().begin(), host.log_lines().end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  for (int64_t n = 1; n < 10000; ++n) {
    std::vector<emu::StepOutcome> outcomes = run_program(program, n);
    ASSERT_EQ(outcomes.size(), 1u);
    const emu::StepOutcome& outcome = outcomes[0];
    const std::string note = "injected failure of call " + std::to_string(n) + " ";
    if (!logged(note)) {
      EXPECT_EQ(outcome.return_code, 0) << "call " << n << " is past the last one";
      break;
    }
    ++failed_calls;
    const bool registration = logged(note + "(register callback)");
    const int32_t code = outcome.return_code;
    std::string what_failed;
    for (const std::string& line : host.log_lines())
      if (line.find(note) != std::string::npos) what_failed = line;
    EXPECT_TRUE(code == 112 || code == 1016 || (registration && code == 1012))
        << "call " << n << " ended with " << code << ": " << what_failed;
    // The parser set-up's own codes stand: the driver does not overwrite them with 112.
    if (registration) {
      EXPECT_EQ(code, 1012) << "call " << n;
    }
    if (logged(note + "(pool allocate)")) {
      EXPECT_EQ(code, 1016) << "call " << n;
    }
    std::string what;
    for (const std::string& line : host.log_lines())
      if (line.find(note) != std::string::npos) what = line;
    for (const std::string& problem : outcome.problems) {
      // The host keeps a descriptor whose parse never started (the parser set-up's own
      // tests expect it); the run itself leaves nothing.
      if (registration && problem == "pool A: 1 block(s) left at step end") continue;
      EXPECT_TRUE(injected(problem)) << what << " left: " << problem;
    }
  }
  EXPECT_GT(failed_calls, 20);
}

INSTANTIATE_TEST_SUITE_P(
    RepresentativeRuns, FaultTest,
    ::testing::Values("options varnames=any;\n"
                      "proc vuchart data=a dattrmap=dmap rattrmap=rmap vuanno=anno uniform=all;\n"
                      " by g;\n"
                      " scatter x=x y=y; reg x=x y=y / degree=2; series x=x y=y;\n"
                      " gradlegend / position=top; keylegend;\n"
                      " xaxis type=log discreteorder=data label='X'; yaxistable y;\n"
                      "run;\n",
                      "proc vuchart data=a;\n"
                      " vbar g / response=y categoryorder=respasc; vline g / response=x;\n"
                      "run;\n"));

}  // namespace
}  // namespace chart_test
