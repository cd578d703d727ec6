#include "all_services.h"

#include "emulator/dataservices/data_services.h"
#include "emulator/graphics/graphics.h"
#include "emulator/objects/objects.h"
#include "emulator/parserservices/parser_services.h"
#include "emulator/render/render.h"

namespace emu {
namespace {

using GraphicsOptionFn = const char* (*)(const char*, int64_t*);
GraphicsOptionFn g_goptions_lookup = nullptr;
GraphicsOptionFn g_options_lookup = nullptr;

GraphicsOptionFn installed_graphics_option(Host& host) {
  using S = host::svc::host_get_graphics_option;
  return reinterpret_cast<GraphicsOptionFn>(host.context()->interfaces[S::interface_number][S::slot]);
}

// GOPTIONS values first (the parser services keep them), then those of OPTIONS statements.
const char* graphics_option(const char* name, int64_t* out_length) {
  if (const char* value = g_goptions_lookup ? g_goptions_lookup(name, out_length) : nullptr) return value;
  return g_options_lookup ? g_options_lookup(name, out_length) : nullptr;
}

}  // namespace

void install_all_services(Host& host) {
  install_parser_services(host);
  g_goptions_lookup = installed_graphics_option(host);
  install_data_services(host);
  install_object_services(host);
  install_render_services(host);
  install_graphics_services(host);
  g_options_lookup = installed_graphics_option(host);
  host.install<host::svc::host_get_graphics_option>(graphics_option);
}

void ensure_all_services(Host& host) {
  if (host.is_trap(host::svc::host_run_parser::interface_number, host::svc::host_run_parser::slot))
    install_all_services(host);
}

void add_service_statements(Host& host, ProgramRunner& runner) {
  add_goptions_statement(host, runner);
  register_graphics_statements(runner, host);
}

}  // namespace emu
