// The call stub of a host service: the module imports nothing by name, it reaches
// every service as entry `Slot` of interface table `Interface` in the host context.
#pragma once

#include "abi.h"

namespace host {

// Set by mcn_main; valid for the life of the loaded module.
extern HostContext* g_context;
extern void* g_module_data;

template <int Interface, int Slot, typename Signature>
struct Service;

template <int Interface, int Slot, typename R, typename... A>
struct Service<Interface, Slot, R(A...)> {
  static constexpr int interface_number = Interface;
  static constexpr int slot = Slot;
  using Fn = R (*)(A...);

  static R call(A... args) {
    HostContext* context = g_context;
    context->interface_used[Interface] = 1;  // set even when the host call then fails
    context->call_interface = Interface;
    context->call_slot = Slot;
    auto fn = reinterpret_cast<Fn>(context->interfaces[Interface][Slot]);
    return fn(args...);
  }
  R operator()(A... args) const { return call(args...); }
};

// Services that take a variable argument list after their fixed arguments.
template <int Interface, int Slot, typename R, typename... A>
struct Service<Interface, Slot, R(A..., ...)> {
  static constexpr int interface_number = Interface;
  static constexpr int slot = Slot;
  using Fn = R (*)(A..., ...);

  template <typename... V>
  static R call(A... args, V... rest) {
    HostContext* context = g_context;
    context->interface_used[Interface] = 1;
    context->call_interface = Interface;
    context->call_slot = Slot;
    auto fn = reinterpret_cast<Fn>(context->interfaces[Interface][Slot]);
    return fn(args..., rest...);
  }
  template <typename... V>
  R operator()(A... args, V... rest) const {
    return call(args..., rest...);
  }
};

}  // namespace host
