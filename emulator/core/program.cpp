#include "program.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "host.h"
#include "module_loader.h"
#include "text/upper.h"
#include "text/utf8.h"

namespace emu {
namespace {

const ProgramStep* g_current_step = nullptr;

std::string trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// How a message names the statement (or the procedure of a PROC statement) that `text`
// begins with: its keyword; else its first word as written, at most 40 bytes, in double quotes
// unless it is quoted already; else '' so that the message has no hole.
std::string statement_name(const std::string& text) {
  std::string keyword = statement_keyword(text);
  if (!keyword.empty()) return keyword;
  constexpr size_t kShownBytes = 40;
  size_t end = std::min({text.find_first_of(" \t\r\n;"), text.size(), kShownBytes});
  // Never half a character.
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  if (end == 0) return "''";
  const std::string word = text.substr(0, end);
  return word.front() == '"' || word.front() == '\'' ? word : "\"" + word + "\"";
}

// The error of a program that ends inside what its last statement began.
std::string unfinished_end_error(const ProgramItem& item) {
  const ProgramStatement& statement = item.host_statement;
  std::string inside;
  switch (statement.unfinished) {
    case Unfinished::comment: inside = "a comment that begins here, with no \"*/\""; break;
    case Unfinished::comment_statement: inside = "a comment statement that begins here, with no \";\""; break;
    case Unfinished::quoted_text: inside = "a quoted text that begins here, with no closing quote"; break;
    case Unfinished::statement:
    case Unfinished::no:
      inside = "the statement " + statement_name(statement.text) + " that begins here, with no \";\"";
      break;
  }
  std::string text = "ERROR: line " + std::to_string(statement.unfinished_line) + ", column " +
                     std::to_string(statement.unfinished_column) + ": the program ends inside " + inside;
  if (!item.step.procedure.empty())
    text +=
        "; the " + item.step.procedure + " step of line " + std::to_string(item.step.line) + " is not run";
  else if (statement.unfinished == Unfinished::statement)
    text += "; it is not run";
  else if (!statement.text.empty())
    text += "; the statement " + statement_name(statement.text) + " is not run";
  return text + ".";
}

}  // namespace

void check_program_text(std::string_view text) {
  const Utf8Scan scan = scan_utf8(text);
  if (scan.first_invalid == std::string_view::npos) return;
  throw std::runtime_error("line " + std::to_string(scan.newlines + 1) + ", column " +
                           std::to_string(utf8_column(text, scan.first_invalid)) + ": " +
                           invalid_utf8_text(text, scan.first_invalid));
}

std::vector<ProgramStatement> split_statements(const std::string& whole_text) {
  // A byte-order mark is not part of the program.
  const std::string text(without_bom(whole_text));
  check_program_text(text);
  std::vector<ProgramStatement> out;
  std::string current;
  int line = 1;
  int start_line = 1;
  int start_column = 1;
  size_t line_start = 0;  // index of the first character of the current line
  // Notes the line breaks inside text[from, to) that a block skips over.
  auto pass_over = [&](size_t from, size_t to) {
    line += static_cast<int>(
        std::count(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(to), '\n'));
    for (size_t k = to; k > from; --k)
      if (text[k - 1] == '\n') {
        line_start = k;
        break;
      }
  };
  bool at_statement_start = true;
  size_t start_at = 0;  // where the current statement starts
  // The text ends inside what begins at `at`: the statement so far (`so_far`) is the last one.
  auto end_unfinished = [&](Unfinished what, size_t at, const std::string& so_far) {
    ProgramStatement last{trim(so_far), start_line, start_column,
                          what,         line,       static_cast<int>(utf8_column(text, at))};
    if (at_statement_start) {
      last.line = line;
      last.column = static_cast<int>(at - line_start) + 1;
    }
    out.push_back(std::move(last));
    return out;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A comment keeps its shape: blanks in its place and its line breaks, so that what follows
    // it stays at its line and column. Before a statement it is no part of it.
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) return end_unfinished(Unfinished::comment, i, current);
      pass_over(i, end);
      if (!at_statement_start)
        for (size_t k = i; k < end + 2; ++k) current += text[k] == '\n' ? '\n' : ' ';
      i = end + 1;
      continue;
    }
    if (at_statement_start && !std::isspace(static_cast<unsigned char>(c))) {
      start_at = i;
      start_line = line;
      start_column = static_cast<int>(i - line_start) + 1;
      at_statement_start = false;
      // "* text;" is a comment statement.
      if (c == '*') {
        size_t end = text.find(';', i);
        if (end == std::string::npos) return end_unfinished(Unfinished::comment_statement, i, {});
        pass_over(i, end);
        i = end;
        at_statement_start = true;
        continue;
      }
    }
    if (c == '\n') {
      ++line;
      line_start = i + 1;
    }
    if (c == '\'' || c == '"') {
      size_t j = i + 1;
      // A doubled quote inside a quoted text stands for one quote.
      while (true) {
        j = text.find(c, j);
        if (j == std::string::npos)
          return end_unfinished(Unfinished::quoted_text, i, current + text.substr(i));
        if (j + 1 < text.size() && text[j + 1] == c) {
          j += 2;
          continue;
        }
        break;
      }
      pass_over(i, j);
      current.append(text, i, j - i + 1);
      i = j;
      continue;
    }
    if (c == ';') {
      std::string statement = trim(current);
      out.push_back({statement, start_line, start_column});
      current.clear();
      at_statement_start = true;
      continue;
    }
    current += c;
  }
  if (!trim(current).empty()) {
    out.push_back({trim(current), start_line, start_column, Unfinished::statement, start_line,
                   static_cast<int>(utf8_column(text, start_at))});
  }
  return out;
}

