// The VUMATRIX plot writer over a run record made by the test: whole statements, single
// option groups, and statements parsed with the module's grammar.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "matrix/plot_options/matrix_plot_context.h"
#include "statement_parser.h"
#include "template/text/template_out.h"
#include "tests/support/test_statement.h"
#include "tests/support/writer_fixture.h"

namespace vutest {

// The option groups a case runs, in the writer's order: one group, or the groups that together
// write what the case looks at. They run like one group, up to the first failure.
class MatrixGroups {
 public:
  template <class Group>
  requires std::convertible_to<Group, MatrixPlotGroup> MatrixGroups(Group group)
      : groups_{MatrixPlotGroup(group)} {}
  MatrixGroups(std::initializer_list<MatrixPlotGroup> groups) : groups_(groups) {}
  host::Status operator()(MatrixPlotContext& context) const;

 private:
  std::vector<MatrixPlotGroup> groups_;
};

class MatrixPlotWriterTest : public WriterTest {
 protected:
  // Copies the statement's flags into the run record, as the driver does, and writes it.
  int32_t write_statement(const TestStatement& statement, bool primary) override;
  // One option group run alone over a statement, with the kind of its keyword, as the
  // writer runs it after the roles.
  int32_t run_group(const TestStatement& statement, const MatrixGroups& group);
  // A fresh run record over the same input, and no messages: for the next case of a table.
  void start_afresh();
  // The limits the run record holds for the summarized chart at `position`; null when it holds
  // none.
  const LimitSpec* limits(int32_t position) {
    host::Value value;
    bool found = false;
    EXPECT_TRUE(state_.summary_limits.get(position, value, found).ok());
    return found ? static_cast<const LimitSpec*>(value.as_pointer()) : nullptr;
  }
  // What a case of a group table sets up before its groups run, or checks after them, in the
  // statement's context.
  template <class Case>
  using CaseStep = std::function<void(MatrixPlotContext&, const Case&)>;
  // Runs the groups alone over each case's statement (of its `keyword`, filled by its `fill`):
  // they end done and write the case's `written`. `before` sets what earlier groups would have
  // left in the context; `after` checks what these groups left there.
  template <class Case, size_t N>
  void expect_group(const MatrixGroups& group, const Case (&cases)[N],
                    const std::type_identity_t<CaseStep<Case>>& before = {},
                    const std::type_identity_t<CaseStep<Case>>& after = {}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TestStatement statement(c.keyword);
      c.fill(statement);
      EXPECT_EQ(run_group(
                    statement, group,
                    [&](MatrixPlotContext& context) {
                      if (before) before(context, c);
                    },
                    [&](MatrixPlotContext& context) {
                      if (after) after(context, c);
                    }),
                0);
      EXPECT_EQ(take(), c.written);
    }
  }
  // The same, with the context prepared by the caller first (for marks of earlier steps).
  template <typename Prepare>
  int32_t run_group(const TestStatement& statement, const MatrixGroups& group, Prepare&& prepare) {
    copy_flags(statement);
    TemplateOut out(text_);
    MatrixPlotContext context(statement.node(), state_, out, false, slot_count());
    set_kind(context);
    prepare(context);
    return group(context).code();
  }
  // The same, with the context looked at by the caller afterwards.
  template <typename Prepare, typename After>
  int32_t run_group(const TestStatement& statement, const MatrixGroups& group, Prepare&& prepare,
                    After&& after) {
    copy_flags(statement);
    TemplateOut out(text_);
    MatrixPlotContext context(statement.node(), state_, out, false, slot_count());
    set_kind(context);
    prepare(context);
    const int32_t code = group(context).code();
    after(context);
    return code;
  }

 private:
  static void set_kind(MatrixPlotContext& context);
  static int32_t slot_count();
};

// The main roles, " /", then `groups` in order, as the writer runs them; the first failure.
host::Status roles_then(MatrixPlotContext& context, std::initializer_list<MatrixPlotGroup> groups);

// Statements parsed with the VUMATRIX grammar over the test's input data set.
class ParsedStatements {
 public:
  ParsedStatements();
  // Parses "proc vumatrix data=input;", the statements and "run;"; null when it fails.
  const StatementNode* parse(std::string_view statements);

 private:
  vu::parser::BasicParserHost host_;
  vu::parser::StatementParser parser_;
  ParseControlBlock control_{};
};

// A minimal template around plot statements, for the template compiler.
std::string wrap_in_template(std::string_view plot_text);

}  // namespace vutest
