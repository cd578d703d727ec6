// A host with the object services installed, inside one step that must end clean.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/objects/objects.h"
#include "host/object_handles.h"
#include "host/services.h"
#include "tests/support/host_session.h"

class ObjectsTest : public ::testing::Test {
 protected:
  void TearDown() override { session_.end_open_step_clean(); }
  emu::ObjectSystem& system() { return emu::object_system(); }

  vutest::HostSession session_{[](emu::Host& host) { emu::install_object_services(host); }};
  emu::Host& host_ = session_.host();
};
