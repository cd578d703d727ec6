/*
 * Carries a procedure run from its set-up to its clean-up: it checks the data sets, prepares the
 * renderer manager and data object, compiles the assembled template, publishes groups and releases
 * what was held. The steps are free functions that share one ProcedureRun and return a
 * host::Status. A step that must end the run goes through stop or fail, which record the
 * completion code in the run, so callers only pass the status up. finish then maps whatever
 * arrives and starts the clean-up. Order matters: the optional data-set checks set the flags that
 * the identifier collection reads, and the manager must exist before the data object made on it.
 */
#include "template/procedure_run.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "host/dataset.h"
#include "host/genv.h"
#include "host/named_slots.h"
#include "host/object_keys.h"
#include "host/services.h"
#include "template/components/attribute_maps.h"
#include "template/data/dynamic_values.h"
#include "template/data/readback_common.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"
#include "template/text/template_compile.h"
#include "template/text/template_file.h"
#include "template/text/template_out.h"

namespace {

constexpr std::string_view kGraphTableName = "___graph___";
constexpr int32_t kOptionNameLiterals = 4429;
// What the host gives for a variable it cannot describe.
constexpr int32_t kStatusUndescribable = 129140;

// A catalogue word as the host's message buffer of `room` bytes holds it: one character less,
// the last byte ending the text.
std::string_view catalogue_word_within(host::CatalogueWord word, int64_t room) {
  // A room of 64 gives at most 63 bytes of the word; a room of 1 or less gives a limit of 0
  // instead of a negative number turned into a huge size_t.
  return host::catalogue_word(word, room > 1 ? static_cast<size_t>(room - 1) : 0);
}

// Null stands for an option that was not given, so callers can test the result directly and skip
// the data set.
DataSetHandle* data_set_option(const ProcStatement* procedure, int number) {
  const OptionSlot* slot = tpl::option_slot(procedure, number);
  if (slot == nullptr || slot->kind == SlotAbsent) return nullptr;
  return static_cast<DataSetHandle*>(slot_value_pointer(*slot));
}

// An attribute-map data set is usable when its attribute 159 is clear and it has both
// columns; the caller has its own message for a missing column.
enum class MapUse { usable, unusable, lacks_columns };

// A failing host call is passed up, for the run to end with its report: a map left out for it
// would draw the graph without its attributes. `lacking` is the column it lacks, empty when it
// lacks both.
host::Status check_map_data_set(DataSetHandle* data, const char* option_name, std::string_view second_column,
                                const DataSetCheckTable& table, MapUse& use, std::string_view& lacking,
                                int32_t& lookup_status) {
  int32_t unusable = 0;
  // The usability test comes before the column lookups, so an unusable data set gets that one
  // message and is not also reported for its columns.
  VU_TRY(host::dataset_attribute(data, host::DataSetAttr::Unusable, &unusable));
  if (unusable != 0) {
    table.unusable_data_set(host::ZText{option_name});
    use = MapUse::unusable;
    return host::Status();
  }
  lookup_status = 0;
  int lacked = 0;
  for (std::string_view column : {std::string_view("ID"), second_column}) {
    int32_t number = 0;
    const int32_t status =
        host_find_variable(data, column.data(), static_cast<int32_t>(column.size()), &number, 0);
    // A missing column shows itself in two ways: the not-found status, or a successful call that
    // leaves the number at 0. This test must stay ahead of the general one below, or a missing
    // column could end the run as a failed host call.
    if (status == kStatusNotFound || (status == 0 && number == 0)) {
      ++lacked;
      lacking = column;
      // OR-ing keeps one value for both lookups: a lookup that succeeded with number 0 adds
      // nothing, and two not-found results still read as not-found.
      lookup_status |= status;
    } else if (status < 0) {
      return host::Status(status);
    }
  }
  // After two misses `lacking` holds the second column, since the loop overwrote "ID"; it is
  // emptied so that the report can tell "both" from "one". With only ID missing it stays "ID".
  if (lacked > 1) lacking = {};
  use = lacked != 0 ? MapUse::lacks_columns : MapUse::usable;
  return host::Status();
}

}  // namespace

// The count comes from the destination array, so the statement must have at least that many flag
// bytes. Earlier contents, marks included, are overwritten.
void copy_statement_flags(GraphState& graph, const StatementNode* statement) {
  std::copy_n(statement->flags.bytes, graph.stmt_flags.size(), graph.stmt_flags.begin());
}

ProcedureRun::ProcedureRun() = default;

ProcedureRun::~ProcedureRun() = default;

