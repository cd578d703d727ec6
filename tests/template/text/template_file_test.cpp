#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "template/text/template_file.h"
#include "tests/template/text/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace {

namespace fs = std::filesystem;

// The file's lines after "proc template;" and before "run;", with their indentation.
std::string file_body(std::string_view text) {
  std::string body;
  for (const TemplateFileLine& line : tpl_template_file_lines(text))
    body += std::string(static_cast<size_t>(line.indent), ' ') + std::string(line.statement) + "\n";
  return body;
}

TEST(TemplateFileLines, LayoutsAreIndented) {
  EXPECT_EQ(file_body("define statgraph vu;dynamic A B;begingraph;layout overlay;scatterplot x=a y=b;"
                      "layout gridded;entry \"a\";endlayout;endlayout;endgraph;end;"),
            "define statgraph vu;\n"
            "dynamic A B;\n"
            "begingraph;\n"
            "layout overlay;\n"
            "   scatterplot x=a y=b;\n"
            "   layout gridded;\n"
            "      entry \"a\";\n"
            "   endlayout;\n"
            "endlayout;\n"
            "endgraph;\n"
            "end;\n");
  EXPECT_EQ(file_body("endgraph;end;"), "endgraph;\nend;\n");
}

// The writers spell the layout words in several cases; each opens or closes a block.
TEST(TemplateFileLines, LayoutWordsInAnyCase) {
  EXPECT_EQ(file_body("layout overlay / x=1;Layout Gridded / Border=true;Entry \"Layout here\";EndLayout;"
                      " Layout Overlay /  walldisplay=none; AxisTable Value=w; endlayout;LAYOUT GRIDDED;"
                      "entry \"a\";ENDLAYOUT;endlayout;endgraph;end;"),
            "layout overlay / x=1;\n"
            "   Layout Gridded / Border=true;\n"
            "      Entry \"Layout here\";\n"
            "   EndLayout;\n"
            "    Layout Overlay /  walldisplay=none;\n"
            "       AxisTable Value=w;\n"
            "    endlayout;\n"
            "   LAYOUT GRIDDED;\n"
            "      entry \"a\";\n"
            "   ENDLAYOUT;\n"
            "endlayout;\n"
            "endgraph;\n"
            "end;\n");
}

TEST(TemplateFileLines, QuotedTextNeitherSplitsNorEndsNorIndents) {
  EXPECT_EQ(file_body("entrytitle \"the end; really\";entry \"my layout here\";x='a;''b'n;"
                      "entry \"p\" {unicode ';'x} \"q\";endgraph;end;"),
            "entrytitle \"the end; really\";\n"
            "entry \"my layout here\";\n"
            "x='a;''b'n;\n"
            "entry \"p\" {unicode ';'x} \"q\";\n"
            "endgraph;\n"
            "end;\n");
  // Only the last "end;" ends the text: a statement after an inner one is still written.
  EXPECT_EQ(file_body("end;endgraph;end;"), "end;\nendgraph;\nend;\n");
  // Text after the last ";" is kept as a line of its own; blanks alone are dropped.
  EXPECT_EQ(file_body("a;b"), "a;\nb\n");
  EXPECT_EQ(file_body("a;  "), "a;\n");
}

TEST(TemplateFileLines, IndentationStaysWithinItsField) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "layout overlay;";
  text += "scatterplot x=a y=b;";
  for (int i = 0; i < 12; ++i) text += "endlayout;";
  text += "endlayout;end;";  // one close too many stays at 0
  const std::vector<TemplateFileLine> lines = tpl_template_file_lines(text);
  ASSERT_EQ(lines.size(), 27u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)].indent, std::min(3 * i, 30)) << i;
  EXPECT_EQ(lines[12].indent, 30);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(lines[static_cast<size_t>(13 + i)].indent, std::min(3 * (11 - i), 30)) << i;
  EXPECT_EQ(lines[25].indent, 0);
  EXPECT_EQ(lines[26].indent, 0);
}

