// vuhost run as a user runs it, where its exit status is the point: a file the program asked
// for that the host could not write, and a program that ends inside a comment or a statement.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_text.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

Lines lines_of(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct VuhostRun {
  int status = -1;
  Lines log;        // what vuhost printed
  std::string err;  // what it wrote to stderr
};

class VuhostRunTest : public ::testing::Test {
 protected:
  VuhostRunTest() {
    static std::atomic<int> counter{0};
    dir_ = fs::path(::testing::TempDir()) /
           ("vuhost_run_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "a.csv") << "x,y,g\n1,2,a\n2,3,a\n3,5,b\n";
  }
  ~VuhostRunTest() override {
    clear_out();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Removes the output folder of the last run.
  void clear_out() {
    std::error_code ignored;
    fs::permissions(out() / "ro", fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(out());
  }
  // Runs the program with `command` (run or parse); vuhost makes the output folder when it is
  // missing and otherwise writes into what is there.
  VuhostRun vuhost(const std::string& program, const std::string& command = "run") {
    std::ofstream(dir_ / "program.vu", std::ios::binary) << program;
    std::string line = std::string(VU_TEST_VUHOST) + " " + command + " " + (dir_ / "program.vu").string() +
                       " --lib " + dir_.string();
    if (command == "run") line += " --out " + out().string();
    line += " > " + (dir_ / "stdout").string() + " 2> " + (dir_ / "stderr").string();
    const int status = std::system(line.c_str());
    VuhostRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.log = lines_of(vutest::file_text(dir_ / "stdout"));
    run.err = vutest::file_text(dir_ / "stderr");
    return run;
  }

  fs::path out() const { return dir_ / "out"; }
  // The files of the output folder, by name, folders marked with a "/".
  Lines written() const {
    Lines names;
    if (!fs::is_directory(out())) return names;
    for (const auto& entry : fs::directory_iterator(out()))
      names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

std::string ended(const std::string& procedure, int step, int code = 0) {
  return "NOTE: PROCEDURE " + procedure + " (step " + std::to_string(step) + ") ended with return code " +
         std::to_string(code) + ".";
}

// The module's warning names the file as the program gives it, an empty name as ''.
std::string not_written(const std::string& name) {
  return "WARNING: The template file " + name + " could not be written.";
}

// A template file the run does not write, whoever refused it, keeps the procedure's warning;
// the step ends with 0 and draws its graph, and the host's finding makes the exit status 1.
// The host refuses what it cannot write and says why; a name the module refuses (empty, or
// with a control character) never reaches the host, and the module's warning is the finding.
// Paths are relative to the output folder; the superuser writes into a read-only folder, so
// there the case is left out.
TEST_F(VuhostRunTest, AFileTheRunCouldNotWriteMakesTheStatusOne) {
  enum class Refused { nobody, host, module };
  struct Case {
    const char* what;
    std::string program;
    Refused by;
    std::string name;  // as the module's warning shows it
    std::string path;  // where the host writes it
    std::string why;   // the host's reason, after the path
    Lines steps;       // each step's procedure; the last is the one that names the file
  };
  const auto chart = [](const std::string& name) {
    return "proc vuchart data=a tmplout='" + name + "'; scatter x=x y=y; run;\n";
  };
  const auto matrix = [](const std::string& option) {
    return "proc vumatrix data=a __tmplout__=" + option + "; panelby g; scatter x=x y=y; run;\n";
  };
  const std::string missing = (out() / "no/such/folder/t.vu").string();
  const std::string absolute = (dir_ / "none/t.vu").string();
  const char no_such[] = "No such file or directory";
  std::vector<Case> cases = {
      // clang-format off
      {"VUCHART into a missing folder", chart("no/such/folder/t.vu"), Refused::host, "no/such/folder/t.vu", missing, no_such, {"VUCHART"}},
      {"VUMATRIX into a missing folder", matrix("'no/such/folder/t.vu'"), Refused::host, "no/such/folder/t.vu", missing, no_such, {"VUMATRIX"}},
      {"a path under a regular file", chart("a.csv/t.vu"), Refused::host, "a.csv/t.vu", (out() / "a.csv/t.vu").string(), "Not a directory", {"VUCHART"}},
      {"an absolute path into a missing folder", chart(absolute), Refused::host, absolute, absolute, no_such, {"VUCHART"}},
      {"a folder that is there", chart("t.vu"), Refused::nobody, "", (out() / "t.vu").string(), "", {"VUCHART"}},
      {"the second of two steps", chart("t.vu") + matrix("'no/such/folder/t.vu'"), Refused::host, "no/such/folder/t.vu", missing, no_such, {"VUCHART", "VUMATRIX"}},
      {"VUCHART TMPLOUT=''", chart(""), Refused::module, "''", "", "", {"VUCHART"}},
      {"VUMATRIX __TMPLOUT__=\"\"", matrix("\"\""), Refused::module, "''", "", "", {"VUMATRIX"}},
      // The log shows the control character as \xHH.
      {"a control character in the path", chart("t\x01.vu"), Refused::module, "t\\x01.vu", "", "", {"VUCHART"}},
      {"the second of two steps, refused by the module", chart("t.vu") + chart(""), Refused::module, "''", "", "", {"VUCHART", "VUCHART"}},
      // clang-format on
  };
  if (geteuid() != 0)
    cases.push_back({"a read-only folder",
                     chart("ro/t.vu"),
                     Refused::host,
                     "ro/t.vu",
                     (out() / "ro/t.vu").string(),
                     "Permission denied",
                     {"VUCHART"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The output folder holds what a path needs to fail: a regular file, a read-only folder.
    clear_out();
    fs::create_directories(out() / "ro");
    std::ofstream(out() / "a.csv") << "not a folder\n";
    fs::permissions(out() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const VuhostRun run = vuhost(c.program);
    Lines expected;
    Lines files = {"a.csv", "ro/"};
    for (size_t k = 0; k < c.steps.size(); ++k) {
      const bool last = k + 1 == c.steps.size();
      const std::string host_line = "the file \"" + c.path + "\" could not be written: " + c.why + ".";
      if (last && c.by == Refused::host) {
        expected.push_back("WARNING: host: " + host_line);
        expected.push_back(not_written(c.name));
        expected.push_back("NOTE: host: step left a problem: " + host_line);
      } else if (last && c.by == Refused::module) {
        // The finding is the module's warning, without its level.
        expected.push_back(not_written(c.name));
        expected.push_back("NOTE: host: step left a problem: The template file " + c.name +
                           " could not be written.");
      }
      expected.push_back(ended(c.steps[k], static_cast<int>(k) + 1));
      files.push_back("step" + std::to_string(k + 1) + ".renders.jsonl");
      files.push_back("step" + std::to_string(k + 1) + ".template");
    }
    EXPECT_EQ(run.log, expected);
    EXPECT_EQ(run.status, c.by == Refused::nobody ? 0 : 1);
    EXPECT_EQ(run.err, "");
    // The graph is drawn all the same; a name the module refused leaves no file of any name
    // (an earlier step writes t.vu).
    if (c.by == Refused::module) {
      if (c.steps.size() > 1) files.push_back("t.vu");
      std::sort(files.begin(), files.end());
      EXPECT_EQ(written(), files);
    } else {
      EXPECT_EQ(fs::exists(c.path), c.by == Refused::nobody);
    }
    for (size_t k = 1; k <= c.steps.size(); ++k)
      EXPECT_TRUE(fs::exists(out() / ("step" + std::to_string(k) + ".renders.jsonl"))) << k;
  }
}

// A template file that names one of the run's own files (stepK.template or stepK.renders.jsonl
// of the output folder, of this step, an earlier or a later one, however spelt) is refused by
// the host as a file it cannot write is: the warnings name it and the run's file it would
// replace, the step draws its graph and ends with 0, the exit status is 1, and every file of
// the run holds what the run wrote. A name of that form the run does not write (a number it
// does not write so, a step it does not have) is a file like any other.
TEST_F(VuhostRunTest, ATemplateFileNamingTheRunsOwnFilesIsRefused) {
  const auto chart = [](const std::string& name) {
    return "proc vuchart data=a tmplout='" + name + "'; scatter x=x y=y; run;\n";
  };
  const auto matrix = [](const std::string& name) {
    return "proc vumatrix data=a __tmplout__='" + name + "'; panelby g; scatter x=x y=y; run;\n";
  };
  const std::string plain_chart = "proc vuchart data=a; scatter x=x y=y; run;\n";
  const std::string plain_matrix = "proc vumatrix data=a; panelby g; scatter x=x y=y; run;\n";
  const auto why = [](const std::string& own) {
    return "the run keeps the name " + own + " of the output folder for its own file";
  };
  struct Case {
    const char* what;
    std::string program;
    Lines steps;       // each step's procedure
    size_t refusing;   // the step, from 1, whose file is refused; 0: none is
    std::string name;  // the path as the program gives it
    std::string own;   // the run's file it names, as the run names it
  };
  const std::string absolute = (out() / "step1.renders.jsonl").string();
  const std::vector<Case> cases = {
      // clang-format off
      {"VUCHART, its own render records", chart("step1.renders.jsonl"), {"VUCHART"}, 1, "step1.renders.jsonl", "step1.renders.jsonl"},
      {"VUMATRIX, its own template", matrix("step1.template"), {"VUMATRIX"}, 1, "step1.template", "step1.template"},
      {"VUCHART, a later step's template", chart("step2.template") + plain_matrix, {"VUCHART", "VUMATRIX"}, 1, "step2.template", "step2.template"},
      {"VUMATRIX, a later step's records in capitals", matrix("STEP2.RENDERS.JSONL") + plain_chart, {"VUMATRIX", "VUCHART"}, 1, "STEP2.RENDERS.JSONL", "step2.renders.jsonl"},
      {"VUCHART, an earlier step's records through ..", plain_matrix + chart("../out/step1.renders.jsonl"), {"VUMATRIX", "VUCHART"}, 2, "../out/step1.renders.jsonl", "step1.renders.jsonl"},
      {"VUMATRIX, an earlier step's records by an absolute path", plain_chart + matrix(absolute), {"VUCHART", "VUMATRIX"}, 2, absolute, "step1.renders.jsonl"},
      {"VUCHART, an earlier step's template through ./", plain_chart + chart("./Step1.template"), {"VUCHART", "VUCHART"}, 2, "./Step1.template", "step1.template"},
      // A step of a procedure that is not found is not numbered: the run's second step is the third.
      {"VUMATRIX, the last step of three, one not found", chart("step2.template") + "proc nosuch; run;\n" + plain_matrix, {"VUCHART", "", "VUMATRIX"}, 1, "step2.template", "step2.template"},
      // Names the run does not write.
      {"VUCHART, a step number with a leading zero", chart("step01.template"), {"VUCHART"}, 0, "step01.template", ""},
      {"VUMATRIX, step 0", matrix("STEP0.renders.jsonl"), {"VUMATRIX"}, 0, "STEP0.renders.jsonl", ""},
      {"VUCHART, a step the run does not have", chart("step2.template"), {"VUCHART"}, 0, "step2.template", ""},
      {"VUMATRIX, the third of two steps", matrix("step3.renders.jsonl") + plain_chart, {"VUMATRIX", "VUCHART"}, 0, "step3.renders.jsonl", ""},
      {"VUCHART, the step of a procedure that is not found", chart("step2.template") + "proc nosuch; run;\n", {"VUCHART", ""}, 0, "step2.template", ""},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_out();
    const VuhostRun run = vuhost(c.program);
    Lines expected;
    Lines files;
    int steps = 0;  // the steps the host numbers
    bool not_found = false;
    for (size_t k = 1; k <= c.steps.size(); ++k) {
      // Each step stands on a line of its own; a procedure that is not found is no step.
      if (c.steps[k - 1].empty()) {
        expected.push_back("ERROR: line " + std::to_string(k) + ": procedure NOSUCH not found.");
        not_found = true;
        continue;
      }
      ++steps;
      if (k == c.refusing) {
        const std::string host_line = "the file \"" + c.name + "\" could not be written: " + why(c.own) + ".";
        expected.push_back("WARNING: host: " + host_line);
        expected.push_back(not_written(c.name));
        expected.push_back("NOTE: host: step left a problem: " + host_line);
      }
      expected.push_back(ended(c.steps[k - 1], steps));
      files.push_back("step" + std::to_string(steps) + ".renders.jsonl");
      files.push_back("step" + std::to_string(steps) + ".template");
    }
    // A name the run does not write is written where the program asks.
    if (c.refusing == 0) files.push_back(c.name);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(run.log, expected);
    EXPECT_EQ(run.status, c.refusing == 0 && !not_found ? 0 : 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(written(), files);
    if (c.refusing == 0) {
      EXPECT_EQ(vutest::file_text(out() / c.name).rfind("proc template;", 0), 0u) << c.name;
    }
    // Each file of the run holds the run's own text: a template, and one publication record a line.
    for (int k = 1; k <= steps; ++k) {
      const std::string step = "step" + std::to_string(k);
      EXPECT_EQ(vutest::file_text(out() / (step + ".template")).rfind("define statgraph ", 0), 0u) << step;
      const Lines records = lines_of(vutest::file_text(out() / (step + ".renders.jsonl")));
      ASSERT_FALSE(records.empty()) << step;
      for (const std::string& record : records) EXPECT_EQ(record.rfind("{\"action\":", 0), 0u) << step;
    }
  }
}

// A program that ends inside a comment, a quoted text or a statement without its ";" runs its
// complete steps; the unfinished end is an error that names its place and what is not run, and
// the exit status is 1. Nothing goes to stderr: the run was made.
TEST_F(VuhostRunTest, AProgramThatEndsUnfinishedRunsItsCompleteSteps) {
  const std::string chart = "proc vuchart data=a; scatter x=x y=y; run;\n";
  const std::string matrix = "proc vumatrix data=a; panelby g; scatter x=x y=y; run;\n";
  struct Case {
    const char* what;
    std::string program;
    Lines steps;        // the steps that run, each ending with 0
    std::string error;  // the last line of the log
  };
  const std::vector<Case> cases = {
      // clang-format off
      {"a comment never closed", chart + matrix + "/* the end\n  of it", {"VUCHART", "VUMATRIX"}, "ERROR: line 3, column 1: the program ends inside a comment that begins here, with no \"*/\"."},
      {"a comment closed twice, the second inside a step", chart + "proc vuchart data=a; scatter x=x y=y; /* run;", {"VUCHART"}, "ERROR: line 2, column 39: the program ends inside a comment that begins here, with no \"*/\"; the VUCHART step of line 2 is not run."},
      {"a statement without its semicolon in a step", chart + "proc vumatrix data=a;\n  panelby g", {"VUCHART"}, "ERROR: line 3, column 3: the program ends inside the statement PANELBY that begins here, with no \";\"; the VUMATRIX step of line 2 is not run."},
      {"RUN without its semicolon", chart + matrix + "proc vuchart data=a; scatter x=x y=y; run", {"VUCHART", "VUMATRIX"}, "ERROR: line 3, column 39: the program ends inside the statement RUN that begins here, with no \";\"; the VUCHART step of line 3 is not run."},
      {"a PROC statement without its semicolon", matrix + "proc vuchart data=a", {"VUMATRIX"}, "ERROR: line 2, column 1: the program ends inside the statement PROC that begins here, with no \";\"; the VUCHART step of line 2 is not run."},
      {"a quoted text never closed", chart + "title 'Sales;\n", {"VUCHART"}, "ERROR: line 2, column 7: the program ends inside a quoted text that begins here, with no closing quote; the statement TITLE is not run."},
      {"a host statement without its semicolon", chart + "footnote 'Source'", {"VUCHART"}, "ERROR: line 2, column 1: the program ends inside the statement FOOTNOTE that begins here, with no \";\"; it is not run."},
      {"a comment statement without its semicolon", chart + "* a note\n  that goes on", {"VUCHART"}, "ERROR: line 2, column 1: the program ends inside a comment statement that begins here, with no \";\"."},
      {"a comment inside a host statement", chart + "title 'a' /* b", {"VUCHART"}, "ERROR: line 2, column 11: the program ends inside a comment that begins here, with no \"*/\"; the statement TITLE is not run."},
      // Columns count characters: "é" is one.
      {"the first line", "title '\xC3\xA9t\xC3\xA9' /* open\n" + chart, {}, "ERROR: line 1, column 13: the program ends inside a comment that begins here, with no \"*/\"; the statement TITLE is not run."},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_out();
    const VuhostRun run = vuhost(c.program);
    Lines expected;
    Lines files;
    for (size_t k = 0; k < c.steps.size(); ++k) {
      expected.push_back(ended(c.steps[k], static_cast<int>(k) + 1));
      files.push_back("step" + std::to_string(k + 1) + ".renders.jsonl");
      files.push_back("step" + std::to_string(k + 1) + ".template");
    }
    expected.push_back(c.error);
    EXPECT_EQ(run.log, expected);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::is_directory(out()));
    EXPECT_EQ(written(), files);
  }
  // vuhost parse says the same and ends with 1.
  const VuhostRun parsed = vuhost(chart + "/* open", "parse");
  EXPECT_EQ(parsed.status, 1);
  ASSERT_FALSE(parsed.log.empty());
  EXPECT_EQ(parsed.log.back(),
            "ERROR: line 2, column 1: the program ends inside a comment that begins here, with no \"*/\".");
  // A complete program still ends with 0, and one that is not UTF-8 still runs nothing.
  EXPECT_EQ(vuhost(chart + "/* closed */").status, 0);
  const VuhostRun latin1 = vuhost(chart + "title '\xFF';\n");
  EXPECT_EQ(latin1.status, 2);
  EXPECT_EQ(latin1.log, Lines{});
  EXPECT_EQ(latin1.err, "ERROR: vuhost: " + (dir_ / "program.vu").string() +
                            ": line 2, column 8: byte 0xFF is not valid UTF-8\n");
}

}  // namespace