// The code lives in the run and the returned status only says "stopped", so both are needed: a
// caller that drops the status would carry on with a run whose code is already set.
host::Status ProcedureRun::stop(int32_t completion) {
  code = completion;
  return host::Status::stopped_run();
}

// The order of the tests carries the rule. A stopped status returns first, so the code set by the
// earlier stop survives a second pass, as when finish gets the result of a step that already
// called fail. Memory exhaustion is tested before the object-error report and so is not reported
// here; the code alone carries it to the driver.
host::Status ProcedureRun::fail(host::Status status) {
  if (status.ok() || status.stopped()) return status;
  if (!status.host_failure()) return stop();
  if (is_out_of_memory(status)) return stop(host::kReturnNoMemory);
  host_report_object_error(0, status.code());
  return stop(host::kReturnError);
}

int32_t ProcedureRun::finish(host::Status status) {
  (void)fail(status);
  // The release comes after the status is mapped, because note_release looks at `code` to decide
  // whether a clean-up failure counts, and before the return, because such a failure may still
  // change `code`.
  release_all();
  return code;
}

// Only the first failure of an otherwise clean run is mapped and reported. Once `code` is an
// error, later clean-up failures are dropped and cannot replace the original cause.
void ProcedureRun::note_release(host::Status status) {
  if (status.failed() && code == host::kReturnDone) (void)fail(status);
}

// Must run before release_run_end, which gives up the manager whose setting is restored here.
void ProcedureRun::release_run_start() {
  // The manager's setting goes back to the value it had before the run, whatever that was,
  // on success and on failure alike.
  if (manager && manager_setting_saved) {
    host::Args args;
    args.flag32(host::key::manager_setting, manager_setting);
    note_release(manager.set_attributes(args));
  }
  // The compiled template belongs to the compiler, so the borrowed pointer is cleared before its
  // owner is released and is not released itself.
  compiled_template = nullptr;
  note_release(template_compiler.reset());
  template_text.release();
  note_release(result_list.reset());
}

// The map is cleared before its handle is given up. The manager goes last because the renderer
// data object held in `graph` was created on it.
void ProcedureRun::release_run_end() {
  if (dynamic_values) {
    host::Args none;
    note_release(dynamic_values.values.invoke(host::method::clear, none));
  }
  note_release(dynamic_values.values.reset());
  note_release(graph_state_release(graph));
  (void)host_release_named(kGraphTableName.data(), static_cast<int64_t>(kGraphTableName.size()));
  note_release(manager.reset());
}

host::Status run_make_manager(ProcedureRun& run) {
  host::Args create;
  create.flag32(host::key::manager_create, 1);
  VU_TRY(host::create_object("rvx", "manager", create, run.manager, host::ReleaseStyle::plain, run.root));
  host::Args read;
  read.out_kind(host::key::manager_setting, kArgFlag32);
  VU_TRY(run.manager.get_attributes(read));
  run.manager_setting = read.result(0).as_int32();
  // Set only once the old value has really been read. If creation or the read fails, the clean-up
  // finds this false and does not write the default 0 over the manager's own setting.
  run.manager_setting_saved = true;
  host::Args set;
  set.flag32(host::key::manager_setting, 1);
  return run.manager.set_attributes(set);
}

void run_write_subpixel(ProcedureRun& run, TemplateOut& out, int subpixel_flag, int nosubpixel_flag) {
  GraphState& graph = run.graph;
  const bool subpixel_switch = run.text_context != nullptr && run.text_context->limits != nullptr &&
                               run.text_context->limits->subpixel != 0;
  // Done before the choice below, so graph.subpixel_asked() is consulted with the run's line-plot
  // state already reset. The explicit procedure flags win over it, and when neither flag is given
  // and no plot asked, nothing is written.
  if (!subpixel_switch) graph.line_plot_present = LinePlotState::none;
  if (tpl::has_flag(run.procedure, subpixel_flag))
    out.text(" subpixel=on");
  else if (tpl::has_flag(run.procedure, nosubpixel_flag))
    out.text(" subpixel=off");
  else if (graph.subpixel_asked())
    out.text(" subpixel=on");
}

