// What a run of either procedure owns and how it ends: the step's stop path, the host
// objects held for the whole run, their release in the clean-up order on every path, and
// the steps both drivers take alike (the renderer manager, the renderer data object, the
// checks of the input and of the optional data sets, the name-literal option). Each
// procedure's run derives from ProcedureRun and adds its own sections and records.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/abi.h"
#include "host/abi_parse.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/pool_block.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/text/color_text.h"

// A writer sees the statement's own flag bytes, to which the driver adds its marks.
void copy_statement_flags(GraphState& graph, const StatementNode* statement);

// The numbers of the checks of the input and optional data sets.
struct DataSetCheckTable {
  int proc_annotation;  // option slots of the procedure statement
  int proc_dattrmap;
  int proc_rattrmap;
  host::MessageRef<> no_variables;
  // When given, every variable is described first (when the data set asks for it) and one
  // that cannot be described stops the run after this report.
  void (*report_undescribable_variable)();
  host::MessageRef<host::ZText> unusable_data_set;
  // A DATTRMAP data set without ID or VALUE, with the column it lacks (empty when it lacks
  // both) and the status of the two lookups.
  void (*report_dattrmap_lacks_columns)(std::string_view lacking, int32_t lookup_status);
  // The same for a RATTRMAP data set without ID or MIN.
  void (*report_rattrmap_lacks_columns)(std::string_view lacking, int32_t lookup_status);
};

class DynamicValueArray;
class TemplateOut;

class ProcedureRun {
 public:
  ProcedureRun();
  ProcedureRun(const ProcedureRun&) = delete;
  ProcedureRun& operator=(const ProcedureRun&) = delete;

  GraphState graph;
  AxisExtents extents;

  ProcStatement* procedure = nullptr;
  DataSetHandle* annotation_data = nullptr;  // VUANNO when given and usable
  DataSetHandle* dattrmap_data = nullptr;
  DataSetHandle* rattrmap_data = nullptr;
  TextContext* text_context = nullptr;
  int64_t observation_count = 0;  // of the input, as the input checks found it
  HostObject* root = nullptr;
  bool literal_names = false;   // generated names are written as name literals
  int name_literals_mark = -1;  // the statement-flag mark that tells the writers so

  host::Object manager;
  bool manager_setting_saved = false;
  int32_t manager_setting = 0;  // attribute 1334 before the run
  DynamicValueMap dynamic_values;
  host::Object template_compiler;
  host::List result_list;
  // VUMATRIX: each legend stream -> its position (LegendPosition); VUCHART writes its legends
  // in its sections and makes none.
  host::Map legend_streams;

  // Results of template assembly for the rendering step: the compiled template (it belongs
  // to template_compiler), the description and the template text (no terminator).
  HostObject* compiled_template = nullptr;
  HostAtom description = nullptr;
  PoolBlock template_text;

  // The step's completion code: 0, 112 or 1016.
  int32_t code = host::kReturnDone;

  // Each unrecognised colour is reported once in the run.
  ReportedColors reported_colors;

  // A run's steps return host::Status and stop with one of these, which keep the completion
  // code in the run and give host::Status::stopped_run(). Stops the run with `completion`
  // (112 unless given).
  host::Status stop(int32_t completion = host::kReturnError);
  // Ends the run with nothing drawn and no error: return code kReturnDone.
  host::Status end_quietly() { return stop(host::kReturnDone); }
  // A failure stops the run. A failing host call: 1016 when memory ran out, otherwise 112
  // after the failure is reported through the host's object-error service. A user error,
  // already reported, stops it with 112; a run already stopped stays as it is.
  host::Status fail(host::Status status);
  // Goes on when the call succeeded, else fails.
  host::Status check(host::Status status) { return status.ok() ? status : fail(status); }
  // For a writer whose own messages leave out what they name and do not stop the run: only a
  // failing host call does.
  host::Status check_host_call(host::Status status) {
    return status.host_failure() ? fail(status) : host::Status();
  }
  // The completion code of the run's steps' result, the one place where what reaches the
  // driver is mapped: a success or a stop keeps the run's code, any other failure is failed
  // here (so a failed host call passed up from anywhere is reported). Then everything of the
  // run is released; a failing clean-up call turns a clean end into a stop.
  int32_t finish(host::Status status);

