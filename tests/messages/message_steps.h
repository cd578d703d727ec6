// Whole steps of both procedures, read back from the log: the data sets the programs read and
// a fresh host for each program, so that nothing one program told stands in another's log.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "emulator/core/all_services.h"
#include "emulator/core/host.h"
#include "emulator/core/program.h"

namespace vumessages {

using Lines = std::vector<std::string>;

// The data sets the programs read. "a" is sorted by g; "u" is not.
inline const std::pair<const char*, const char*> kFiles[] = {
    {"a.csv", "x,y,n,g,c\n1,2,3,a,p\n2,3,4,a,q\n3,5,5,b,p\n"},
    {"u.csv", "x,y,g\n1,2,b\n2,3,a\n3,5,b\n"},
    {"miss.csv", "x,y,g\n.,1,a\n.,3,a\n.,2,b\n"},
    {"num.csv", "a,b\n1,2\n2,3\n"},
    // A range attribute map without MIN, a discrete one with an unknown colour three times.
    {"r.csv", "id,max,color\nr,10,red\n"},
    {"d.csv", "id,value,fillcolor,linecolor\nm,a,bogus,bogus\nm,b,red,Bogus\n"},
    // Annotation rows that cannot be drawn, each for its own reason.
    {"rows.csv",
     "function,x1,y1,x2,y2,label,width,height\n"
     "TEXT,1,2,,,Hello,,\n"
     "TEXT,,,,,Nowhere,,\n"
     "LINE,0,0,1,,,,\n"
     "RECTANGLE,0,0,,,,0,1\n"
     "CIRCLE,1,1,,,,,\n"
     ",1,1,,,,,\n"
     "TEXTCONT,,,,,more,,\n"
     "IMAGE,1,1,,,,,\n"},
    // Columns of the wrong type, used on every row.
    {"types.csv", "function,x1,y1,label,textsize\nTEXT,a,1,Hi,big\nTEXT,b,2,Ho,big\n"},
    {"labels.csv", "Function,x1,y1,label\nTEXT,1,1,7\nTEXT,2,2,8\n"},
    // Category A's mean is 0 and its deviation sqrt(2) 1e308: two deviations are beyond the
    // range of numbers. The BY group ' ' has only missing panel values.
    {"big.csv", "p,c,y\nP,A,1e308\nP,A,-1e308\nP,B,1\nP,B,3\n"},
    {"blank.csv", "b,p,c,y\n ,,u,2\n ,,v,3\nB,q,u,2\n"},
    // One value of y does not read as a number.
    {"oneinf.csv", "g,y\na,1\na,\nb,inf\nb,4\n"},
};

// A one-step program, the return code it ends with and its log.
struct Case {
  const char* what;
  std::string program;
  int32_t code;
  Lines log;
};

class MessageTextTest : public ::testing::Test {
 protected:
  MessageTextTest() {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("vumessages_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "out");
    for (const auto& [name, text] : kFiles) std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  ~MessageTextTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // The log of the program, without the line that ends each step, and each step's code.
  // Every step must leave nothing behind.
  Lines run(const std::string& program, std::vector<int32_t>& codes) {
    emu::Host host;
    emu::install_all_services(host);
    emu::ProgramRunner runner(host, {VU_TEST_MODULE_DIR, dir_.string(), (dir_ / "out").string(), 0});
    emu::add_service_statements(host, runner);
    codes.clear();
    for (const emu::StepOutcome& outcome : runner.run(program)) {
      codes.push_back(outcome.return_code);
      EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    }
    Lines lines;
    for (const std::string& line : host.log_lines())
      if (line.rfind("NOTE: PROCEDURE ", 0) != 0) lines.push_back(line);
    return lines;
  }

  std::string template_of_step(int step) const {
    std::ifstream in(dir_ / "out" / ("step" + std::to_string(step) + ".template"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string lib() const { return dir_.string(); }

  void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<int32_t> codes;
      const Lines log = run(c.program, codes);
      EXPECT_EQ(codes, std::vector<int32_t>{c.code});
      EXPECT_EQ(log, c.log);
    }
  }

  std::filesystem::path dir_;
};

}  // namespace vumessages
