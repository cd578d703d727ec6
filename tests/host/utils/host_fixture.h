// A step of the emulated host around each test; the step must end with nothing left behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "emulator/core/host.h"
#include "host/stub.h"

class HostStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::g_context = host_.context();
    host_.begin_step("test");
  }
  void TearDown() override {
    auto report = host_.end_step();
    for (const auto& problem : report.problems) ADD_FAILURE() << "host problem: " << problem;
    host::g_context = nullptr;
  }
  // Texts of the internal errors reported during the step.
  std::vector<std::string> internal_errors() {
    std::vector<std::string> texts;
    for (const auto& message : host_.messages()) {
      if (message.set == 206 && message.number == 6) texts.push_back(message.text);
    }
    return texts;
  }
  emu::Host host_;
};
