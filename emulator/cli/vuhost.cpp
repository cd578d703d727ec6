// vuhost: runs programs of procedure steps on the emulated host.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "emulator/core/host.h"
#include "emulator/core/module_loader.h"
#include "emulator/core/program.h"
#include "emulator/render/render.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* word_text(const VersionStamp& stamp, int word) {
  auto words = reinterpret_cast<const uint64_t*>(&stamp);
  return reinterpret_cast<const char*>(words[word]);
}

int print_version(const std::string& module_dir, const std::string& name) {
  emu::Host host;
  emu::LoadedModule module(host, module_dir, name);
  VersionStamp stamp{};
  if (module.version(&stamp) != 0) {
    std::cerr << "hxvercn1 of " << name << " failed\n";
    return 1;
  }
  const ProcedureRecord* procedure = module.procedure();
  std::cout << "module     " << std::string(procedure->module_name, 8) << '\n'
            << "release    " << word_text(stamp, 0) << '\n'
            << "built      " << word_text(stamp, 16) << " (" << stamp.build_time << ")\n"
            << "location   " << word_text(stamp, 1) << '\n'
            << "build ids  " << word_text(stamp, 4) << ' ' << word_text(stamp, 5) << ", " << word_text(stamp, 6)
            << ' ' << word_text(stamp, 7) << '\n'
            << "version    " << word_text(stamp, 9) << word_text(stamp, 10) << word_text(stamp, 13) << '\n';
  return 0;
}

int run_program(const std::string& program, const emu::RunSettings& settings) {
  emu::HostOptions options;
  options.echo_log = true;
  emu::Host host(options);
  emu::install_render_services(host);  // summary engine, template compiler, renderer: --out files
  int failed_steps = 0;
  {
    emu::ProgramRunner runner(host, settings);
    for (const emu::StepOutcome& outcome : runner.run(read_file(program))) {
      if (outcome.return_code != 0) ++failed_steps;
    }
  }
  return failed_steps == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"vuhost: run graph procedure modules on the emulated host"};
  app.require_subcommand(1);
  std::string module_dir = VU_DEFAULT_MODULE_DIR;

  emu::RunSettings settings;
  std::string program;
  CLI::App* run = app.add_subcommand("run", "Run a program of procedure steps");
  run->add_option("PROGRAM", program, "Program file")->required()->check(CLI::ExistingFile);
  run->add_option("--lib", settings.library_dir, "Folder of the data sets (NAME.csv)");
  run->add_option("--out", settings.out_dir, "Folder for stepK.template and stepK.renders.jsonl");
  run->add_option("--fail-call", settings.fail_call, "Make the Nth failable host call of each step fail");
  run->add_option("--modules", module_dir, "Folder of the procedure modules");

  std::string module_name;
  CLI::App* version = app.add_subcommand("version", "Print a module's version stamp");
  version->add_option("MODULE", module_name, "Module name (orvvucha or orvvumat)")->required();
  version->add_option("--modules", module_dir, "Folder of the procedure modules");

  CLI11_PARSE(app, argc, argv);
  try {
    if (*version) return print_version(module_dir, module_name);
    if (*run) {
      settings.module_dir = module_dir;
      return run_program(program, settings);
    }
  } catch (const std::exception& error) {
    std::cerr << "vuhost: " << error.what() << '\n';
    return 2;
  }
  return 0;
}
