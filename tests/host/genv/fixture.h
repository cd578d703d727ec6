// A host with the graphics services and one step begun.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "emulator/graphics/graphics.h"
#include "host/stub.h"
#include "tests/support/host_session.h"

class GraphicsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (host.in_step()) end_step_clean();
  }
  // The graphics family places its step records through the host's step-start hook.
  void begin_step(const char* name) { host.begin_step(name); }
  void end_step_clean() {
    emu::StepReport report = host.end_step();
    std::string all;
    for (const std::string& problem : report.problems) all += problem + "\n";
    EXPECT_TRUE(report.problems.empty()) << all;
  }
  void statement(const std::string& text, int line = 1) {
    gfx().handle_statement(emu::ProgramStatement{text, line});
  }
  // Log lines that show a host finding or a block left behind.
  int host_findings() const {
    int count = 0;
    for (const std::string& line : host.log_lines()) {
      if (line.find("injected failure") != std::string::npos) continue;
      if (line.find("NOTE: host:") != std::string::npos || line.find("discarded with") != std::string::npos)
        ++count;
    }
    return count;
  }
  emu::GraphicsHost& gfx() { return emu::graphics_host(); }

  vutest::HostSession session_{[](emu::Host& h) { emu::install_graphics_services(h); }};
  emu::Host& host = session_.host();
};
