// A step of the emulated host around each test; the step must end with nothing left behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "emulator/core/host.h"
#include "host/stub.h"
#include "tests/support/host_session.h"

class HostStepTest : public ::testing::Test {
 protected:
  void TearDown() override {
    auto report = host_.end_step();
    for (const auto& problem : report.problems) ADD_FAILURE() << "host problem: " << problem;
  }
  // Texts of the internal errors reported during the step.
  std::vector<std::string> internal_errors() {
    std::vector<std::string> texts;
    for (const auto& message : host_.messages()) {
      if (message.set == 206 && message.number == 6) texts.push_back(message.text);
    }
    return texts;
  }
  vutest::HostSession session_;
  emu::Host& host_ = session_.host();
};
