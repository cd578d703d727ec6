// Fixtures of the component writer tests: VUCHART statements parsed in this process and
// handed to one writer over a run record, and whole steps read back from the template that
// the compiler was given.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "chart/chart_run.h"
#include "tests/chart/driver/driver_fixture.h"

namespace chart_test {

// Input "a": x and y numeric, g character, lab character, v numeric; three rows.
extern const char* const kComponentData;

using ComponentWriter = host::Status (*)(const StatementNode&, GraphState&, host::Stream&);

// One statement written alone: the text written for it and the module messages it issues.
struct WrittenStatement {
  std::string statement;  // without its ";"
  std::string expected;
  std::vector<std::string> messages = {};
};

class ComponentTest : public PassTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Parses the statements and gives the run record the collections the driver creates.
  void prepare(const std::string& statements, const std::string& procedure_options = "");
  // Copies the flags of body statement `n` into the run record, as the driver does, runs
  // `write` with a fresh section stream and returns the text it wrote.
  std::string write(int n, const std::function<host::Status(const StatementNode&, host::Stream&)>& write);
  std::string write(int n, ComponentWriter writer);
  // Parses each case's statement alone and writes it with `written` (which returns the text
  // of body statement 0): result 0, the text and the messages expected.
  void expect_written(std::span<const WrittenStatement> cases, const std::function<std::string()>& written);
  // Sets flag `bit` in the run record's copy of the statement flags (a mark of the driver).
  void mark(int bit) { pending_marks.push_back(bit); }

  void add_legend_name(const std::string& name, const std::string& value);
  void add_color_plot(const std::string& name, const std::string& title);
  std::vector<double> doubles(host::List& list) { return vutest::list_doubles(list); }
  std::vector<int32_t> integers(host::List& list) { return vutest::list_integers(list); }
  GraphState& graph() { return run().graph; }

  int32_t result = 0;  // of the last write
  std::vector<int> pending_marks;
};

// Whole steps through the program runner over input "a", read back from stepK.template.
class ComponentStepTest : public TemplateStepTest {
 protected:
  ComponentStepTest() { write_file("a.csv", kComponentData); }
  std::vector<std::string> messages() { return module_messages(host); }
};

// The frame of a run's template around one SCATTER of x and y: its head, the overlay with
// its axis options, the scatter statement the plot writer writes now, and the tail.
extern const std::string kHead;
extern const std::string kOverlayHead;
extern const std::string kScatterXY;
extern const std::string kTail;

}  // namespace chart_test
