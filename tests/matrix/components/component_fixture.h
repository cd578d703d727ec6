// The VUMATRIX component writers over statements parsed with the VUMATRIX grammar: each
// writer runs over a run record made by the test and appends to a host memory stream, whose
// text the test reads back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/object_handles.h"
#include "matrix/components/component_writers.h"
#include "tests/matrix/plot_writer/fixture.h"

namespace vutest {

// What a writer under test is called with, besides the run record and the stream.
using StreamWriter = std::function<host::Status(const StatementNode&, GraphState&, host::Stream&)>;

class MatrixComponentTest : public WriterTest {
 protected:
  MatrixComponentTest();

  // The component writers take parsed statements only.
  int32_t write_statement(const TestStatement&, bool) override { return 0; }

  // Parses "proc vumatrix data=input;", the statements and "run;"; the first body statement.
  const StatementNode* parse(std::string_view statements);
  // Copies the statement's flags into the run record (then sets `marks`, as the driver
  // does), runs `write` with a fresh memory stream and returns the text it received.
  std::string write(const StatementNode& statement, const StreamWriter& write,
                    std::initializer_list<int> marks = {});
  // The same for the first statement of `statements`.
  std::string write(std::string_view statements, const StreamWriter& write,
                    std::initializer_list<int> marks = {});
  // Runs `write` with a fresh memory stream and returns its text (no statement involved).
  std::string write_stream(const std::function<host::Status(host::Stream&)>& write);

  // The list of the axis statement (the first of `statements`), with `kind` recorded for the
  // row and the column axis before the call.
  std::string write_axis(std::string_view statements, uint32_t kind, bool horizontal = false,
                         const std::vector<int>& marks = {});

  void add_legend_name(std::string_view name, std::string_view owner);
  void add_color_plot(std::string_view name, std::string_view title);

  // Writes each case of a table with `write`, which returns the text written: result 0, and
  // the text the case expects (its `written`, or its `expected()` where the text is built from
  // the case). A failure names the case by its `what`, or by its statement.
  template <class Case>
  void expect_cases(const std::type_identity_t<std::vector<Case>>& cases,
                    const std::function<std::string(const Case&)>& write) {
    for (const Case& c : cases) {
      std::string name;
      if constexpr (requires { c.what; })
        name = c.what;
      else
        name = c.statement;
      SCOPED_TRACE(name);
      const std::string written = write(c);
      if constexpr (requires { c.expected(); })
        EXPECT_EQ(written, c.expected());
      else
        EXPECT_EQ(written, c.written);
      EXPECT_EQ(result_, 0);
    }
  }

  int32_t result_ = 0;  // of the last write

 private:
  ParsedStatements parsed_;
};

}  // namespace vutest
