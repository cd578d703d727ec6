#include "chart/input_checks.h"

#include <algorithm>
#include <string_view>

#include "chart_options.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/named_slots.h"
#include "host/services.h"
#include "template/plot/statement_access.h"

namespace {

namespace opt = chart_options;

constexpr int32_t kOptionNameLiterals = 4429;

enum UniformValue : int32_t {
  kUniformGroup = 1,
  kUniformXScaleGroup = 4,
  kUniformYScaleGroup = 6,
  kUniformAll = 7
};

DataSetHandle* data_set_option(const ProcStatement* procedure, int number) {
  const OptionSlot* slot = tpl::option_slot(procedure, number);
  if (slot == nullptr || slot->kind == SlotAbsent) return nullptr;
  return static_cast<DataSetHandle*>(slot_value_pointer(*slot));
}

// An attribute-map data set is usable when its attribute 159 is clear and it has both
// columns; the caller has its own message for a missing column.
enum class MapUse { usable, unusable, lacks_columns, failed };

MapUse check_map_data_set(DataSetHandle* data, const char* option_name, std::string_view second_column) {
  int32_t unusable = 0;
  if (host::dataset_attribute(data, host::DataSetAttr::Unusable, &unusable).failed()) return MapUse::failed;
  if (unusable != 0) {
    host::message<854, 134>(host::ZText{option_name});
    return MapUse::unusable;
  }
  for (std::string_view column : {std::string_view("ID"), second_column}) {
    int32_t number = 0;
    if (host::find_variable(data, column, &number).failed()) return MapUse::failed;
    if (number == 0) return MapUse::lacks_columns;
  }
  return MapUse::usable;
}

}  // namespace

RunStep chart_check_input_data(ChartRun& run) {
  DataSetHandle* input = run.graph.input_data;
  int32_t unusable = 0, variables = 0, use_alternate = 0, count_known = 0;
  if (host::dataset_attribute(input, host::DataSetAttr::Unusable, &unusable).failed()) return run.stop();
  run.graph.input_unusable = static_cast<uint32_t>(unusable);
  if (host::dataset_attribute(input, host::DataSetAttr::VariableCount, &variables).failed())
    return run.stop();
  if (variables == 0) {
    host::message<854, 18>();
    return run.stop();
  }
  if (host::dataset_attribute(input, host::DataSetAttr::UseAlternateCount, &use_alternate).failed() ||
      host::dataset_attribute(input, host::DataSetAttr::ObservationCountKnown, &count_known).failed())
    return run.stop();
  int64_t observations = 0;
  if (use_alternate != 0 || count_known == 0) {
    int32_t unused = 0;
    if (host::dataset_var_count(input, &unused).failed() ||
        host::dataset_attribute(input, host::DataSetAttr::AlternateObservationCount, &observations).failed())
      return run.stop();
  } else {
    if (host::dataset_attribute(input, host::DataSetAttr::ObservationCount, &observations).failed())
      return run.stop();
    if (observations == 0) host::message<860, 31>();
  }
  int64_t limit = 0;
  if (host::dataset_attribute(input, host::DataSetAttr::ObservationLimit, &limit).failed()) return run.stop();
  // A negative count is one the host does not know: the run goes on and reads the rows.
  // Only a known count of 0, or a limit of 0, means there is nothing to draw.
  if (limit == 0)
    observations = 0;
  else if (limit > 0 && observations >= 0)
    observations = std::min(observations, limit);
  if (observations == 0) return run.end_quietly();
  run.text_context = host_create_text_context(0);
  if (run.text_context == nullptr || run.text_context->limits == nullptr) return run.stop();
  const int64_t most = static_cast<int32_t>(run.text_context->limits->max_observations);
  if (most < observations) {
    host::message<580, 1301>(most, observations);
    return run.end_quietly();
  }
  run.observation_count = observations;
  return RunStep::go_on();
}

RunStep chart_check_optional_data_sets(ChartRun& run) {
  const ProcStatement* procedure = run.procedure;
  if (DataSetHandle* annotation = data_set_option(procedure, opt::proc::slot::vuanno)) {
    int32_t unusable = 0;
    if (host::dataset_attribute(annotation, host::DataSetAttr::Unusable, &unusable).failed())
      return run.stop();
    if (unusable != 0) {
      host::message<854, 134>(host::ZText{"VUANNO"});
    } else {
      run.annotation_data = annotation;
    }
  }
  if (DataSetHandle* dattrmap = data_set_option(procedure, opt::proc::slot::dattrmap)) {
    switch (check_map_data_set(dattrmap, "DATTRMAP", "VALUE")) {
      case MapUse::usable:
        run.graph.dattrmap_usable = 1;
        run.dattrmap_data = dattrmap;
        break;
      case MapUse::lacks_columns: host::message<854, 68>(); break;
      case MapUse::unusable: break;
      case MapUse::failed: return run.stop();
    }
  }
  if (DataSetHandle* rattrmap = data_set_option(procedure, opt::proc::slot::rattrmap)) {
    switch (check_map_data_set(rattrmap, "RATTRMAP", "MIN")) {
      case MapUse::usable:
        run.graph.rattrmap_usable = 1;
        run.rattrmap_data = rattrmap;
        break;
      case MapUse::lacks_columns: host::message<854, 103>(); break;
      case MapUse::unusable: break;
      case MapUse::failed: return run.stop();
    }
  }
  return RunStep::go_on();
}

RunStep chart_read_name_literal_option(ChartRun& run) {
  char value[8] = {};
  char* buffer = value;
  int64_t length = sizeof value;
  NamedSlotTable* table = host::step_table();
  if (host_get_system_option(0, kOptionNameLiterals, 0, 0, 0, &buffer, &length, 0, table) != 0)
    return run.stop();
  run.state.axes.literalNames = length == 3 && std::string_view(buffer, 3) == "ANY" ? 1 : 0;
  return RunStep::go_on();
}

RunStep chart_read_by_settings(ChartRun& run) {
  if (!tpl::has_flag(run.procedure, opt::proc::flag::by)) return RunStep::go_on();
  CHART_STEP(run.check(run.dynamic_values.create(run.root)));
  if (!tpl::option_given(run.procedure, opt::proc::slot::uniform)) return RunStep::go_on();
  const int32_t uniform = tpl::option_code(run.procedure, opt::proc::slot::uniform);
  if (uniform > 1) run.state.uniform.sharedAxisRanges = 1;
  if (uniform == kUniformGroup || uniform == kUniformXScaleGroup || uniform == kUniformYScaleGroup ||
      uniform == kUniformAll)
    run.graph.group_map_mode = 1;
  return RunStep::go_on();
}