host::Status run_publish_group(ProcedureRun& run, std::string_view output_name,
                               const DynamicValueArray& dynamics) {
  GraphState& graph = run.graph;
  host::Args publish;
  publish.out_object(host::key::positional)
      .object(host::key::data, graph.render_data.get())
      .object(host::key::compiled, run.compiled_template)
      .atom(host::key::name, host::make_atom(output_name))
      .atom(host::key::label, run.description)
      .int32(host::key::input_unusable, static_cast<int32_t>(graph.input_unusable))
      .typed_values(host::key::dynamics, dynamics.data(), dynamics.count());
  // A failed publish returns at once, since there is no output object to take back. From here on
  // the statuses are kept in variables instead, so that a failed row does not skip the commit or
  // the take.
  VU_TRY(run.manager.invoke(host::method::publish, publish));
  HostObject* output = publish.result(0).as_object();
  const host::Status fed = readback::feed_group_rows(graph);
  host::Args commit;
  commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
  const host::Status committed = graph.render_data.invoke(host::method::commit, commit);
  host::Args take;
  take.object(host::key::positional, output);
  const host::Status taken = run.manager.invoke(host::method::take_result, take);
  for (const host::Status& status : {taken, committed, fed}) VU_TRY(status);
  return host::Status();
}

host::Status run_make_render_data(ProcedureRun& run, host::CatalogueWord name_word, int64_t capacity) {
  const std::string_view name = catalogue_word_within(name_word, capacity);
  // An empty catalogue text and a failed string allocation give different statuses, so that fail
  // can separate running out of memory from other host failures.
  if (name.empty()) return host::Status(kStatusNotFound);
  const HostAtom atom = host_make_string(name.data(), static_cast<int64_t>(name.size()));
  if (atom == nullptr) return host::Status(kStatusOutOfMemory);
  host::Args args;
  args.atom(host::key::name, atom).atom(host::key::label, atom).int32(host::key::data_option, -1);
  return host::create_object("rvx", "data", args, run.graph.render_data, host::ReleaseStyle::plain,
                             run.manager.get());
}

void ProcedureRun::mark_name_literals() {
  if (literal_names) graph.set_flag(name_literals_mark);
}

void ProcedureRun::load_writer_flags(const StatementNode* statement) {
  // The copy replaces all the flag bytes, so the name-literal mark has to be added after it; in
  // the other order the mark would be lost.
  copy_statement_flags(graph, statement);
  mark_name_literals();
}

host::Status run_read_name_literal_option(ProcedureRun& run, int mark) {
  run.name_literals_mark = mark;
  char value[8] = {};
  char* buffer = value;
  // `length` goes in as the buffer's capacity and is read afterwards as the length of the value.
  // The buffer pointer is passed by address too, so the comparison reads through `buffer` and not
  // `value`.
  int64_t length = sizeof value;
  NamedSlotTable* table = host::step_table();
  VU_TRY(run.check(
      host::Status(host_get_system_option(0, kOptionNameLiterals, 0, 0, 0, &buffer, &length, 0, table))));
  // The length is tested first, so only three bytes are read and no terminator is needed. The
  // match is exact: "any" in lower case leaves the names as they are.
  run.literal_names = length == 3 && std::string_view(buffer, 3) == "ANY";
  return host::Status();
}