std::string statement_keyword(const std::string& statement) {
  size_t end = 0;
  while (end < statement.size() &&
         (std::isalnum(static_cast<unsigned char>(statement[end])) || statement[end] == '_'))
    ++end;
  return upper(statement.substr(0, end));
}

std::vector<ProgramItem> parse_program(const std::string& text, const GlobalStatementTest& is_global) {
  std::vector<ProgramItem> items;
  std::vector<ProgramStatement> statements = split_statements(text);
  for (size_t i = 0; i < statements.size(); ++i) {
    const ProgramStatement& statement = statements[i];
    if (statement.text.empty() && statement.unfinished == Unfinished::no) continue;
    ProgramItem item;
    const bool is_proc = statement_keyword(statement.text) == "PROC";
    if (!is_proc || statement.unfinished != Unfinished::no) {
      item.host_statement = statement;
      // An unfinished PROC statement is the step it would have begun.
      if (is_proc) {
        item.step.line = statement.line;
        item.step.procedure = statement_keyword(trim(statement.text.substr(4)));
      }
      items.push_back(std::move(item));
      continue;
    }
    item.is_step = true;
    item.step.line = statement.line;
    std::string rest = trim(statement.text.substr(4));
    // The procedure name's place: on the PROC line unless a line break follows PROC.
    size_t rest_at = statement.text.find_first_not_of(" \t\r\n", 4);
    bool same_line = rest_at != std::string::npos && statement.text.find('\n', 4) > rest_at;
    item.step.procedure = statement_keyword(rest);
    item.step.statements.push_back(
        {rest, statement.line, same_line ? statement.column + static_cast<int>(rest_at) : 1});
    size_t j = i + 1;
    for (; j < statements.size(); ++j) {
      std::string keyword = statement_keyword(statements[j].text);
      if (keyword == "PROC") {
        --j;
        break;
      }
      // The program ends before the step does: the step is not run, and the end says so.
      if (statements[j].unfinished != Unfinished::no) {
        item.is_step = false;
        item.host_statement = statements[j];
        break;
      }
      if (keyword == "RUN" || keyword == "QUIT") break;
      if (is_global && is_global(keyword)) {
        ProgramItem global;
        global.host_statement = statements[j];
        items.push_back(std::move(global));
        continue;
      }
      item.step.statements.push_back(statements[j]);
    }
    i = std::min(j, statements.size());
    items.push_back(std::move(item));
  }
  return items;
}

