// The exported entry points and the static records through which the host finds a module.
#pragma once

#include "abi.h"

namespace host {

constexpr ProcedureRecord make_procedure_record(const char (&name)[9], void (*main_routine)(),
                                                uint32_t property_mask) {
  ProcedureRecord record{};
  record.field_00 = 0;
  record.field_02 = 0xFFFF;
  record.field_04 = 1024;
  record.field_08 = 1024;
  for (int i = 0; i < 8; ++i) record.module_name[i] = name[i];
  record.field_14 = 0;
  record.main_routine = main_routine;
  record.field_20 = 3;
  record.field_24 = 9683;
  record.property_mask = property_mask;
  record.field_2c = 15;
  return record;
}

// Defined once by each module: its name, its main routine and its property mask.
extern const ProcedureRecord g_procedure_record;

}  // namespace host

#define VU_EXPORT extern "C" __attribute__((visibility("default")))

VU_EXPORT const ModuleDescriptor* mcn_main(HostContext* context, void* module_data);
VU_EXPORT int hxvercn1(void* buffer);
