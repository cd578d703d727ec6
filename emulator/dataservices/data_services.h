// The host's data-set services (interfaces 48, 195, 212 and 481, and the format and
// stored-number services of 39 and 0) over the emulator's data layer.
//
// Every open data set or view is a DataSetHandle with a DataView behind it. A handle is
// live from its opening until host_view_finish (host_view_finish_table for a result table,
// or close_data_set); a step that ends with
// a live handle is reported, and every handle is freed when the step ends.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_set.h"
#include "emulator/core/host.h"

namespace emu {

void install_data_services(Host& host);

// Which of the host's row paths a handle asks the module to take, and whether a binding
// that covers the whole row gets the fast copy.
enum class ReadPath { FastPath, Reader, ForcedCompletion };
struct ReadSettings {
  ReadPath path = ReadPath::FastPath;
  bool fast_copy = true;
};
// Where the BY line and BY references read how a missing number shows (the host's
// MISSING option); "." without a source.
void set_missing_text_source(Host& host, std::function<std::string()> source);
// Settings of the handles opened from now on (the default: fast path with fast copy).
void set_default_read_settings(Host& host, ReadSettings settings);

// Opens data set `name` ("x" or "lib.x", the file x.csv) from the step's library folder
// (the runner's library_dir, "." without a runner). Null when it cannot be opened, with
// *error saying which data set, in which library folder, and why (no such file, or the
// file, line and problem of one that cannot be read).
DataSetHandle* open_data_set(Host& host, std::string_view name, std::string* error);
DataSetHandle* open_data_set_in(Host& host, const std::filesystem::path& library, std::string_view name,
                                std::string* error);
// A handle over a data set built in memory.
DataSetHandle* open_data_set(Host& host, DataSet data);
// The same for a result table the renderer produced, opened for reading back: a read-back
// pass over it ends with host_view_finish_table (or host_view_finish), and only such a
// handle takes host_view_finish_table.
// `by_group` names the BY group whose rows the table holds (empty: none known); where the
// handle's own view names none, the host's reading place names that one.
DataSetHandle* open_result_table(Host& host, DataSet data, std::string by_group = {});
// The host's side of finishing a handle it opened; the handle is invalid afterwards.
void close_data_set(Host& host, DataSetHandle* handle);

// A statement refuses variable `number` (from 1) of `handle` where it needs numbers: when
// values that read as numbers were among the values that made it character, note 990-3 says
// which value made it so, once a handle.
void note_number_refused(Host& host, DataSetHandle* handle, int32_t number);

// The step's BY statement for the input handle. Names match ignoring case; a variable named
// again is kept once, where it is first named, with warning 990-5. False with *error naming
// the variable when one is not in the data set.
struct ByVariableName {
  std::string name;
  bool descending = false;
};
bool set_by_list(DataSetHandle* handle, const std::vector<ByVariableName>& variables, bool notsorted,
                 std::string* error);

// The variables the step's graph draws its panel cells by (a data panel's class variables, a
// lattice's row and column variables), until the step ends. A panel cell the host reads is
// named by their values, also when the module groups the rows by columns of its own.
void set_panel_cell_variables(Host& host, std::vector<std::string> names);

// The data set the step's procedure reads (its DATA=), until the step ends: FREQ= and WEIGHT=
// are told over its rows, whichever copy of them a summary or a render reads.
void set_step_input(DataSetHandle* handle);
std::shared_ptr<const DataSet> step_input(Host& host);

// The data set behind a handle (null for an unknown handle), e.g. a sort result.
const DataSet* data_set_of(DataSetHandle* handle);
// The rows of a handle's current BY group ([first, end) of its data set); all rows when
// the handle is not inside a group. nullopt for an unknown handle.
struct HandleGroupRows {
  std::shared_ptr<const DataSet> data;
  uint64_t first = 0;
  uint64_t end = 0;
};
std::optional<HandleGroupRows> current_group_rows(DataSetHandle* handle);

// Live handles of the current step.
int64_t live_data_set_handles(Host& host);

}  // namespace emu
