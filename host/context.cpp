/*
 * Defines the shared host context and module data pointers, initially null.
 */
#include "stub.h"

namespace host {

HostContext* g_context = nullptr;
void* g_module_data = nullptr;

}  // namespace host