// On success text_context is non-null and has its limits record, which run_phases relies on when
// it reads them without testing the context. The checks go from cheap facts to the row count, and
// the first one that ends the run decides the code.
host::Status run_check_input_data(ProcedureRun& run, const DataSetCheckTable& table) {
  DataSetHandle* input = run.graph.input_data;
  int32_t unusable = 0, variables = 0, use_alternate = 0, count_known = 0;
  VU_TRY(run.check(host::dataset_attribute(input, host::DataSetAttr::Unusable, &unusable)));
  run.graph.input_unusable = static_cast<uint32_t>(unusable);
  VU_TRY(run.check(host::dataset_attribute(input, host::DataSetAttr::VariableCount, &variables)));
  if (variables == 0) {
    table.no_variables();
    return run.stop();
  }
  if (table.report_undescribable_variable != nullptr) {
    int32_t check = 0;
    VU_TRY(run.check(host::dataset_attribute(input, host::DataSetAttr::CheckVariables, &check)));
    // Variables are numbered from 1, so the last is `variables` itself. A `check` of 0 skips the
    // loop altogether.
    for (int32_t number = 1; check != 0 && number <= variables; ++number) {
      VarInfo* info = nullptr;
      const int32_t status = host_get_variable(input, number, &info);
      // kStatusNotFound is let through to the next test, where it counts as a variable that cannot
      // be described. kStatusUndescribable is positive and passes this test anyway.
      if (status < 0 && status != kStatusNotFound) return run.fail(host::Status(status));
      if (status == kStatusUndescribable || status == kStatusNotFound || info == nullptr) {
        table.report_undescribable_variable();
        return run.stop();
      }
    }
  }
  VU_TRY(run.check(host::dataset_attribute(input, host::DataSetAttr::UseAlternateCount, &use_alternate)));
  VU_TRY(run.check(host::dataset_attribute(input, host::DataSetAttr::ObservationCountKnown, &count_known)));
  int64_t observations = 0;
  // Only the ordinary count gives a message for 0 observations; an alternate count of 0 ends the
  // run below without one.
  if (use_alternate != 0 || count_known == 0) {
    int32_t unused = 0;
    VU_TRY(run.check(host::dataset_var_count(input, &unused)));
    VU_TRY(run.check(
        host::dataset_attribute(input, host::DataSetAttr::AlternateObservationCount, &observations)));
  } else {
    VU_TRY(run.check(host::dataset_attribute(input, host::DataSetAttr::ObservationCount, &observations)));
    if (observations == 0) host::message<msg::matrix::no_observations>();
  }
  // With 100 observations, a limit of 10 gives 10 and a limit of 0 gives 0, while a negative limit
  // leaves 100. An unknown count of -1 stays -1 under a limit of 10, because std::min is applied
  // only to known counts.
  int64_t limit = 0;
  VU_TRY(run.check(host::dataset_attribute(input, host::DataSetAttr::ObservationLimit, &limit)));
  // A negative count is one the host does not know: the run goes on and reads the rows.
  // Only a known count of 0, or a limit of 0, means there is nothing to draw.
  if (limit == 0)
    observations = 0;
  else if (limit > 0 && observations >= 0)
    observations = std::min(observations, limit);
  if (observations == 0) return run.end_quietly();
  run.text_context = host_create_text_context(0);
  // The host makes the record from its memory: without it, memory ran out, which the driver
  // reports as it ends the step.
  if (run.text_context == nullptr || run.text_context->limits == nullptr)
    return run.stop(host::kReturnNoMemory);
  const int64_t most = static_cast<int32_t>(run.text_context->limits->max_observations);
  // With a maximum of 1000, 1000 observations pass and 1001 end the run after the message, with
  // nothing drawn and no error code. The count compared is the one already cut by the limit.
  if (most < observations) {
    host::message<msg::host::too_many_observations>(most, observations);
    return run.end_quietly();
  }
  // May be negative when the host does not know the count, so readers cannot use it as a size
  // without testing it.
  run.observation_count = observations;
  return host::Status();
}

// The run's pointers and usable flags are set only for data sets that pass; otherwise they keep
// their initial values and the run goes on without that data set.
host::Status run_check_optional_data_sets(ProcedureRun& run, const DataSetCheckTable& table) {
  const ProcStatement* procedure = run.procedure;
  if (DataSetHandle* annotation = data_set_option(procedure, table.proc_annotation)) {
    int32_t unusable = 0;
    VU_TRY(run.check(host::dataset_attribute(annotation, host::DataSetAttr::Unusable, &unusable)));
    if (unusable != 0) {
      table.unusable_data_set(host::ZText{"VUANNO"});
    } else {
      run.annotation_data = annotation;
    }
  }
  int32_t lookup_status = 0;
  std::string_view lacking;
  if (DataSetHandle* dattrmap = data_set_option(procedure, table.proc_dattrmap)) {
    MapUse use = MapUse::unusable;
    // This status goes up without run.check; finish passes it through fail, so a host failure is
    // still reported and mapped to a code.
    VU_TRY(check_map_data_set(dattrmap, "DATTRMAP", "VALUE", table, use, lacking, lookup_status));
    switch (use) {
      case MapUse::usable:
        run.graph.dattrmap_usable = 1;
        run.dattrmap_data = dattrmap;
        break;
      case MapUse::lacks_columns: table.report_dattrmap_lacks_columns(lacking, lookup_status); break;
      case MapUse::unusable: break;
    }
  }
  if (DataSetHandle* rattrmap = data_set_option(procedure, table.proc_rattrmap)) {
    MapUse use = MapUse::unusable;
    VU_TRY(check_map_data_set(rattrmap, "RATTRMAP", "MIN", table, use, lacking, lookup_status));
    switch (use) {
      case MapUse::usable:
        run.graph.rattrmap_usable = 1;
        run.rattrmap_data = rattrmap;
        break;
      case MapUse::lacks_columns: table.report_rattrmap_lacks_columns(lacking, lookup_status); break;
      case MapUse::unusable: break;
    }
  }
  return host::Status();
}

