// A host with the parser and data services installed, one step open, and a library folder
// holding a small CLASS data set sorted by Sex.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "emulator/dataservices/data_services.h"
#include "emulator/graphics/graphics.h"
#include "emulator/parserservices/parser_services.h"
#include "host/parser_setup.h"
#include "host/statement.h"
#include "testplot_grammar.h"
#include "tests/support/host_session.h"

namespace vutest {

inline constexpr host::ModuleGrammar kTestGrammar{&vu_grammar_template_testplot, &vu_grammar_tables_testplot};

// The F rows come before the M rows, so BY Sex gives two groups, while Name is out of order
// because Alfred follows Barbara. Tests depend on both facts, and on the column order, which makes
// Sex variable 2 and Weight variable 5.
inline constexpr char kClassCsv[] =
    "Name,Sex,Age,Height,Weight\n"
    "Alice,F,13,56.5,84\n"
    "Barbara,F,13,65.3,98\n"
    "Alfred,M,14,69,112.5\n"
    "Henry,M,14,63.5,102.5\n"
    "James,M,12,57.3,83\n";

// A fresh folder for one test's files, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // GoogleTest returns null here when no test is running, so a TempFolder must be built inside a
    // test or as a fixture member.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel runs apart and the test names keep tests within one run apart.
    // Parameterized names contain slashes, so the path can be several levels deep, which
    // create_directories handles.
    path_ = std::filesystem::temp_directory_path() / ("vu_statement_" + std::to_string(::getpid()) + "_" +
                                                      info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path_ / name, std::ios::binary) << text;
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

class ParseSession : public testing::Test {
 protected:
  ParseSession() {
    emu::install_parser_services(host());
    emu::install_data_services(host());
    emu::install_graphics_services(host());
    folder_.write("class.csv", kClassCsv);
  }
  emu::Host& host() { return session_.host(); }

  // The folder is passed as the library, which is how data=class in the text finds class.csv.
  host::StepParse parse(const std::string& text, OptionValueCallback callback = nullptr) {
    emu::set_standalone_statements(host(), text, folder_.path().string());
    return host::parse_step_statements(kTestGrammar, callback);
  }
  ParseControlBlock* control() { return host::step_parse_control(); }

  // Looks at one log line at a time, so a text that spans two lines is not found.
  bool log_has(const std::string& text) {
    for (const std::string& line : session_.host().log_lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::string log_text() {
    std::string out;
    for (const std::string& line : session_.host().log_lines()) out += line + "\n";
    return out;
  }

  HostSession session_;
  TempFolder folder_;
};

}  // namespace vutest
