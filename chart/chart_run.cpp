#include "chart/chart_run.h"

#include <utility>

#include "chart/chart_option_callback.h"
#include "chart_options.h"
#include "template/components/character_code.h"

ChartRun::ChartRun() = default;

ChartRun::~ChartRun() { release_all(); }

void ChartRun::release_all() {
  if (std::exchange(released_, true)) return;
  // The driver's own objects first, then everything in the run record (in the record's
  // one release order), then the graph table and the manager that made the data objects.
  release_run_start();
  for (host::MemoryStream& stream : sections) note_release(stream.reset());
  note_release(run_release_stream_map(outside_tables));
  // The collections that the parse hung into the statements live until the run's end.
  note_release(chart_release_option_collections(procedure != nullptr ? procedure->next : nullptr));
  // So do the character codes it stored: a run that stops before its symbol writer ends with them.
  if (procedure != nullptr)
    tpl_release_character_codes(procedure->next, chart_options::symbolchar::slot::char_2);
  release_run_end();
}
