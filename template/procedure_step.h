// The frame of a step of either procedure: the statements parsed with the procedure's
// grammar, the run made, the input data set found, the run's own steps taken, the run
// finished and its code given to the host. Each procedure gives its grammar, its option-value
// callback, the DATA= slot of its procedure statement and its run's steps.
#pragma once

#include <cstdint>
#include <span>

#include "host/abi_parse.h"
#include "host/parser_setup.h"
#include "host/services.h"
#include "host/statement.h"
#include "host/status.h"
#include "template/components/symbols.h"
#include "template/plot/statement_access.h"
#include "template/procedure_run.h"

// A phase of a run after its set-up: the statement passes, the binding and scan of the data,
// the completion steps, the template assembled and compiled, the data step, the rendering,
// and whatever a procedure adds between them (VUMATRIX sizes and sorts its panel grid).
template <class Run>
using RunPhase = host::Status (*)(Run& run);

template <class Run>
struct RunPhases {
  int proc_subpixel;  // flag of the procedure statement
  const SymbolSlots& (*symbol_slots)();
  std::span<const SymbolNameOption> (*symbol_name_options)();
  // Every phase of the procedure, in the order they are taken.
  std::span<const RunPhase<Run>> in_order;
};

template <class Run>
host::Status run_phases(Run& run, const RunPhases<Run>& phases) {
  if ((run.text_context->limits != nullptr && run.text_context->limits->subpixel == 1) ||
      tpl::has_flag(run.procedure, phases.proc_subpixel))
    run.graph.line_plot_present = LinePlotState::subpixel_forced;
  tpl_forget_refused_symbols(run.procedure->next, phases.symbol_slots(), phases.symbol_name_options(),
                             run.graph.refused_symbols);
  for (const RunPhase<Run> phase : phases.in_order) VU_TRY(phase(run));
  return {};
}

template <class Run>
struct ProcedureStep {
  host::ModuleGrammar grammar;
  OptionValueCallback store_option_value;
  int proc_data;  // option slot of the procedure statement
  // The run from the data-set checks on; what it returns is mapped to the completion code
  // and the clean-up made by ProcedureRun::finish.
  host::Status (*run_steps)(Run& run);
};

template <class Run>
void run_procedure_step(const ProcedureStep<Run>& step) {
  const host::StepParse parse = host::parse_step_statements(step.grammar, step.store_option_value);
  // The set-up has set its own return code (kReturnNoMemory, or kReturnParserRegistration after
  // its message) and nothing exists yet.
  if (parse == host::StepParse::StepEnded) return;

  int32_t code = host::kReturnError;
  {
    Run run;
    const ParseControlBlock* control = host::step_parse_control();
    // The statements parsed before an error hold what the option-value callback made: the run
    // knows them on every path so that its clean-up releases those collections.
    if (control != nullptr) run.procedure = control->procedure_statement;
    if (parse == host::StepParse::Parsed && run.procedure != nullptr) {
      const OptionSlot* data = tpl::option_slot(run.procedure, step.proc_data);
      run.graph.input_data = data != nullptr && data->kind != SlotAbsent
                                 ? static_cast<DataSetHandle*>(slot_value_pointer(*data))
                                 : nullptr;
    }
    code = run.finish(run.graph.input_data != nullptr ? step.run_steps(run) : run.stop());
  }
  if (code == host::kReturnNoMemory) host_report_no_memory(0);
  host_set_return_code(code, 0);
}
