// Every service family of the emulated host, installed in the order their step-end
// hooks need (the parser's handles are closed before the data services look for open ones).
#pragma once

#include "emulator/core/host.h"

namespace emu {

class ProgramRunner;

// Core services are installed by the Host itself; this adds every other family.
void install_all_services(Host& host);
// Host statements that service families handle (OPTIONS, TITLEn, FOOTNOTEn, NOTE) and the
// host's own procedures (TEMPLATE).
void add_service_statements(Host& host, ProgramRunner& runner);

}  // namespace emu
