// Every service family of the emulated host, installed in the order their step-end
// hooks need (the parser's handles are closed before the data services look for open ones).
#pragma once

#include "emulator/core/host.h"

namespace emu {

class ProgramRunner;

// Core services are installed by the Host itself; this adds every other family.
void install_all_services(Host& host);
// install_all_services unless the host already has them (its parser entry is no longer a trap).
void ensure_all_services(Host& host);
// Host statements that service families handle (GOPTIONS).
void add_service_statements(Host& host, ProgramRunner& runner);

}  // namespace emu
