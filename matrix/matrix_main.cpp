#include "matrix/matrix_main.h"

#include "host/parser_setup.h"
#include "host/services.h"
#include "host/status.h"
#include "matrix_grammar.h"

namespace {
constexpr host::ModuleGrammar kMatrixGrammar{&vu_grammar_template_matrix, &vu_grammar_tables_matrix};
}

void matrix_main() {
  if (host::parse_step_statements(kMatrixGrammar, nullptr) == host::StepParse::StepEnded) return;
  // The procedure run is not built yet: every step stops as after an error.
  host_set_return_code(host::kReturnError, 0);
}
