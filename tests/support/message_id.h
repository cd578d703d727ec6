// A message as the tests compare it: the "SET-NUMBER" the host records for it (message_ids,
// module_messages, message_args), made from the name the code issues it by: the generated name
// of a module's message (msg::chart::no_variables) or the host's own name for one of its own
// (emu::own_message::out_of_memory). A search for the name finds the code that says it and
// the tests that expect it.
#pragma once

#include <string>

#include "emulator/core/own_messages.h"
#include "message_names.h"

namespace vutest {

inline std::string id(host::MessageNumber message) {
  return std::to_string(message.set) + "-" + std::to_string(message.number);
}

}  // namespace vutest
