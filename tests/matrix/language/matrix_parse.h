// A VUMATRIX step parsed by the host's statement parser over the compiled VUMATRIX tables.
#pragma once

#include "matrix_grammar.h"
#include "tests/support/grammar_parse.h"

class MatrixParse : public GrammarParse {
 public:
  MatrixParse() : GrammarParse(*vu_grammar_descriptor_matrix(), vu_grammar_sizes_matrix()) {}
};
