// vuhost: runs programs of procedure steps on the emulated host.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "emulator/core/all_services.h"
#include "emulator/core/host.h"
#include "emulator/core/module_loader.h"
#include "emulator/core/program.h"
#include "emulator/parserservices/parser_services.h"

namespace {

// Reads the file as raw bytes, with no newline translation. A path that cannot be opened throws,
// and main turns that into exit code 2.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream text;
  // Inserting an empty buffer sets failbit on `text`, which nothing looks at, so an empty file
  // simply gives an empty string.
  text << in.rdbuf();
  return text.str();
}

// The program's text. A text that is not UTF-8 is refused, naming the file, before any step
// runs; one that ends inside a comment or a statement runs up to there (ProgramRunner::run).
std::string read_program(const std::string& path) {
  // Stays outside the try block: the message of read_file already names the path and would
  // otherwise carry it twice.
  std::string text = read_file(path);
  // The statements are thrown away; the call is made only for the exception it raises on a text it
  // refuses. The runner gets the whole text again and splits it itself.
  try {
    (void)emu::split_statements(text);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(path + ": " + error.what());
  }
  return text;
}

// Views the stamp as an array of 64-bit words and reads one of them as the address of a C string.
// Word 16, for example, lies 128 bytes into the stamp. The index is not checked, so it must name a
// word that holds a string pointer, and a change to the layout of VersionStamp must be followed in
// the indices print_version passes. The text is not copied.
const char* word_text(const VersionStamp& stamp, int word) {
  auto words = reinterpret_cast<const uint64_t*>(&stamp);
  return reinterpret_cast<const char*>(words[word]);
}

int print_version(const std::string& module_dir, const std::string& name) {
  // Declared before the module, so it is destroyed after it. No services are installed here,
  // unlike in the other commands: only the version routine is called, not the module's main
  // routine.
  emu::Host host;
  emu::LoadedModule module(host, module_dir, name);
  VersionStamp stamp{};
  if (module.version(&stamp) != 0) {
    std::cerr << "hxvercn1 of " << name << " failed\n";
    return 1;
  }
  const ProcedureRecord* procedure = module.procedure();
  // Takes exactly eight characters, so the field needs no terminator and a padded name prints with
  // its padding.
  std::cout << "module     " << std::string(procedure->module_name, 8) << '\n'
            << "release    " << word_text(stamp, 0) << '\n'
            << "built      " << word_text(stamp, 16) << " (" << stamp.build_time << ")\n"
            << "location   " << word_text(stamp, 1) << '\n'
            << "build ids  " << word_text(stamp, 4) << ' ' << word_text(stamp, 5) << ", "
            << word_text(stamp, 6) << ' ' << word_text(stamp, 7) << '\n'
            << "version    " << word_text(stamp, 9) << word_text(stamp, 10) << word_text(stamp, 13) << '\n';
  return 0;
}

int run_program(const std::string& program, const emu::RunSettings& settings) {
  emu::HostOptions options;
  options.echo_log = true;
  emu::Host host(options);
  // The order matters: the services go onto the host first, then the runner is built on that host,
  // and add_service_statements needs both.
  emu::install_all_services(host);
  int failed_steps = 0;
  {
    emu::ProgramRunner runner(host, settings);
    emu::add_service_statements(host, runner);
    // A step that left something behind or could not write its files did not succeed either.
    for (const emu::StepOutcome& outcome : runner.run(read_program(program))) {
      // A step counts once, even when it has both a nonzero return code and problems.
      if (outcome.return_code != 0 || !outcome.problems.empty()) ++failed_steps;
    }
    // A statement the host did not run (unknown, or refused) is an error of the program.
    failed_steps += static_cast<int>(runner.statement_errors() != 0);
  }
  // The count is reduced to 0 or 1, because an exit status keeps only its low eight bits on POSIX
  // systems and 256 failures would read as success.
  return failed_steps == 0 ? 0 : 1;
}

