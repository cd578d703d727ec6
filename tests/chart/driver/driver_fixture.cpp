/*
 * Parses chart statements in the test's own process and wraps the result in a run record, so that
 * single passes can be called on it. The constructor installs the services and opens a step; each
 * parse closes that step, expects it to be clean and opens another, and TearDown closes the last
 * one. The run record is dropped before a step ends, so that what it holds is gone when the step
 * is checked.
 */
#include "tests/chart/driver/driver_fixture.h"

#include "chart/chart_option_callback.h"
#include "chart_grammar.h"
#include "emulator/core/all_services.h"
#include "emulator/parserservices/parser_services.h"
#include "host/parser_setup.h"
#include "host/services.h"
#include "host/statement.h"
#include "tests/support/host_session.h"

namespace chart_test {

PassTest::PassTest() {
  emu::install_all_services(session.host());
  // The services place their records at step start: begin a step now that they are installed.
  (void)session.end_step();
  session.begin_step();
}

void PassTest::TearDown() {
  run_.reset();
  vutest::expect_clean(session.end_step());
}

void PassTest::parse(const std::string& statements, const std::string& procedure_options) {
  // One parse per step, as in a real run.
  run_.reset();
  vutest::expect_clean(session.end_step());
  session.begin_step();
  session.host().messages().clear();
  emu::set_standalone_statements(session.host(), "vuchart data=a " + procedure_options + "; " + statements,
                                 dir.string());
  const host::ModuleGrammar grammar{&vu_grammar_template_chart, &vu_grammar_tables_chart};
  ASSERT_EQ(host::parse_step_statements(grammar, &chart_store_option_value), host::StepParse::Parsed)
      << statements;
  run_ = std::make_unique<ChartRun>();
  run_->procedure = host::step_parse_control()->procedure_statement;
  ASSERT_NE(run_->procedure, nullptr);
  run_->graph.input_data = host::slot_read_data_set(host::statement_slot(*run_->procedure, 1));
  ASSERT_EQ(host_get_object_root(&run_->root, 0), 0);
}

// Needs a successful parse first. Counting starts after the procedure statement, and a list that
// is too short gives null.
StatementNode* PassTest::body(int n) const {
  StatementNode* node = run_->procedure->next;
  for (int i = 0; i < n && node != nullptr; ++i) node = node->next;
  return node;
}

}  // namespace chart_test