  // Sets the name-literal mark in the run record's statement flags when the run writes names
  // as name literals: every writer that writes or matches a name must see it.
  void mark_name_literals();
  // The statement's own flag bytes for its writer, with the name-literal mark.
  void load_writer_flags(const StatementNode* statement);

 protected:
  ~ProcedureRun();
  // Releases every object of the run, once: each procedure's own clean-up order.
  virtual void release_all() = 0;
  // A clean-up call that fails still releases its object; the run then ends as stopped.
  void note_release(host::Status status);
  // The first part of every clean-up: the manager's setting back to its saved value, the
  // template and its text, the render result list.
  void release_run_start();
  // The last part: the dynamic-value map, everything in the run record, the graph table
  // and the manager that made the data objects.
  void release_run_end();
};

// The renderer manager (class "manager" with key 2481 = 1) on the root; its attribute 1334
// is saved and set to 1 for the run.
host::Status run_make_manager(ProcedureRun& run);
// The renderer data object on the manager, named and labelled with catalogue text
// (set, number) as a message buffer of `capacity` bytes holds it (one character less).
host::Status run_make_render_data(ProcedureRun& run, host::CatalogueWord name, int64_t capacity);
// Publishes the renderer data object through the compiled template for the input's current
// group, under `output_name` with `dynamics`; the publication is fed the group's rows,
// committed and taken back. Each of those three is done whatever the one before returned; the
// first failure of the take, the commit and the rows, in that order, is the result.
host::Status run_publish_group(ProcedureRun& run, std::string_view output_name,
                               const DynamicValueArray& dynamics);
// Host option 4429: generated names are name literals when it is exactly "ANY"; `mark` is the
// procedure's statement-flag mark that tells its writers.
host::Status run_read_name_literal_option(ProcedureRun& run, int mark);
// The input data set: a stop with return code kReturnDone (nothing to draw) or kReturnError
// (after a message).
host::Status run_check_input_data(ProcedureRun& run, const DataSetCheckTable& table);
// VUANNO, DATTRMAP and RATTRMAP: an unusable one is dropped with its message.
host::Status run_check_optional_data_sets(ProcedureRun& run, const DataSetCheckTable& table);
// The identifiers of the usable attribute maps; a failing host call ends the run.
host::Status run_collect_attribute_map_ids(ProcedureRun& run);

// Releases every stream that is a key of `map`, then the map itself (not cleared: its keys
// are gone). A walk cut short by a failing call is made once more, so that the streams after
// the failure are not left behind. The first failure is returned.
host::Status run_release_stream_map(host::Map& map);

// " subpixel=on" or " subpixel=off" of begingraph, from the procedure statement's flags
// (`subpixel_flag`, `nosubpixel_flag`), else on when a plot asked for it. Without the host's
// sub-pixel switch no line plot keeps the run's sub-pixel state.
void run_write_subpixel(ProcedureRun& run, TemplateOut& out, int subpixel_flag, int nosubpixel_flag);

// The numbers of the last steps of template assembly.
struct TemplateFinishTable {
  const char* module_name;         // whose trace shows the text in the log
  std::string_view template_name;  // the name the template is compiled under
  int proc_template_file;          // option slots of the procedure statement
  int proc_description;
  host::CatalogueWord description;  // the default description
  int64_t description_capacity;     // as a message buffer's bytes: one character less
};

// The joined text of the closed main section read back into run.template_text, shown in
// the log when the module is traced, written to the template file when one is named, the
// description made, and the text compiled (run.compiled_template, its attribute 4232 set).
// A compile the host refused stops the run with 112 and no message of its own.
host::Status run_finish_and_compile(ProcedureRun& run, host::Stream& main, const TemplateFinishTable& table);