TEST(TemplateFilePath, EmptyOrControlCharactersAreUnusable) {
  EXPECT_TRUE(tpl_template_path_usable("/tmp/a b.vu"));
  EXPECT_FALSE(tpl_template_path_usable(""));
  EXPECT_FALSE(tpl_template_path_usable("a\nb"));
  EXPECT_FALSE(tpl_template_path_usable(std::string("a\0b", 3)));
  EXPECT_FALSE(tpl_template_path_usable("a\x7F"));
}

class TemplateFileTest : public TemplateTextTest {
 protected:
  void SetUp() override {
    TemplateTextTest::SetUp();
    dir_ = fs::path(::testing::TempDir()) / ("vu_template_file_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    TemplateTextTest::TearDown();
  }
  void write(const std::string& path, std::string_view text, int64_t failing_call = 0) {
    HostObject* root = nullptr;
    ASSERT_TRUE(host::object_root(root).ok());
    if (failing_call > 0) host_.set_fail_call(host_.failable_calls() + failing_call);
    tpl_write_template_file(root, static_cast<int32_t>(path.size()), path.data(), text.data(),
                            static_cast<int64_t>(text.size()));
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(TemplateFileTest, WritesATemplateStep) {
  const std::string path = (dir_ / "graph.vu").string();
  write(path, "define statgraph vu;begingraph;layout overlay;scatterplot x=a y=b;endlayout;endgraph;end;");
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(),
            "proc template;\n"
            "define statgraph vu;\n"
            "begingraph;\n"
            "layout overlay;\n"
            "   scatterplot x=a y=b;\n"
            "endlayout;\n"
            "endgraph;\n"
            "end;\n"
            "run;\n");
  EXPECT_TRUE(message_ids().empty());
  EXPECT_EQ(files(), std::vector<std::string>{"graph.vu"});
}

// A path the module refuses never reaches the host, and its warning, which names the file
// ('' when the name is empty), is the step's finding; one the host cannot write is the host's
// finding, which the module's warning that follows only repeats. Either way vuhost's exit
// status counts it.
TEST_F(TemplateFileTest, UnusablePathsGiveAMessageAndNoFile) {
  struct Case {
    std::string path;
    std::string shown;    // the path as the warning names it
    std::string finding;  // the host's; empty: the module's warning without its level
  };
  const std::string control = (dir_ / "a\nb.vu").string();
  const std::string missing = (dir_ / "missing" / "x.vu").string();
  const Case cases[] = {
      {"", "''", ""},
      {control, control, ""},
      {missing, missing, "the file \"" + missing + "\" could not be written: No such file or directory."},
      {dir_.string(), dir_.string(),
       "the file \"" + dir_.string() +
           "\" could not be written: it cannot replace what is there: Is a directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    host_.messages().clear();
    write(c.path, "endgraph;end;");
    EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::template_file_not_written)});
    const std::string text = "The template file " + c.shown + " could not be written.";
    EXPECT_EQ(host_.messages().back().text, "WARNING: " + text);
    EXPECT_EQ(host_.end_step().problems, std::vector<std::string>{c.finding.empty() ? text : c.finding});
    session_.begin_step();
    emu::graphics_begin_step(host_);
  }
  EXPECT_TRUE(files().empty());  // no partial or temporary file is left
}

TEST_F(TemplateFileTest, AFailingHostCallLeavesNoFile) {
  const std::string path = (dir_ / "graph.vu").string();
  int failures = 0;
  for (int64_t call = 1; call <= 12; ++call) {
    host_.messages().clear();
    write(path, "begingraph;endgraph;end;", call);
    host_.set_fail_call(0);
    if (message_ids().empty()) {  // this call could not fail: the file is whole
      fs::remove(path);
      continue;
    }
    ++failures;
    EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::template_file_not_written)}) << call;
    EXPECT_TRUE(files().empty()) << call;
  }
  EXPECT_GE(failures, 3);  // create, open, a write or the close
  // The host failed none of them of its own accord: each warning is the step's finding.
  EXPECT_EQ(host_.end_step().problems,
            std::vector<std::string>(static_cast<size_t>(failures),
                                     "The template file " + path + " could not be written."));
  session_.begin_step();
  emu::graphics_begin_step(host_);
}

}  // namespace
