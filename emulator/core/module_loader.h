// Loads a procedure module by name from a module folder and finds its main routine.
#pragma once

#include <string>

#include "host/abi.h"

namespace emu {

class Host;

class LoadedModule {
 public:
  // Loads DIR/NAME.so, checks both exports and calls mcn_main with the host's context.
  // Throws std::runtime_error naming the file and the problem.
  LoadedModule(Host& host, const std::string& module_dir, const std::string& name);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  // Hands the module another host's context (mcn_main again), for a module kept loaded
  // from one host to the next.
  void bind(Host& host);

  const std::string& name() const { return name_; }
  const ModuleDescriptor* descriptor() const { return descriptor_; }
  const ProcedureRecord* procedure() const;
  // Copies the version stamp through hxvercn1.
  int version(void* buffer) const;
  // Runs one procedure step: the main routine of the procedure record.
  void run_main() const;
  void* module_data() const { return const_cast<void*>(static_cast<const void*>(&module_data_)); }

 private:
  std::string name_;
  void* handle_ = nullptr;
  const ModuleDescriptor* (*mcn_main_)(HostContext*, void*) = nullptr;
  int (*hxvercn1_)(void*) = nullptr;
  const ModuleDescriptor* descriptor_ = nullptr;
  int module_data_ = 0;  // the opaque value the module passes back when it registers callbacks
};

// Procedure name of a program step to its module name: VUCHART -> orvvucha, VUMATRIX -> orvvumat.
std::string module_for_procedure(const std::string& procedure);

}  // namespace emu