std::string step_text_in_place(const ProgramStep& step, size_t from) {
  std::string text;
  int line = 1;
  int column = 1;
  for (size_t k = from; k < step.statements.size(); ++k) {
    const ProgramStatement& statement = step.statements[k];
    for (; line < statement.line; ++line, column = 1) text += '\n';
    if (column < statement.column) {
      text.append(static_cast<size_t>(statement.column - column), ' ');
      column = statement.column;
    }
    for (char c : statement.text + ";") {
      text += c;
      if (c == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
  }
  return text;
}

ProgramRunner::ProgramRunner(Host& host, RunSettings settings)
    : host_(host), settings_(std::move(settings)) {}

ProgramRunner::~ProgramRunner() {
  // Module cleanup routines run when the host discards its tables, before the modules go.
  host_.discard_outer_table();
  host_.discard_top_table();
}

namespace {

// Modules kept for the process (RunSettings::keep_modules_loaded), by file.
LoadedModule& kept_module(Host& host, const std::string& module_dir, const std::string& name) {
  static std::mutex guard;
  static std::map<std::string, std::unique_ptr<LoadedModule>> kept;
  const std::lock_guard<std::mutex> lock(guard);
  std::unique_ptr<LoadedModule>& module = kept[module_dir + "/" + name];
  if (module)
    module->bind(host);
  else
    module = std::make_unique<LoadedModule>(host, module_dir, name);
  return *module;
}

// A run's folders are checked before its first step: a library folder that is not there would
// be reported again by every data set a step opens, and an output folder that cannot be written
// would let every step end well with nothing written.
void check_run_folders(const RunSettings& settings) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!settings.library_dir.empty() && !fs::is_directory(settings.library_dir, error))
    throw std::runtime_error(
        "the library folder " + settings.library_dir +
        (fs::exists(settings.library_dir, error) ? " is not a folder" : " does not exist") +
        "; no step is run");
  if (settings.out_dir.empty()) return;
  if (fs::exists(settings.out_dir, error) && !fs::is_directory(settings.out_dir, error))
    throw std::runtime_error("the output folder " + settings.out_dir + " is not a folder; no step is run");
  if (!fs::create_directories(settings.out_dir, error) && error)
    throw std::runtime_error("the output folder " + settings.out_dir + " cannot be made: " + error.message() +
                             "; no step is run");
  if (::access(settings.out_dir.c_str(), W_OK | X_OK) != 0)
    throw std::runtime_error("the output folder " + settings.out_dir +
                             " cannot be written: " + std::strerror(errno) + "; no step is run");
}

}  // namespace

LoadedModule& ProgramRunner::module(const std::string& name) {
  // A kept module is bound to this host for each step: another runner may have used it since.
  if (settings_.keep_modules_loaded) return kept_module(host_, settings_.module_dir, name);
  auto it = modules_.find(name);
  if (it == modules_.end())
    it = modules_.emplace(name, std::make_unique<LoadedModule>(host_, settings_.module_dir, name)).first;
  return *it->second;
}

void ProgramRunner::on_statement(const std::string& keyword_prefix, StatementHandler handler) {
  handlers_.emplace_back(upper(keyword_prefix), std::move(handler));
}

const ProgramRunner::StatementHandler* ProgramRunner::handler_for(const std::string& keyword) const {
  // A prefix stands for itself and itself numbered (TITLE, TITLE2), not for longer words
  // (NOTES), which are no host statement.
  for (const auto& [prefix, handler] : handlers_)
    if (keyword.rfind(prefix, 0) == 0 &&
        std::all_of(keyword.begin() + static_cast<long>(prefix.size()), keyword.end(),
                    [](unsigned char c) { return std::isdigit(c) != 0; }))
      return &handler;
  return nullptr;
}

void ProgramRunner::on_procedure(const std::string& name, ProcedureHandler handler) {
  procedures_[upper(name)] = std::move(handler);
}

const ProgramStep* ProgramRunner::current_step() { return g_current_step; }

