// An emulated host with objects and data services, a run record, and data sets written
// by the test as small CSV files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "emulator/dataservices/data_services.h"
#include "emulator/objects/objects.h"
#include "host/object_handles.h"
#include "template/graph_state.h"
#include "tests/support/host_session.h"

namespace vutest {

class RunRecordTest : public ::testing::Test {
 protected:
  RunRecordTest();
  ~RunRecordTest() override;
  void TearDown() override {
    if (!ended_) end_clean();
  }

  // Writes NAME.csv (and NAME.json when a sidecar is given) and opens it as the input.
  DataSetHandle* open_input(const std::string& name, const std::string& csv, const std::string& sidecar = {});
  DataSetHandle* open_data(const std::string& name, const std::string& csv, const std::string& sidecar = {});

  // Enters a response variable with its role bits.
  void add_response(const std::string& name, uint8_t roles);
  // A list of the given integers / texts.
  host::List int_list(const std::vector<int32_t>& values);
  host::List text_list(const std::vector<std::string>& values);
  std::vector<double> numbers(host::List& list);
  std::vector<std::string> texts(host::List& list);

  // Releases the record and the data sets, ends the step and checks nothing is left.
  void end_clean();

  // Runs setup and then run once per failable host call of run, that call failing; `after`
  // sees each outcome before the record is released and the step must end clean.
  void walk_failures(const std::function<void()>& setup, const std::function<void()>& run,
                     const std::function<void()>& after = {});
  // Inside walk_failures' run: whether the call made to fail has been made yet.
  bool injected_failure_reached();

  HostSession session_;
  std::filesystem::path library_;
  std::vector<DataSetHandle*> opened_;
  GraphState state_;
  AxisExtents extents_;
  bool ended_ = false;
  int64_t injected_call_ = 0;  // the failable call walk_failures makes fail; 0 outside it
};

// The variable numbers of the statement's variable list that host_get_variable_list
// gives (the BY variables of the input), for tests that need them.
void set_statement_variables(emu::Host& host, std::vector<int32_t> variables);

// Defines a renderer data object class ("rvx"/"data") with the column methods that the
// binding uses, unless one is defined already.
void define_test_render_data(emu::ObjectSystem& system);

}  // namespace vutest
