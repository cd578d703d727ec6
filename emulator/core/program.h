// A program: host statements (OPTIONS, TITLEn, FOOTNOTEn) and procedure steps
// (`proc NAME ...; ... run;`), split into statements at ";" outside quotes and comments.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

class Host;
class LoadedModule;

// What a program's text ends inside when its last statement is not finished.
enum class Unfinished { no, comment, comment_statement, quoted_text, statement };

struct ProgramStatement {
  std::string text;  // without the closing ";"
  int line = 1;      // where the statement starts
  int column = 1;    // of its first character on that line
  // The last statement of a program that ends before it is finished: what the text ends
  // inside, and where that begins (a comment or a quoted text may begin after the statement).
  Unfinished unfinished = Unfinished::no;
  int unfinished_line = 0;
  int unfinished_column = 0;
};

struct ProgramStep {
  std::string procedure;                     // upper case, e.g. VUCHART
  std::vector<ProgramStatement> statements;  // from the PROC statement up to, not including, RUN
  int line = 1;
};

// The text of statements from..end of a step, each ended by ";" and placed at its line and
// column of the program (the lines and columns before it filled with line breaks and
// blanks), so that a position in this text is the position in the program.
std::string step_text_in_place(const ProgramStep& step, size_t from);

// A host statement, a step, or the unfinished end of a program: a host statement whose
// `unfinished` is set, with, when it cuts a step short, that step's procedure and line.
struct ProgramItem {
  bool is_step = false;
  ProgramStatement host_statement;  // when !is_step
  ProgramStep step;                 // when is_step, or the step an unfinished end cuts short
  bool is_unfinished_end() const { return !is_step && host_statement.unfinished != Unfinished::no; }
};

// Throws std::runtime_error naming the line and column of the first byte that is not
// well-formed UTF-8.
void check_program_text(std::string_view text);
// Throws std::runtime_error naming the line for text that is not UTF-8 (see above). A text
// that ends inside a comment, a quoted text or a statement without its ";" ends with that
// statement, marked `unfinished`. A leading byte-order mark is skipped.
std::vector<ProgramStatement> split_statements(const std::string& text);
// Items in the order the host runs them. A global statement (`is_global` of its keyword)
// inside a step is no statement of the step: the host runs it as it reads it, before the
// step, which RUN starts, so that it holds for that step and the ones after it. An unfinished
// end is the last item; a step it falls in is no item of its own.
using GlobalStatementTest = std::function<bool(const std::string& keyword)>;
std::vector<ProgramItem> parse_program(const std::string& text, const GlobalStatementTest& is_global = {});

// First word of a statement, upper-cased.
std::string statement_keyword(const std::string& statement);

struct RunSettings {
  std::string module_dir;
  std::string library_dir = ".";
  std::string out_dir;  // empty: write nothing
  int64_t fail_call = 0;
  // Keep each module loaded until the process ends and hand it to every later runner, as a
  // host keeps a module for its session. Programs that run thousands of steps (the fault
  // walks of the tests) spend most of their time loading a module otherwise.
  bool keep_modules_loaded = false;
};

struct StepOutcome {
  std::string procedure;
  int32_t return_code = 0;
  std::vector<std::string> problems;
};

class ProgramRunner {
 public:
  ProgramRunner(Host& host, RunSettings settings);
  ~ProgramRunner();
  // Runs every item in order; returns the outcome of each step. Throws std::runtime_error,
  // before any step runs, for a text that is not UTF-8, a library folder that does not exist
  // and an output folder that cannot be written. An unfinished end of the program is an
  // error of the program, reported where it stands, after the steps before it have run.
  std::vector<StepOutcome> run(const std::string& program_text);
  // Handler for host statements, installed by service families (titles, options), for the
  // keyword prefix and the prefix followed by digits. It says
  // whether it ran the statement, reported an error in it, or does not know the keyword
  // (which only shares the prefix it was installed for).
  enum class StatementResult { Run, Failed, Unknown };
  using StatementHandler = std::function<StatementResult(const ProgramStatement&)>;
  void on_statement(const std::string& keyword_prefix, StatementHandler handler);
  // A procedure of the host itself (TEMPLATE), installed by a service family. Its step is
  // run like a module's: the handler works between the step's start and end and sets the
  // step's return code through the host.
  using ProcedureHandler = std::function<void(const ProgramStep&)>;
  void on_procedure(const std::string& name, ProcedureHandler handler);
  // Host statements of the last run that ended with an error: one the host does not know
  // (neither a host statement nor a statement of a step), one whose text it refused, or the
  // unfinished end of the program.
  size_t statement_errors() const { return statement_errors_; }
  // The step being run, for the statement parser.
  static const ProgramStep* current_step();

 private:
  LoadedModule& module(const std::string& name);
  const StatementHandler* handler_for(const std::string& keyword) const;
  Host& host_;
  RunSettings settings_;
  std::map<std::string, std::unique_ptr<LoadedModule>> modules_;
  std::vector<std::pair<std::string, StatementHandler>> handlers_;
  std::map<std::string, ProcedureHandler> procedures_;
  size_t statement_errors_ = 0;
};

}  // namespace emu
