/*
 * Turns a procedure name into a call of its module's main routine. module_for_procedure picks the
 * module name, the constructor opens that shared object and keeps the descriptor mcn_main returns,
 * and run_main goes through its first procedure record. Those routines are callable only until the
 * destructor closes the handle.
 */
#include "module_loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "host.h"
#include "text/upper.h"

namespace emu {

LoadedModule::LoadedModule(Host& host, const std::string& module_dir, const std::string& name) : name_(name) {
  std::string path = module_dir + "/" + name + ".so";
  // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a step.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    throw std::runtime_error("cannot load module " + name + " from " + path + ": " +
                             (reason ? reason : "unknown"));
  }
  mcn_main_ = reinterpret_cast<decltype(mcn_main_)>(dlsym(handle_, "mcn_main"));
  hxvercn1_ = reinterpret_cast<decltype(hxvercn1_)>(dlsym(handle_, "hxvercn1"));
  if (mcn_main_ == nullptr || hxvercn1_ == nullptr) {
    // A constructor that throws gets no destructor call, so the handle is closed by hand.
    dlclose(handle_);
    throw std::runtime_error("module " + path + " does not export both mcn_main and hxvercn1");
  }
  descriptor_ = mcn_main_(host.context(), &module_data_);
  if (descriptor_ == nullptr || descriptor_->magic != 0xB0BDEBEDu ||
      descriptor_->procedure_list_ptr == nullptr || descriptor_->procedure_list_ptr[0] == nullptr) {
    dlclose(handle_);
    throw std::runtime_error("module " + path + " returned no valid descriptor");
  }
}

// The constructor checked descriptor_ once; insisting on the same pointer keeps that check good
// for procedure().
void LoadedModule::bind(Host& host) {
  if (mcn_main_(host.context(), &module_data_) != descriptor_)
    throw std::runtime_error("module " + name_ + " returned another descriptor when bound again");
}

LoadedModule::~LoadedModule() {
  if (handle_) dlclose(handle_);
}

const ProcedureRecord* LoadedModule::procedure() const { return descriptor_->procedure_list_ptr[0]; }

int LoadedModule::version(void* buffer) const { return hxvercn1_(buffer); }

void LoadedModule::run_main() const { procedure()->main_routine(); }

std::string module_for_procedure(const std::string& procedure) {
  const std::string name = upper(procedure);
  if (name == "VUCHART") return "orvvucha";
  if (name == "VUMATRIX") return "orvvumat";
  // An empty name sends ProgramRunner::run to its registered procedure handlers.
  return {};
}

}  // namespace emu
