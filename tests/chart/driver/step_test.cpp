// Whole VUCHART steps through the program runner: early ends, data-set checks, stops,
// and every host call of a representative run failing in turn.
#include <algorithm>

#include "host/abi.h"
#include "tests/chart/driver/driver_fixture.h"
#include "tests/support/message_id.h"
#include "tests/support/optional_data_sets.h"

using vutest::id;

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

// A step without any statement after the procedure statement says why nothing is drawn.
TEST_F(ChartStepTest, EmptyBodyStopsSayingThatNoPlotWasGiven) {
  expect_step("proc vuchart data=a; run;", 112, {id(msg::chart::no_plot_statement)});
}

TEST_F(ChartStepTest, InputWithoutObservationsEndsDone) {
  write_file("header.csv", "x,y\n");
  expect_step("proc vuchart data=header; scatter x=x y=y; run;", 0, {id(msg::matrix::no_observations)});
  write_file("limited.csv", "x,y\n1,2\n");
  write_file("limited.json", R"({"attributes": {"observation_limit": 0}})");
  expect_step("proc vuchart data=limited; scatter x=x y=y; run;", 0, {});
  write_file("alternate.csv", "x,y\n1,2\n");
  write_file("alternate.json",
             R"({"attributes": {"use_alternate_count": 1, "alternate_observation_count": 0}})");
  expect_step("proc vuchart data=alternate; scatter x=x y=y; run;", 0, {});
}

// Data not in the order the BY statement gives: the host's error ends the step with 112,
// which the module's own code at the end does not overwrite.
TEST_F(ChartStepTest, DataOutOfByOrderEndsTheStepWithTheHostsError) {
  write_file("u.csv", "x,y,g,h\n1,2,b,1\n2,3,a,1\n3,5,a,2\n4,1,a,1\n");
  const char* programs[] = {
      "proc vuchart data=u; by g; scatter x=x y=y; run;",
      "proc vuchart data=a; by descending g; scatter x=x y=y; run;",
      "proc vuchart data=u; by descending g h; scatter x=x y=y; run;",
      "proc vuchart data=u; by g; vbar h / response=y; run;",
  };
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    const emu::StepOutcome outcome = run(program);
    EXPECT_EQ(outcome.return_code, 112);
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    EXPECT_TRUE(std::any_of(host.messages().begin(), host.messages().end(),
                            [](const emu::MessageRecord& m) { return m.set == 990 && m.number == 1; }));
  }
}

// What the option-value callback hangs into INSET and axis statements (lists of pairs, maps
// of ranges) is released on every path of the run.
TEST_F(ChartStepTest, CallbackCollectionsAreReleasedOnEveryPath) {
  write_file("empty.csv", "x,y,g\n");
  struct Case {
    const char* what;
    const char* program;
    int32_t code;
  };
  const Case cases[] = {
      // clang-format off
      {"normal end", "proc vuchart data=a; scatter x=x y=y; inset ('a'='1' 'b'='2'); xaxis ranges=(1-2 3-max); run;", 0},
      {"parse error after them", "proc vuchart data=a; inset ('a'='1'); xaxis ranges=(1-2); yaxis ranges=(min-3); scatter x=x bogus=1; run;", 112},
      {"parse error in the inset itself", "proc vuchart data=a; scatter x=x y=y; inset ('a'='1') / bogus; run;", 112},
      {"parse error in the axis itself", "proc vuchart data=a; scatter x=x y=y; xaxis ranges=(1-2) bogus; run;", 112},
      {"parse error between them", "proc vuchart data=a; inset ('a'='1'); scater x=x y=y; xaxis ranges=(1-2); run;", 112},
      {"empty data set", "proc vuchart data=empty; scatter x=x y=y; inset ('a'='1'); yaxis ranges=(0-1); run;", 0},
      {"plot mix stop", "proc vuchart data=a; scatter x=x y=y; vbar g; inset ('a'='1'); x2axis ranges=(1-2); run;", 112},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const emu::StepOutcome outcome = run(c.program);
    EXPECT_EQ(outcome.return_code, c.code);
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  }
}

// TMPLOUT="" is a path like any other; the template-file writer says it cannot be used, and
// the file the program asked for and did not get is the step's finding.
TEST_F(ChartStepTest, EmptyTemplateFileNameIsReported) {
  for (const char* program : {"proc vuchart data=a tmplout=''; scatter x=x y=y; run;",
                              "proc vuchart data=a tmplout=\"\"; scatter x=x y=y; run;"}) {
    SCOPED_TRACE(program);
    const emu::StepOutcome outcome = run(program);
    EXPECT_EQ(outcome.return_code, 0);
    EXPECT_EQ(module_messages(host), Messages{id(msg::matrix::template_file_not_written)});
    EXPECT_EQ(outcome.problems, Messages{"The template file '' could not be written."});
  }
}

// A role that takes one variable takes one name or name literal: a list there is a syntax
// error, not a run with the list's first variable.
TEST_F(ChartStepTest, SingleVariableRolesRefuseVariableLists) {
  const char* programs[] = {
      "proc vuchart data=a; vbar _character_; run;",
      "proc vuchart data=a; histogram _numeric_; run;",
      "proc vuchart data=a; scatter x=_numeric_ y=y; run;",
      "proc vuchart data=a; scatter x=x y=x-y; run;",
      "proc vuchart data=a; scatter x=x y=x--y; run;",
      "proc vuchart data=a; density x:; run;",
      "proc vuchart data=a; vbar g / response=_all_; run;",
      "proc vuchart data=a; scatter x=x y=y / group=_character_; run;",
  };
  for (const char* program : programs) expect_step(program, 112, {});
  // A name literal is one variable.
  expect_step("options varnames=any; proc vuchart data=a; scatter x='x'n y=y; run;", 0, {});
}

