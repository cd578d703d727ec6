#include "matrix/matrix_run.h"

#include <utility>

#include "matrix/matrix_option_callback.h"
#include "matrix_options.h"
#include "template/components/character_code.h"
#include "template/plot/statement_access.h"

MatrixRun::MatrixRun() = default;

MatrixRun::~MatrixRun() { release_all(); }

bool MatrixRun::by_run() const { return tpl::has_flag(procedure, matrix_options::proc::flag::by); }

OutputLimits* MatrixRun::output_limits() const {
  if (text_context != nullptr && text_context->limits != nullptr) return text_context->limits;
  const TextContext* context = host_create_text_context(0);
  return context != nullptr ? context->limits : nullptr;
}

void MatrixRun::release_all() {
  if (std::exchange(released_, true)) return;
  release_run_start();
  // The sections other than the main one, the legend streams and their map, then the main
  // section and the copy buffer.
  for (size_t i = 0; i < sections.size(); ++i)
    if (i != static_cast<size_t>(MatrixSection::main)) note_release(sections[i].reset());
  note_release(run_release_stream_map(legend_streams));
  note_release(section(MatrixSection::main).reset());
  section_buffer.release();
  // The character codes the option-value callback stored belong to the run until its end.
  if (procedure != nullptr)
    tpl_release_character_codes(procedure->next, matrix_options::symbolchar::slot::char_2);
  release_run_end();
}
