// Parser set-up of a procedure step: the control block, the grammar descriptor and the run
// of the host parser. Both modules call these at the very start of a run, each with its
// own compiled grammar.
#pragma once

#include <cstdint>

#include "abi.h"

namespace host {

// A module's compiled grammar, as the generated accessors of vu_compile_grammar give it.
struct ModuleGrammar {
  const GrammarDescriptor& (*template_of)();
  const GrammarTables& (*tables_of)();
};

// Creates the ParseControlBlock in the step record, prepares the host parser and reads the
// graphics option "DEBUG" into the two trace bytes. False when the step must end (the
// return code is already set).
bool genv_read_debug_option();

// A new descriptor for this run: the module's template with its 15 table pointers. Null
// when the step must end (return code 1016 is set).
GrammarDescriptor* host_create_statement_parser(const ModuleGrammar& grammar);

// What host_run_statement_parser returns when the parse could not be started because a
// host parser routine was not registered (message (129,54) and return code 1012 are given).
inline constexpr int32_t kParserNotStarted = -1012;

// Registers the host's two parser routines, gets the parser instance and runs the parse.
// The host parser's result, or kParserNotStarted; callers test the control block's error
// state after a started parse.
int32_t host_run_statement_parser(GrammarDescriptor* descriptor, int32_t a);

// The driver's sequence: set-up, option-value callback, descriptor, parse.
enum class StepParse {
  Parsed,           // records are ready in step_parse_control()
  StatementErrors,  // the host reported errors; the driver ends the run with 112
  StepEnded,        // set-up failed; the return code is set and nothing more may be done
};
StepParse parse_step_statements(const ModuleGrammar& grammar, OptionValueCallback callback);

}  // namespace host
