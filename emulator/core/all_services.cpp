/*
 * Installs the service families into one host and registers the statements and the procedure that
 * a program runner takes from them.
 */
#include "all_services.h"

#include "emulator/dataservices/data_services.h"
#include "emulator/graphics/graphics.h"
#include "emulator/objects/objects.h"
#include "emulator/parserservices/parser_services.h"
#include "emulator/render/render.h"

namespace emu {

void install_all_services(Host& host) {
  install_parser_services(host);
  install_data_services(host);
  install_object_services(host);
  install_graphics_services(host);
  install_render_services(host);
  // The MISSING option is looked up inside the function, so each call sees its current setting,
  // and "." stands in when it is not set.
  set_missing_text_source(host, [] {
    const std::string* missing = graphics_host().graphics_option("MISSING");
    return missing != nullptr ? *missing : std::string(".");
  });
}

void add_service_statements(Host& host, ProgramRunner& runner) {
  register_graphics_statements(runner, host);
  register_template_procedure(runner);
}

}  // namespace emu
