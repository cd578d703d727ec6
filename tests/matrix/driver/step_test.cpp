// Whole VUMATRIX steps: early ends, data-set checks, the checks of both statement passes
// and every host call of representative runs failing in turn.
#include <string>
#include <vector>

#include "tests/matrix/driver/step_fixture.h"
#include "tests/support/message_id.h"
#include "tests/support/optional_data_sets.h"

using vutest::id;

namespace matrix_test {
namespace {

// Runs whole procedure steps over small CSV data sets and compares each step's return code and
// module messages with expected ones. The tests of the first fixture hand a program to
// expect_step, where 0 stands for a step that ends done and 112 for one that stops, and some then
// read the template text or a message's arguments. A test that needs other rows writes its own
// file before the step runs. The parameterized test at the end takes another path: it runs one
// program cleanly, then repeats it with a later host call failing each time until no call is left
// to fail.
class MatrixRunTest : public MatrixStepTest {
 protected:
  // Written anew before each test, so a test may overwrite a.csv without touching the others.
  // PANELBY g gives two cells, a with two rows and b with one; h splits the same rows into p (two)
  // and q (one).
  void SetUp() override { write_file("a.csv", "x,y,g,h\n1,2,a,p\n2,3,a,q\n3,5,b,p\n"); }
};

TEST_F(MatrixRunTest, PanelsWithAPlotCompileAndEndDone) {
  expect_step("proc vumatrix data=a; panelby g; scatter x=x y=y; run;", 0, {});
  // The return code alone would not show that a template was made: a step without observations
  // also ends with 0, but leaves this text empty.
  EXPECT_NE(template_text(), "");
}

TEST_F(MatrixRunTest, StatementProblemsStopWithoutAMessageOfTheModule) {
  // An unknown variable, an unknown data set and a misspelled statement (scater, on purpose) each
  // stop the step. The empty list is the point: the module adds no message of its own to these.
  expect_step("proc vumatrix data=a; panelby g; scatter x=nosuch y=y; run;", 112, {});
  expect_step("proc vumatrix data=nosuch; panelby g; scatter x=x y=y; run;", 112, {});
  expect_step("proc vumatrix data=a; panelby g; scater x=x y=y; run;", 112, {});
}

// Nothing after the procedure statement: there is no PANELBY statement, and the step says so
// as a step whose first statement is another one does.
TEST_F(MatrixRunTest, AStepWithoutStatementsStopsSayingItNeedsPanelby) {
  expect_step("proc vumatrix data=a; run;", 112, {id(msg::matrix::panelby_first)});
  expect_step("proc vumatrix data=a; scatter x=x y=y; panelby g; run;", 112,
              {id(msg::matrix::panelby_first)});
}

TEST_F(MatrixRunTest, InputWithoutObservationsEndsDone) {
  // A header line alone gives a data set with variables but no rows, so the names in the program
  // still resolve and only the lack of observations is met.
  write_file("header.csv", "x,y,g\n");
  expect_step("proc vumatrix data=header; panelby g; scatter x=x y=y; run;", 0,
              {id(msg::matrix::no_observations)});
  EXPECT_EQ(template_text(), "");
  // This data set does hold a row, but the attributes file of the same base name limits the
  // observations to 0. The step ends done as above, yet without the no_observations message, so
  // the two kinds of empty input must stay distinct.
  write_file("limited.csv", "x,y,g\n1,2,a\n");
  write_file("limited.json", R"({"attributes": {"observation_limit": 0}})");
  expect_step("proc vumatrix data=limited; panelby g; scatter x=x y=y; run;", 0, {});
}

TEST_F(MatrixRunTest, UnusableOptionalDataSetsAreDroppedWithTheirWarnings) {
  // All the files are written before the helper starts, since the programs it has the callback run
  // name them in their options.
  for (const auto& [name, text] : vutest::kOptionalDataSets) write_file(name, text);
  vutest::expect_dropped_data_sets(
      {id(msg::matrix::data_set_unusable), id(msg::matrix::dattrmap_lacks_column),
       id(msg::chart::rattrmap_lacks_column)},
      [&](const std::string& options, const Messages& messages) {
        // The expected code stays 0 whatever the option: a bad optional data set costs a warning,
        // not the plot. The arguments of the unusable-data-set message go back to the helper.
        expect_step("proc vumatrix data=a " + options + "; panelby g; scatter x=x y=y; run;", 0, messages);
        return message_args(id(msg::matrix::data_set_unusable));
      });
}

// PANELBY comes first; only STYLEATTRS and axis tables may stand before it.
TEST_F(MatrixRunTest, ThePanelStatementComesFirst) {
  struct Case {
    const char* body;
    int32_t code;
    Messages messages;
  };
  const Case cases[] = {
      {"styleattrs datacolors=(red); panelby g; scatter x=x y=y;", 0, {}},
      {"colaxistable y; panelby g; scatter x=x y=y;", 0, {}},
      {"scatter x=x y=y; panelby g;", 112, {id(msg::matrix::panelby_first)}},
      {"colaxis grid; panelby g; scatter x=x y=y;", 112, {id(msg::matrix::panelby_first)}},
      // Without any PANELBY there is no layout for the plots.
      {"styleattrs datacolors=(red); scatter x=x y=y;", 112, {id(msg::matrix::panelby_first)}},
      {"panelby g; scatter x=x y=y; panelby h;", 112, {id(msg::matrix::one_panelby)}},
  };
  // Each body already ends its last statement with a semicolon, so only the run statement is
  // added.
  for (const Case& c : cases)
    expect_step(std::string("proc vumatrix data=a; ") + c.body + " run;", c.code, c.messages);
}

TEST_F(MatrixRunTest, StepsWithoutAPlotStop) {
  // Neither an ellipse, an ellipseparm nor an axis statement counts as a plot, and each case has
  // its own message, so the checks must tell them apart.
  expect_step("proc vumatrix data=a; panelby g; ellipse x=x y=y; run;", 112,
              {id(msg::matrix::ellipse_alone)});
  expect_step("proc vumatrix data=a; panelby g; ellipseparm semimajor=1 semiminor=1; run;", 112,
              {id(msg::matrix::ellipse_parm_alone)});
  expect_step("proc vumatrix data=a; panelby g; colaxis grid; run;", 112,
              {id(msg::matrix::no_plot_statement)});
}

TEST_F(MatrixRunTest, LinearRegressionOnALogAxisStops) {
  // Three points a cell, so that the quadratic that may be drawn has a curve in each.
  write_file("a.csv", "x,y,g,h\n1,2,a,p\n2,3,a,q\n3,5,a,p\n1,4,b,p\n2,1,b,q\n4,2,b,p\n");
  // Without DEGREE= the fit counts as linear, so it stops just as the explicit degree=1 below
  // does, there with the row axis. Only the combination is refused: degree=2 on a log axis and a
  // linear fit on a linear axis both pass.
  expect_step("proc vumatrix data=a; panelby g; reg x=x y=y; colaxis type=log; run;", 112,
              {id(msg::matrix::reg_on_log_axis)});
  expect_step("proc vumatrix data=a; panelby g; reg x=x y=y / degree=1; rowaxis type=log; run;", 112,
              {id(msg::matrix::reg_on_log_axis)});
  expect_step("proc vumatrix data=a; panelby g; reg x=x y=y / degree=2; colaxis type=log; run;", 0, {});
  expect_step("proc vumatrix data=a; panelby g; reg x=x y=y; colaxis type=linear; run;", 0, {});
}

TEST_F(MatrixRunTest, BandModelNameMustNameAPlot) {
  // No statement carries the name 'fit' here, so the step stops; in the next program a scatter
  // with that name is enough, though it fits no model.
  expect_step("proc vumatrix data=a; panelby g; band x=x upper=y lower=x / modelname='fit'; run;", 112,
              {id(msg::matrix::band_model_not_found)});
  expect_step(
      "proc vumatrix data=a; panelby g; scatter x=x y=y / name='fit'; band x=x upper=y lower=x / "
      "modelname='fit'; run;",
      0, {});
}

TEST_F(MatrixRunTest, StatementsBeyondTheirLimitAreIgnoredWithAWarning) {
  // The warning comes once per surplus statement: three insets with room for one give two.
  expect_step("proc vumatrix data=a; panelby g; scatter x=x y=y; inset x; inset y; inset h; run;", 0,
              {id(msg::matrix::one_inset), id(msg::matrix::one_inset)});
  std::string six_legends;
  for (int i = 0; i < 6; ++i) six_legends += " gradlegend;";
  // Six legends give two warnings, so four are within the limit.
  expect_step("proc vumatrix data=a; panelby g; scatter x=x y=y;" + six_legends + " run;", 0,
              {id(msg::matrix::too_many_gradient_legends), id(msg::matrix::too_many_gradient_legends)});
  // Two legends are within that limit, but both ask for the left side, which has its own warning.
  expect_step(
      "proc vumatrix data=a; panelby g; scatter x=x y=y; gradlegend / position=left; gradlegend / "
      "position=left; run;",
      0, {id(msg::matrix::gradient_legend_position_taken)});
}

TEST_F(MatrixRunTest, CategoryOrdersOfChartsAndAxes) {
  // Both charts ask for a category order, which draws one warning and does not stop the step.
  expect_step(
      "proc vumatrix data=a; panelby h; vbar g / response=y categoryorder=respasc; vbar g / response=x "
      "categoryorder=respdesc; run;",
      0, {id(msg::matrix::category_order_repeated)});
  // A category order by response forces the scale of the rows: UNISCALE=COLUMN is overridden.
  expect_step(
      "proc vumatrix data=a; panelby h / uniscale=column; vbar g / response=y categoryorder=respasc; run;", 0,
      {id(msg::matrix::response_order_uniscale)});
  // The argument names the scale that is used instead. With UNISCALE=ROW given, as in the next
  // program, nothing is overridden and no warning comes.
  EXPECT_EQ(message_args(id(msg::matrix::response_order_uniscale)), std::vector<std::string>{"ROW"});
  expect_step(
      "proc vumatrix data=a; panelby h / uniscale=row; vbar g / response=y categoryorder=respasc; run;", 0,
      {});
  // The axes ask for different discrete orders, data against formatted; the warning names ROWAXIS.
  expect_step(
      "proc vumatrix data=a; panelby h; vbar g / response=y; colaxis discreteorder=data; rowaxis "
      "discreteorder=formatted; run;",
      0, {id(msg::matrix::discrete_order_conflict)});
  EXPECT_EQ(message_args(id(msg::matrix::discrete_order_conflict)), std::vector<std::string>{"ROWAXIS"});
}

// Each failable host call of a representative run fails in turn: the step stops with its
// code, nothing is left behind, and nothing crashes.
class MatrixFaultTest : public MatrixStepTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MatrixFaultTest, EveryFailingHostCallEndsTheStepCleanly) {
  // Three points in each BY group and cell, so that the quadratic fit has a curve in each.
  write_file("a.csv",
             "x,y,g,h\n1,2,a,p\n2,3,a,q\n3,5,a,p\n4,4,a,q\n5,6,a,p\n6,5,a,q\n"
             "1,5,b,p\n2,4,b,q\n3,6,b,p\n4,5,b,q\n5,7,b,p\n6,3,b,q\n");
  // Only the first of the programs names these three data sets; the others run with them lying
  // unused.
  write_file("dmap.csv", "ID,Value\nA,red\n");
  write_file("rmap.csv", "ID,MIN\nA,1\n");
  write_file("anno.csv", "function,x1,y1,label\ntext,1,1,A\n");
  const std::string program = GetParam();
  {
    // A run without an injected failure comes first. If the program itself did not end with 0 and
    // leave no problems, the codes seen below could not be put down to the injected failures.
    const std::vector<emu::StepOutcome> clean = run_program(program);
    ASSERT_EQ(clean.size(), 1u);
    ASSERT_EQ(clean[0].return_code, 0);
    ASSERT_TRUE(clean[0].problems.empty()) << clean[0].problems.front();
  }
  int64_t failed_calls = 0;
  // n is the number of the host call that fails. The loop normally leaves by the break; the bound
  // only keeps it from running forever if the failures never run out.
  for (int64_t n = 1; n < 10000; ++n) {
    const std::vector<emu::StepOutcome> outcomes = run_program(program, n);
    ASSERT_EQ(outcomes.size(), 1u);
    const emu::StepOutcome& outcome = outcomes[0];
    // The closing space matters: without it the note for call 1 would also be found in a line
    // about call 12.
    const std::string note = "injected failure of call " + std::to_string(n) + " ";
    // No such line in the log means the step made fewer than n calls. With 57 calls, n = 58 finds
    // nothing, so that run must end with 0 and the loop is over.
    if (!logged(note)) {
      EXPECT_EQ(outcome.return_code, 0) << "call " << n << " is past the last one";
      break;
    }
    ++failed_calls;
    // Kept only for the failure texts below, to say which host call was made to fail.
    std::string what;
    for (const std::string& line : host.log_lines())
      if (line.find(note) != std::string::npos) what = line;
    // Code 1012 is accepted only when the failed call was the registration of a callback; after
    // any other call it is an error.
    const bool registration = logged(note + "(register callback)");
    const int32_t code = outcome.return_code;
    // 0 is not among the accepted codes, so a failure that the step swallows is caught here too.
    EXPECT_TRUE(code == 112 || code == 1016 || (registration && code == 1012))
        << "call " << n << " ended with " << code << ": " << what;
    // A lack of memory is 1016, or 112 when the host reported it itself (its report raises the
    // step's code): either way the step does not end done.
    for (const std::string& problem : outcome.problems)
      EXPECT_NE(problem.find("injected"), std::string::npos) << what << " left: " << problem;
  }
  // Guards against an empty pass: if no failure were ever injected, the loop would break at n = 1
  // with every check above satisfied.
  EXPECT_GT(failed_calls, 20);
}

// Each program holds a single procedure step, as the checks for exactly one outcome require.
// Between them they cover BY groups, optional data sets, legends, summarized charts, histograms,
// box plots, heat maps and reference lines, so that different host calls get their turn to fail.
INSTANTIATE_TEST_SUITE_P(
    RepresentativeRuns, MatrixFaultTest,
    ::testing::Values("options varnames=any;\n"
                      "title1 'Values of #byval1';\n"
                      "proc vumatrix data=a dattrmap=dmap rattrmap=rmap vuanno=anno pad=5 aspect=1;\n"
                      " by g;\n"
                      " styleattrs datacolors=(red blue) wallcolor=green;\n"
                      " panelby h / columns=2;\n"
                      " scatter x=x y=y; series x=x y=y; reg x=x y=y / degree=2;\n"
                      " gradlegend / position=top; keylegend / position=left; inset x;\n"
                      " colaxis label='X'; colaxistable y;\n"
                      "run;\n",
                      "proc vumatrix data=a;\n"
                      " panelby h;\n"
                      " vbar g / response=y categoryorder=respasc; vline g / response=x;\n"
                      "run;\n",
                      "proc vumatrix data=a;\n"
                      " by g;\n"
                      " panelby h;\n"
                      " histogram x;\n"
                      "run;\n",
                      "proc vumatrix data=a;\n"
                      " by g;\n"
                      " panelby h;\n"
                      " vbox y; heatmap x=x y=y;\n"
                      "run;\n",
                      "proc vumatrix data=a;\n"
                      " panelby h / columns=2;\n"
                      " vbar g / response=y; refline 4 / noclip label='Goal'; refline y / label=x;\n"
                      " dropline x='a' y=x / noclip label=g; colaxistable g y / stat=mean;\n"
                      "run;\n"));

}  // namespace
}  // namespace matrix_test
