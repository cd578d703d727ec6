// Whole steps of both procedures, read back from the log: titles with BY words and program
// text echoed into the log keep what the user wrote, and say once what they cannot show.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/messages/message_steps.h"

namespace {

using vumessages::Case;
using vumessages::Lines;
using vumessages::MessageTextTest;

// A #BY word the host does not know stays in the title as written, and the log says so once.
TEST_F(MessageTextTest, AnUnknownByWordOfATitleIsToldOnce) {
  const std::vector<Case> cases = {
      // clang-format off
      {"a title over two BY groups",
       "title 'Sales for #BYVAL(g), #byval1 and #BYVALUE';\nproc vuchart data=a; by g; scatter x=x y=y; run;",
       0,
       {"WARNING: The title word #BYVAL(g) is not known and is shown as written; the known forms are #BYVALn, #BYVARn and #BYLINE.",
        "WARNING: The title word #BYVALUE is not known and is shown as written; the known forms are #BYVALn, #BYVARn and #BYLINE."}},
      {"known words only", "title '#BYVAR1 is #BYVAL1 (#BYLINE)';\nproc vuchart data=a; by g; scatter x=x y=y; run;", 0, {}},
      // clang-format on
  };
  expect_cases(cases);
}

// A BY title longer than the host's 256-character buffer keeps its BY values and its end, in
// both procedures, with nothing said about a word cut in two.
TEST_F(MessageTextTest, ALongByTitleIsKeptWhole) {
  const std::string long_text(300, 'z');
  const std::string title = "title '" + long_text + " #BYVAL1 and #byvar1 end';\n";
  for (const char* step : {"proc vuchart data=a; by g; scatter x=x y=y; run;",
                           "proc vumatrix data=a; by g; panelby c; scatter x=x y=y; run;"}) {
    SCOPED_TRACE(step);
    std::vector<int32_t> codes;
    EXPECT_EQ(log_of(title + step, codes), Lines{});
    EXPECT_EQ(codes, std::vector<int32_t>{0});
    const std::string renders = step_output(1, "renders.jsonl");
    for (const char* group : {"a", "b"})
      EXPECT_NE(renders.find(long_text + " " + group + " and g end"), std::string::npos) << group;
  }
}

// A BY value or a BY line longer than the host's 256-character substitution buffer is cut to
// it, in both procedures, and the log names the cut once a step: the word, its length with the
// values and what is shown. The text around it is kept.
TEST_F(MessageTextTest, ALongByValueOrByLineIsCutAndTold) {
  const std::string value(300, 'w'), first_h(102, 'a'), second_h(102, 'b');
  std::ofstream(dir / "long.csv") << "g,h,x,y,c\n"
                                  << value << "," << first_h << ",1,2,p\n"
                                  << value << "," << second_h << ",2,3,q\n";
  const std::string titles = "title 'V: #BYVAL1 :E';\ntitle2 'L: #BYLINE :E';\n";
  const Lines told = {
      "WARNING: The title text #BYVAL1 is 300 characters long with its BY values, more than the host's substitution buffer holds; it is cut to its first 256 characters.",
      "WARNING: The title text #BYLINE is 408 characters long with its BY values, more than the host's substitution buffer holds; it is cut to its first 256 characters."};
  for (const char* step : {"proc vuchart data=long; by g h; scatter x=x y=y; run;",
                           "proc vumatrix data=long; by g h; panelby c; scatter x=x y=y; run;"}) {
    SCOPED_TRACE(step);
    std::vector<int32_t> codes;
    EXPECT_EQ(log_of(titles + step, codes), told);
    EXPECT_EQ(codes, std::vector<int32_t>{0});
    const std::string renders = step_output(1, "renders.jsonl");
    EXPECT_NE(renders.find("\"V: " + value.substr(0, 256) + " :E\""), std::string::npos);
    for (const std::string& h : {first_h, second_h}) {
      const std::string line = "g=" + value + ", h=" + h;
      EXPECT_NE(renders.find("\"L: " + line.substr(0, 256) + " :E\""), std::string::npos);
      // The BY line the renderer is given whole is not cut.
      EXPECT_NE(renders.find("\"" + line + "\""), std::string::npos);
    }
  }
}

// Program text echoed into the log keeps the log text: a control character shows as \xHH.
TEST_F(MessageTextTest, ControlCharactersOfTheProgramAreShownEscaped) {
  std::vector<int32_t> codes;
  const std::string program =
      std::string("options debug=SYN;\nproc vuchart data=a; scatter x=x y=y / legendlabel='a") + '\0' +
      "b'; run;\nproc vuchart data=a; scatter x=x\x1b y=y; run;\n";
  const Lines log = log_of(program, codes);
  EXPECT_EQ(codes, (std::vector<int32_t>{0, 112}));
  for (const std::string& line : log)
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    })) << line;
  EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                          [](const std::string& line) { return line.find("a\\x00b") != std::string::npos; }));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("ERROR: line 3") == 0 && line.find("\\x1b") != std::string::npos;
  }));
}

// A character a reader cannot see is shown by its bytes too: a no-break space a word processor
// typed, a zero-width space. A character that shows stays as it is.
TEST_F(MessageTextTest, InvisibleCharactersOfTheProgramAreShownEscaped) {
  std::vector<int32_t> codes;
  const std::string program =
      "proc vuchart\xc2\xa0"
      "data=a; scatter x=x y=y; run;\n"
      "proc vuchart data=a; scatter\xe2\x80\x8b x=x y=y; run;\n"
      "proc vuchart data=a; scatter x=x y=y / markerattrs=(color=caf\xc3\xa9); run;\n";
  const Lines log = log_of(program, codes);
  EXPECT_EQ(codes, (std::vector<int32_t>{112, 112, 0}));
  auto logged = [&](const std::string& part) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(logged("ERROR: line 1, column 6: syntax error at \"vuchart\\xc2\\xa0data\": "));
  EXPECT_TRUE(logged("ERROR: line 2, column 22: syntax error at \"scatter\\xe2\\x80\\x8b\": "));
  EXPECT_TRUE(logged("WARNING: The color caf\xc3\xa9 is not recognized; gray (CX808080) is used instead."));
  EXPECT_FALSE(logged("\xc2\xa0"));
  EXPECT_FALSE(logged("\xe2\x80\x8b"));
}

}  // namespace
