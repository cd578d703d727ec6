// A host with object and graphics services inside one step that must end clean.
#pragma once

#include "template/components/symbols.h"

// Symbol statement slots as a procedure's table gives them to the symbol writer.
inline constexpr SymbolSlots kSymbolSlots{.image = 1,
                                          .char_code = 2,
                                          .char_greek = 3,
                                          .hoffset = 4,
                                          .voffset = 5,
                                          .text_style_element = 6,
                                          .scale = 7,
                                          .rotate = 8,
                                          .name = 9,
                                          .family = 10,
                                          .weight = 11,
                                          .style = 12,
                                          .bold = 2,
                                          .italic = 2};

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/graphics/graphics.h"
#include "emulator/objects/objects.h"
#include "host/object_handles.h"
#include "host/services.h"
#include "tests/support/host_session.h"

class TemplateTextTest : public ::testing::Test {
 protected:
  void SetUp() override { emu::graphics_begin_step(host_); }
  void TearDown() override { session_.end_open_step_clean(); }
  // "SET-NUMBER" of each message issued so far.
  std::vector<std::string> message_ids() const { return vutest::message_ids(host_); }
  // Makes the next host call that can fail fail.
  void fail_next_call() { host_.set_fail_call(host_.failable_calls() + 1); }

  vutest::HostSession session_{[](emu::Host& host) {
    emu::install_object_services(host);
    emu::install_graphics_services(host);
  }};
  emu::Host& host_ = session_.host();
};

inline constexpr char kPercentEscape[] = "(*ESC*){unicode '0025'x}";
inline constexpr char kAmpersandEscape[] = "(*ESC*){unicode '0026'x}";
inline constexpr char kQuoteEscape[] = "(*ESC*){unicode '0022'x}";