TEST_F(ChartStepTest, MoreObservationsThanAGraphMayUseEndDone) {
  set_observation_limit(host, 3);
  expect_step("proc vuchart data=a; scatter x=x y=y; run;", 0, {});
  set_observation_limit(host, 2);
  expect_step("proc vuchart data=a; scatter x=x y=y; run;", 0, {id(msg::host::too_many_observations)});
  EXPECT_EQ(message_args(host, id(msg::host::too_many_observations)), (std::vector<std::string>{"2", "3"}));
  // The data set's own limit counts first.
  write_file("a.json", R"({"attributes": {"observation_limit": 2}})");
  expect_step("proc vuchart data=a; scatter x=x y=y; run;", 0, {});
  set_observation_limit(host, 100000000);
}

TEST_F(ChartStepTest, UnusableOptionalDataSetsAreDroppedWithTheirWarnings) {
  for (const auto& [name, text] : vutest::kOptionalDataSets) write_file(name, text);
  vutest::expect_dropped_data_sets({id(msg::chart::data_set_unusable), id(msg::chart::dattrmap_lacks_column),
                                    id(msg::chart::rattrmap_lacks_column)},
                                   [&](const std::string& options, const Messages& messages) {
                                     expect_step("proc vuchart data=a " + options + "; scatter x=x y=y; run;",
                                                 0, messages);
                                     return message_args(host, id(msg::chart::data_set_unusable));
                                   });
}

TEST_F(ChartStepTest, IncompatiblePlotsStopAfterTheirMessage) {
  expect_step("proc vuchart data=a; scatter x=x y=y; vbar g; run;", 112, {id(msg::chart::plots_cannot_mix)});
  expect_step("proc vuchart data=a; vbar g; hbar g; run;", 112, {id(msg::chart::mixed_orientations)});
}

TEST_F(ChartStepTest, FirstPassMessagesComeFromWholeSteps) {
  expect_step(
      "proc vuchart data=a; scatter x=x y=y; gradlegend / position=left; gradlegend / position=left; run;", 0,
      {id(msg::chart::gradient_legend_position_taken)});
  expect_step("proc vuchart data=a; vbar g; xaxis discreteorder=data; yaxis discreteorder=formatted; run;", 0,
              {id(msg::chart::discrete_order_conflict)});
  expect_step(
      "options varnames=any; proc vuchart data=a uniform=scale; by g; heatmap x=x y=y / showxbins; run;", 0,
      {id(msg::chart::show_bins_uniform)});
  expect_step("proc vuchart data=a uniform=scale; heatmap x=x y=y / showxbins; run;", 0, {});
}

// The colour cache lives in the outer table, made by the first step that needs a colour;
// a failure to register its clean-up routine ends that step with a failure, not with 0
// and every colour taken for an unknown one.
TEST_F(ChartStepTest, FailedColourCacheRegistrationEndsTheStep) {
  const std::string program = "proc vuchart data=a; scatter x=x y=y / markerattrs=(color=red); run;";
  int cache_registrations = 0;  // the cache's, and any other slot's the step makes
  for (int64_t n = 1; n < 10000; ++n) {
    // A fresh outer table: the step makes the cache anew.
    host.discard_outer_table();
    host.discard_top_table();
    const std::vector<emu::StepOutcome> outcomes = run_program(program, n);
    ASSERT_EQ(outcomes.size(), 1u);
    const std::string note = "injected failure of call " + std::to_string(n) + " ";
    if (!logged(note)) break;
    const bool parser_registration =
        !module_messages(host).empty() && module_messages(host)[0] == id(msg::host::parser_not_registered);
    if (!logged(note + "(register callback)") || parser_registration) continue;
    ++cache_registrations;
    EXPECT_EQ(outcomes[0].return_code, 112) << "call " << n;
    for (const std::string& problem : outcomes[0].problems)
      EXPECT_NE(problem.find("injected"), std::string::npos) << problem;
  }
  EXPECT_GE(cache_registrations, 1);
}

class CountTest : public TemplateStepTest {
 protected:
  void SetUp() override { write_standard_data(); }
};

// A count the host does not know (negative) is no count of 0: the graph is drawn.
TEST_F(CountTest, UnknownObservationCountStillDraws) {
  const char* sidecars[] = {
      R"({"attributes": {"observation_count": -1}})",
      R"({"attributes": {"observation_count": -1, "observation_limit": 5}})",
      R"({"attributes": {"use_alternate_count": 1, "alternate_observation_count": -1}})",
  };
  for (const char* sidecar : sidecars) {
    write_file("a.json", sidecar);
    EXPECT_NE(compiled_template("proc vuchart data=a; scatter x=x y=y; run;"), "") << sidecar;
  }
  // An unknown count under a limit of 0 is still nothing to draw.
  write_file("a.json", R"({"attributes": {"observation_count": -1, "observation_limit": 0}})");
  const emu::StepOutcome outcome = run("proc vuchart data=a; scatter x=x y=y; run;");
  EXPECT_EQ(outcome.return_code, 0);
  EXPECT_EQ(template_text(), "");
}

bool injected(const std::string& problem) { return problem.find("injected") != std::string::npos; }

// Each failable host call of a representative run fails in turn: the step stops with its
// code, nothing is left behind, and nothing crashes.
class FaultTest : public ChartStepTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FaultTest, EveryFailingHostCallEndsTheStepCleanly) {
  // Three points in each BY group, so that the quadratic fit has a curve in each.
  write_file("a.csv", "x,y,g\n1,2,a\n2,3,a\n3,2,a\n3,5,b\n4,4,b\n5,7,b\n");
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
    for (const std::string& problem : outcome.problems)
      EXPECT_TRUE(injected(problem)) << what << " left: " << problem;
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
