// A VUCHART step parsed by the host's statement parser over the compiled VUCHART tables.
#pragma once

#include "chart_grammar.h"
#include "tests/support/grammar_parse.h"

class ChartParse : public GrammarParse {
 public:
  ChartParse() : GrammarParse(*vu_grammar_descriptor_chart(), vu_grammar_sizes_chart()) {}
};
