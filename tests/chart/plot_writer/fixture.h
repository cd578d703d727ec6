// A host with objects and data sets, a run record over a small input data set, and
// statement records made by hand, for the plot writer's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "chart/plot_options/chart_plot_context.h"
#include "emulator/core/host.h"
#include "host/abi_parse.h"
#include "template/graph_state.h"
#include "template/text/template_out.h"
#include "tests/support/test_statement.h"
#include "tests/support/writer_fixture.h"

namespace vutest {

// Roles most cases need: X=Sales Y=Cost, and the category X=Region with the response Y=Sales.
void xy_roles(TestStatement& statement);
void category_roles(TestStatement& statement);

// The option groups a case runs, in the writer's order: one group, or the groups that together
// write what the case looks at.
class ChartGroups {
 public:
  ChartGroups(ChartPlotGroup group) : groups_{group} {}
  ChartGroups(std::initializer_list<ChartPlotGroup> groups) : groups_(groups) {}
  std::span<const ChartPlotGroup> groups() const { return groups_; }

 private:
  std::vector<ChartPlotGroup> groups_;
};

// One option group run alone over a statement, with the kind of its keyword, as the writer
// runs it after the roles; the statement's flags are copied into the run record first. For
// what a group records in the statement's context or needs from earlier groups.
class GroupRun {
 public:
  GroupRun(const TestStatement& statement, GraphState& state);
  ChartPlotContext& context() { return context_; }
  // Runs the groups in order up to the first failure; its code, else 0.
  int32_t run(const ChartGroups& groups);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  TemplateOut out_;
  ChartPlotContext context_;
};

class PlotWriterTest : public WriterTest {
 protected:
  // Copies the statement's flags into the run record, as the driver does, and writes it.
  int32_t write_statement(const TestStatement& statement, bool primary) override;

  // What a case of a group table sets up before its groups run, or checks after them, in the
  // statement's context.
  template <class Case>
  using CaseStep = std::function<void(ChartPlotContext&, const Case&)>;
  // Runs the groups alone over each case's statement (of its `keyword`, filled by its `fill`):
  // they end done and write the case's `written`. `before` sets what earlier groups would have
  // left in the context; `after` checks what these groups left there.
  template <class Case, size_t N>
  void expect_group(const ChartGroups& group, const Case (&cases)[N],
                    const std::type_identity_t<CaseStep<Case>>& before = {},
                    const std::type_identity_t<CaseStep<Case>>& after = {}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TestStatement statement(c.keyword);
      c.fill(statement);
      GroupRun run(statement, state_);
      if (before) before(run.context(), c);
      EXPECT_EQ(run.run(group), 0);
      EXPECT_EQ(run.text(), c.written);
      if (after) after(run.context(), c);
    }
  }
};

// A minimal template around plot statements, for the template compiler.
std::string wrap_in_template(std::string_view plot_text);

}  // namespace vutest
