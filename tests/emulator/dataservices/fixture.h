// A host with the data services installed and one step open.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_library.h"
#include "emulator/core/host.h"
#include "emulator/dataservices/data_services.h"
#include "host/services.h"
#include "host/stub.h"
#include "tests/support/host_session.h"

namespace vutest {

class DataServicesTest : public ::testing::Test {
 protected:
  // Opens a data set built from CSV text and an optional sidecar.
  DataSetHandle* open(const std::string& name, const std::string& csv, const std::string& sidecar = {}) {
    const std::string* side = sidecar.empty() ? nullptr : &sidecar;
    return emu::open_data_set(host_, emu::parse_data_set(name, csv, name + ".csv", side, name + ".json"));
  }

  void expect_clean_end() {
    const emu::StepReport report = host_.end_step();
    for (const std::string& problem : report.problems) ADD_FAILURE() << "step left a problem: " << problem;
  }

  std::vector<std::string> message_texts() {
    std::vector<std::string> texts;
    for (const auto& m : host_.messages()) texts.push_back(m.text);
    return texts;
  }

  vutest::HostSession session_{[](emu::Host& host) { emu::install_data_services(host); }};
  emu::Host& host_ = session_.host();
};

}  // namespace vutest
