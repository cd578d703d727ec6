#include "matrix/matrix_main.h"

#include "host/parser_setup.h"
#include "host/services.h"
#include "host/statement.h"
#include "host/status.h"
#include "matrix/matrix_option_callback.h"
#include "matrix_grammar.h"
#include "matrix_options.h"
#include "template/components/character_code.h"
#include "template/plot/statement_access.h"

namespace {
constexpr host::ModuleGrammar kMatrixGrammar{&vu_grammar_template_matrix, &vu_grammar_tables_matrix};

// The character codes the callback stored belong to the run until the symbol writer frees them.
void release_character_codes(StatementNode* first) {
  for (StatementNode* node = first; node != nullptr; node = node->next)
    if (tpl::keyword_is(node, "SYMBOLCHAR") && node->options != nullptr)
      tpl_release_character_code(node->options[matrix_options::symbolchar::slot::char_2]);
}
}  // namespace

void matrix_main() {
  if (host::parse_step_statements(kMatrixGrammar, &matrix_store_option_value) == host::StepParse::StepEnded)
    return;
  if (const ParseControlBlock* control = host::step_parse_control(); control != nullptr)
    release_character_codes(control->procedure_statement);
  // The procedure run is not built yet: every step stops as after an error.
  host_set_return_code(host::kReturnError, 0);
}
