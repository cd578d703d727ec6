// Whole steps of both procedures, read back from the log: the data sets the programs read, and
// each program's own lines of the log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "emulator/core/program.h"
#include "tests/support/host_session.h"
#include "tests/support/library_steps.h"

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
using Case = vutest::LogCase;

class MessageTextTest : public vutest::TemplateStepTest {
 protected:
  MessageTextTest() : TemplateStepTest("vumessages") {
    for (const auto& [name, text] : kFiles) write_file(name, text);
  }

  // The log of the program, without the line that ends each step, and each step's code. Every
  // step must leave nothing behind; the renderer's warnings are judged by the log.
  Lines log_of(const std::string& program, std::vector<int32_t>& codes) {
    const vutest::JudgeRenderWarningsByLog judged_by_log;
    const size_t first = host.log_lines().size();
    first_step_ = host.step_number() + 1;
    codes.clear();
    for (const emu::StepOutcome& outcome : run_program(program)) {
      codes.push_back(outcome.return_code);
      EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    }
    return log_since(first);
  }

  // What the last run's `step`th step (from 1) wrote to the output folder, by its ending
  // ("template", "renders.jsonl").
  std::string step_output(int step, const std::string& ending) const {
    return vutest::file_text(out_dir / ("step" + std::to_string(first_step_ + step - 1) + "." + ending));
  }
  std::string template_of_step(int step) const { return step_output(step, "template"); }

  std::string lib() const { return dir.string(); }

 private:
  int first_step_ = 1;  // the number the host gave the last run's first step
};

}  // namespace vumessages