// Runs each step up to its parse and prints the statement records that the host parser
// built with the module's own grammar; the step then stops.
int parse_program_steps(const std::string& program, const emu::RunSettings& settings) {
  emu::HostOptions options;
  options.echo_log = true;
  emu::Host host(options);
  emu::install_all_services(host);
  int parsed = 0;
  bool errors = false;
  emu::ParseObserver observer;
  // The callback holds references to locals of this function, so they must live until the runner
  // has finished. It fires after each parse that the host parser completes, counts it and prints
  // its records.
  observer.after_parse = [&](const emu::ParseView& view) {
    ++parsed;
    const emu::ProgramStep* step = emu::ProgramRunner::current_step();
    std::cout << "step " << host.step_number() << ' ' << (step ? step->procedure : std::string("?"))
              << " (line " << (step ? step->line : 0) << ")"
              << (view.control->error_state ? ": statement errors" : "") << '\n'
              << emu::statement_records_text(view);
    // Remembered rather than returned at once, so the steps that follow are still parsed and
    // printed while the command ends with 1.
    if (view.control->error_state) errors = true;
    host.log("NOTE: vuhost parse: the statements are printed; the step stops here.");
    return false;
  };
  emu::set_parse_observer(host, observer);
  size_t steps = 0;
  {
    emu::ProgramRunner runner(host, settings);
    emu::add_service_statements(host, runner);
    for (const emu::StepOutcome& outcome : runner.run(read_program(program))) {
      ++steps;
      if (static_cast<int>(steps) > parsed) {
        std::cout << "step " << steps << ' ' << outcome.procedure << ": the host parser was not run\n";
        parsed = static_cast<int>(steps);
        errors = true;
      }
    }
    if (runner.statement_errors() != 0) errors = true;
  }
  return errors ? 1 : 0;
}

// Runs the module's main routine up to its first host_run_parser call and prints the
// grammar descriptor it hands over.
int print_grammar(const std::string& module_dir, const std::string& name) {
  emu::Host host;
  emu::install_all_services(host);
  // Set only by the callback. It is the sole sign that the main routine reached the parser, since
  // the result of run_main is not looked at.
  bool seen = false;
  emu::ParseObserver observer;
  observer.before_parse = [&](const emu::ParseView& view) {
    seen = true;
    const GrammarDescriptor& d = *view.descriptor;
    std::cout << "module               " << name << '\n'
              << "format               " << d.format << '\n'
              << "first nonterminal    " << d.first_nonterminal << '\n'
              << "terminal count       " << d.terminal_count << '\n'
              << "prediction entries   " << d.prediction_entries << '\n'
              << "repair-pool entries  " << d.repair_pool_entries << '\n'
              << "cost ceiling         " << d.cost_ceiling << '\n'
              << "header value         " << d.header_value << '\n'
              << "token classes        " << d.token_class_count << '\n';
    // Without sizes the descriptor alone is printed. `seen` is already true, so this still ends
    // with exit code 0.
    if (view.sizes == nullptr) {
      std::cout << "tables               not laid out in one block; element counts unknown\n";
      return false;
    }
    const GrammarTableSizes& z = *view.sizes;
    const std::pair<const char*, uint32_t> tables[] = {
        {"ProductionPool", z.production_pool},        {"ProductionIndex", z.production_index},
        {"ProductionLhs", z.production_lhs},          {"PredictionTable", z.prediction_table},
        {"PredictionBase", z.prediction_base},        {"ActionOpcodes", z.action_opcodes},
        {"ActionArgIndex", z.action_arg_index},       {"ActionArgPool", z.action_arg_pool},
        {"TerminalNameTable", z.terminal_name_table}, {"TerminalNameIndex", z.terminal_name_index},
        {"TerminalCodes", z.terminal_codes},          {"DeletionCosts", z.deletion_costs},
        {"InsertionCosts", z.insertion_costs},        {"RepairStringIndex", z.repair_string_index},
        {"RepairStringPool", z.repair_string_pool}};
    for (const auto& [table, count] : tables) {
      std::string label = table;
      // Pads the name to 21 columns, the width of the labels printed above, so that the counts
      // line up: ActionOpcodes has 13 characters and gets 8 blanks. A name longer than 21 would be
      // cut.
      label.resize(21, ' ');
      std::cout << label << count << '\n';
    }
    return false;
  };
  // Must come before run_main, or the parser call would pass unobserved.
  emu::set_parse_observer(host, observer);
  {
    emu::LoadedModule module(host, module_dir, name);
    // No ProgramRunner is involved here, so the step is opened and closed by hand around the main
    // routine.
    host.begin_step(name);
    module.run_main();
    host.end_step();
  }
  if (!seen) {
    std::cerr << "vuhost: module " << name << " did not hand a grammar to the host parser\n";
    return 1;
  }
  return 0;
}

}  // namespace

