// A host with the renderer, a run record over a small input data set (its BY variables set
// by the test), the summary manager and result list that both procedures' data steps take,
// and the tables those steps published, read from the render log.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "template/graph_state.h"
#include "tests/emulator/render/render_fixture.h"
#include "tests/support/published_tables.h"

namespace vutest {

class DataStepTest : public rendertest::RenderFixture {
 protected:
  DataStepTest();
  void TearDown() override;

  // Opens the input; `by` names its BY variables.
  void open(const std::vector<emu::Variable>& variables, const std::vector<std::vector<std::string>>& rows,
            const std::vector<std::string>& by = {});
  int32_t var(const std::string& name) const;
  // Publications of this step whose output is `output`, in order.
  std::vector<PublishedTable> published(const std::string& output) const {
    return published_tables(render_lines(), output);
  }
  // Entries of the result list: table names, "" for a null entry.
  std::vector<std::string> results();
  // All messages of the host, as "SET-NUMBER".
  std::vector<std::string> messages();
  // How often message "SET-NUMBER" was issued in this step.
  long message_count(const std::string& id);
  // Releases the record, the result list, the manager and the input and ends the step clean.
  void finish();
  // A fresh record with the procedures' defaults (categories in data order, percents of the
  // whole graph) and a new summary manager.
  void start_record();

  GraphState state_;
  AxisExtents extents_;
  host::Object manager_;
  host::List result_;
  DataSetHandle* input_ = nullptr;
  bool finished_ = false;
  std::size_t messages_before_ = 0;  // messages of earlier steps
};

}  // namespace vutest
