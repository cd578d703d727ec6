#include "chart/chart_main.h"

#include "chart_grammar.h"
#include "host/parser_setup.h"
#include "host/services.h"
#include "host/status.h"

namespace {
constexpr host::ModuleGrammar kChartGrammar{&vu_grammar_template_chart, &vu_grammar_tables_chart};
}

void chart_main() {
  if (host::parse_step_statements(kChartGrammar, nullptr) == host::StepParse::StepEnded) return;
  // The procedure run is not built yet: every step stops as after an error.
  host_set_return_code(host::kReturnError, 0);
}