std::vector<StepOutcome> ProgramRunner::run(const std::string& program_text) {
  std::vector<StepOutcome> outcomes;
  statement_errors_ = 0;
  const std::vector<ProgramItem> items = parse_program(
      program_text, [this](const std::string& keyword) { return handler_for(keyword) != nullptr; });
  check_run_folders(settings_);
  // The services find the run's folders in the host for as long as the run lasts, with the
  // steps it will number: each step of a procedure it knows (one whose module cannot be
  // loaded is then taken off).
  const auto known = [this](const ProgramItem& item) {
    return item.is_step && (!module_for_procedure(item.step.procedure).empty() ||
                            procedures_.count(item.step.procedure) != 0);
  };
  RunFolders folders{settings_.library_dir, settings_.out_dir,
                     static_cast<int>(std::count_if(items.begin(), items.end(), known))};
  host_.set_run_folders(folders);
  struct FoldersReset {
    Host& host;
    ~FoldersReset() { host.set_run_folders({}); }
  } folders_reset{host_};
  for (const ProgramItem& item : items) {
    if (item.is_unfinished_end()) {
      host_.log(unfinished_end_error(item));
      ++statement_errors_;
      continue;
    }
    if (!item.is_step) {
      const ProgramStatement& statement = item.host_statement;
      const std::string keyword = statement_keyword(statement.text);
      // RUN and QUIT end a step; outside one they end nothing and ask for nothing.
      if (keyword == "RUN" || keyword == "QUIT") continue;
      const StatementHandler* handler = handler_for(keyword);
      const StatementResult result = handler ? (*handler)(statement) : StatementResult::Unknown;
      if (result == StatementResult::Unknown)
        // A misspelt PROC, or the rest of a comment that ended at its first "*/", would
        // otherwise pass for a program that ran nothing and succeeded.
        host_.log("ERROR: line " + std::to_string(statement.line) + ", column " +
                  std::to_string(statement.column) + ": statement " + statement_name(statement.text) +
                  " is neither a host statement nor in a procedure step; it is not run.");
      if (result != StatementResult::Run) ++statement_errors_;
      continue;
    }
    StepOutcome outcome;
    outcome.procedure = item.step.procedure;
    const auto host_procedure = procedures_.find(item.step.procedure);
    std::string module_name = module_for_procedure(item.step.procedure);
    if (module_name.empty() && host_procedure == procedures_.end()) {
      const std::string& named = item.step.statements.front().text;
      const bool quoted =
          item.step.procedure.empty() && !named.empty() && (named[0] == '"' || named[0] == '\'');
      host_.log("ERROR: line " + std::to_string(item.step.line) + ": procedure " + statement_name(named) +
                " not found" + (quoted ? ": a procedure is named by a word, without quotes." : "."));
      outcome.return_code = 112;
      outcomes.push_back(outcome);
      continue;
    }
    LoadedModule* loaded = nullptr;
    if (!module_name.empty()) {
      try {
        loaded = &module(module_name);
      } catch (const std::exception& error) {
        host_.log(std::string("ERROR: ") + error.what());
        outcome.return_code = 112;
        outcomes.push_back(outcome);
        --folders.steps;
        host_.set_run_folders(folders);
        continue;
      }
    }
    host_.begin_step(item.step.procedure);
    host_.set_fail_call(settings_.fail_call);
    g_current_step = &item.step;
    if (loaded != nullptr)
      loaded->run_main();
    else
      host_procedure->second(item.step);
    g_current_step = nullptr;
    StepReport report = host_.end_step();
    outcome.return_code = report.return_code;
    outcome.problems = report.problems;
    for (const std::string& problem : report.problems)
      host_.log("NOTE: host: step left a problem: " + problem);
    host_.log("NOTE: PROCEDURE " + item.step.procedure + " (step " + std::to_string(host_.step_number()) +
              ") ended with return code " + std::to_string(outcome.return_code) + ".");
    outcomes.push_back(outcome);
  }
  return outcomes;
}

}  // namespace emu