host::Status run_collect_attribute_map_ids(ProcedureRun& run) {
  // A host failure while the identifiers are read ends the run: the statements would
  // otherwise be told that identifiers the data set holds are missing.
  auto host_failure_only = [](host::Status status) {
    // Failures other than a host call's are turned into success, so the run continues with the
    // identifiers collected so far.
    return status.host_failure() ? status : host::Status();
  };
  if (run.graph.dattrmap_usable != 0)
    VU_TRY(run.check(host_failure_only(
        attrmap_collect_ids(run.root, run.dattrmap_data, run.graph, run.graph.dattrmap_ids))));
  if (run.graph.rattrmap_usable != 0)
    VU_TRY(run.check(host_failure_only(
        attrmap_collect_range_ids(run.root, run.rattrmap_data, run.graph, run.graph.rattrmap_ids))));
  return host::Status();
}

host::Status run_release_stream_map(host::Map& map) {
  if (!map) return host::Status();
  host::Status first;
  auto note = [&first](host::Status status) {
    if (first.ok() && status.failed()) first = status;
  };
  // Remembers the streams already released across both walks. The second walk starts again from
  // the first key, and without this set it would release the earlier streams twice.
  std::set<HostObject*> released;
  for (int attempt = 0; attempt < 2; ++attempt) {
    host::Iterator it;
    host::Status walked = map.iterate(it);
    int32_t count = 0;
    if (walked.ok()) walked = it.count(count);
    if (walked.ok()) walked = it.first();
    for (int32_t i = 0; walked.ok() && i < count; ++i) {
      host::Value key;
      walked = it.key(key);
      if (walked.failed()) break;
      // The key is only a raw handle, so a temporary Object adopts it to release it. If key 3 of 5
      // fails on the first walk, the second skips keys 1 and 2 and goes on from there.
      if (released.insert(key.as_object()).second) {
        host::Object stream;
        (void)stream.adopt(key.as_object(), host::ReleaseStyle::plain);
        note(stream.reset());
      }
      walked = it.next();
    }
    // Recorded even when the second walk succeeds, so the caller still learns that the first was
    // cut short.
    note(walked);
    note(it.reset());
    if (walked.ok()) break;
  }
  // The map's handle is detached and released as a plain object, after the iterator over it has
  // been reset.
  host::Object whole;
  (void)whole.adopt(map.detach(), host::ReleaseStyle::plain);
  note(whole.reset());
  return first;
}

host::Status run_finish_and_compile(ProcedureRun& run, host::Stream& main, const TemplateFinishTable& table) {
  MemPool* pool = run.root != nullptr ? run.root->pool : nullptr;
  // The stream is closed before its size is asked for, so that the length and the text read back
  // cover everything written.
  VU_TRY(run.check(main.close()));
  int64_t length = 0;
  VU_TRY(run.check(tpl_stream_size(main, length)));
  // Nothing to compile: the stream calls failed on the way.
  if (length <= 0) return run.stop();
  VU_TRY(run.check(tpl_read_stream_text(main, pool, length, run.template_text)));

  const char* text = run.template_text.data();
  if (genv_module_traced(table.module_name) != 0) host_log_printf("%*s", static_cast<int>(length), text);
  // The file is written before the compile, so the text is available even when the compile fails.
  // Nothing the writer returns is looked at here, and the run goes on either way.
  if (tpl::option_given(run.procedure, table.proc_template_file)) {
    // An empty text is a path like any other: the writer reports that it cannot be used.
    const std::string_view path = tpl::option_text(run.procedure, table.proc_template_file);
    tpl_write_template_file(run.root, static_cast<int32_t>(path.size()), path.data(), text, length);
  }
  if (tpl::option_given(run.procedure, table.proc_description)) {
    const std::string_view description = tpl::option_text(run.procedure, table.proc_description);
    run.description = host_make_string(description.data(), static_cast<int64_t>(description.size()));
    // A given description that yields no atom falls back to a single blank; only if that fails too
    // does the test below end the run.
    if (run.description == nullptr) run.description = host_make_string(" ", 1);
  } else {
    // An empty default becomes "" with length 0, because the data pointer of an empty view may be
    // null.
    const std::string_view copied = catalogue_word_within(table.description, table.description_capacity);
    run.description =
        host_make_string(copied.empty() ? "" : copied.data(), static_cast<int64_t>(copied.size()));
  }
  // The renderer gets the description with every output: without it there is no run.
  if (run.description == nullptr) return run.stop(host::kReturnNoMemory);

  // The text must stay in run.template_text until this call is done, since `text` points into it.
  // The compiler handle is kept in the run because it owns the compiled template.
  VU_TRY(run.check(tpl_compile_template(run.root, text, length, table.template_name, run.template_compiler,
                                        run.compiled_template)));
  if (run.compiled_template == nullptr) return run.stop();
  host::Args setting;
  setting.int32(host::key::template_setting, 1);
  return run.check(host::set_attributes(run.compiled_template, setting));
}