// Exit codes: 0 for success, 1 when the chosen command ran but reports failures, 2 when an
// exception ended it. A bad command line returns earlier, with the code CLI11 gives it.
int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // A run holds a few large columns, many of them grown by doubling. Blocks this large are
  // mapped on their own and given back when freed; the allocator's adaptive threshold would
  // otherwise keep them in its heap after the first large free, where the freed smaller
  // steps of each growth stay resident.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  CLI::App app{"vuhost: run graph procedure modules on the emulated host"};
  // Exactly one subcommand is required, so one of the tests after parsing holds and the last
  // return is only a formal end.
  app.require_subcommand(1);
  // One string serves the --modules option of all four subcommands; the build supplies its default
  // through the macro.
  std::string module_dir = VU_DEFAULT_MODULE_DIR;

  // CLI11 binds options to these variables by reference and writes them during parsing, so they
  // must outlive CLI11_PARSE. An option that is not given leaves its default in place.
  emu::RunSettings settings;
  std::string program;
  CLI::App* run = app.add_subcommand("run", "Run a program of procedure steps");
  // The file check runs while the command line is parsed, so a missing program is reported as a
  // usage error and not by read_file.
  run->add_option("PROGRAM", program, "Program file")->required()->check(CLI::ExistingFile);
  run->add_option("--lib", settings.library_dir, "Folder of the data sets (NAME.csv)");
  run->add_option("--out", settings.out_dir, "Folder for stepK.template and stepK.renders.jsonl");
  run->add_option("--fail-call", settings.fail_call, "Make the Nth failable host call of each step fail");
  run->add_option("--modules", module_dir, "Folder of the procedure modules");

  // Kept apart from the settings of `run`: this command offers neither --out nor --fail-call, so
  // those fields keep their defaults.
  emu::RunSettings parse_settings;
  std::string parse_program;
  CLI::App* parse = app.add_subcommand("parse", "Print the statement records of each step");
  parse->add_option("PROGRAM", parse_program, "Program file")->required()->check(CLI::ExistingFile);
  parse->add_option("--lib", parse_settings.library_dir, "Folder of the data sets (NAME.csv)");
  parse->add_option("--modules", module_dir, "Folder of the procedure modules");

  std::string grammar_module;
  CLI::App* grammar = app.add_subcommand("grammar", "Print a module's grammar descriptor and table sizes");
  grammar->add_option("MODULE", grammar_module, "Module name (orvvucha or orvvumat)")->required();
  grammar->add_option("--modules", module_dir, "Folder of the procedure modules");

  std::string module_name;
  CLI::App* version = app.add_subcommand("version", "Print a module's version stamp");
  version->add_option("MODULE", module_name, "Module name (orvvucha or orvvumat)")->required();
  version->add_option("--modules", module_dir, "Folder of the procedure modules");

  // This macro returns from main by itself on a parse error and for --help; the variables above
  // hold the user's values only after it.
  CLI11_PARSE(app, argc, argv);
  try {
    // An App converts to true when its subcommand was given on the command line.
    if (*version) return print_version(module_dir, module_name);
    if (*grammar) return print_grammar(module_dir, grammar_module);
    if (*parse) {
      // Copied only now because --modules fills the shared string, not the settings.
      parse_settings.module_dir = module_dir;
      return parse_program_steps(parse_program, parse_settings);
    }
    if (*run) {
      settings.module_dir = module_dir;
      return run_program(program, settings);
    }
  } catch (const std::exception& error) {
    std::cerr << "ERROR: vuhost: " << error.what() << '\n';
    return 2;
  }
  return 0;
}
