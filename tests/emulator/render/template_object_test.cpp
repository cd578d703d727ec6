// The template compiler object: compiled templates keep their name and settings, bad
// texts are refused with a message naming the place, the text lands in stepK.template.
#include "emulator/core/program.h"
#include "emulator/render/render.h"
#include "tests/emulator/render/render_fixture.h"

namespace rendertest {
namespace {

using TemplateObjectTest = RenderFixture;

// This text compiles without fault. The failure test below uses it too, so a refusal there can
// only come from the injected failure.
const std::string kScatter =
    "define statgraph vuchart;begingraph / collation=binary;layout overlay;"
    "ScatterPlot X=Height Y=Weight;endlayout;endgraph;end;";

TEST_F(TemplateObjectTest, ValidTextGivesACompiledTemplateWithItsSettings) {
  // The counter is compared with this snapshot, not with a fixed number, so compiles done before
  // the test don't matter.
  emu::RenderCounters before = emu::render_counters();
  {
    // The result lives only in this inner block. It is destroyed before end_step_clean() runs at
    // the end of the test.
    Compiled result = compile_template(kScatter);
    ASSERT_TRUE(result.status.ok());
    ASSERT_NE(result.compiled, nullptr);
    host::Args set;
    set.int32(host::key::template_setting, 1).int32(host::key::no_column_counts, 1);
    EXPECT_TRUE(host::set_attributes(result.compiled, set).ok());
    // A second Args reads the settings back, so the values checked come from the compiled template
    // and not from the arguments that set them.
    host::Args get;
    get.out_int32(host::key::template_setting).out_int32(host::key::no_column_counts);
    ASSERT_TRUE(host::get_attributes(result.compiled, get).ok());
    EXPECT_EQ(get.result_of(host::key::template_setting).as_int32(), 1);
    EXPECT_EQ(get.result_of(host::key::no_column_counts).as_int32(), 1);
  }
  EXPECT_EQ(template_file(), kScatter);
  EXPECT_EQ(emu::render_counters().compiles, before.compiles + 1);
  EXPECT_TRUE(host().messages().empty());
  end_step_clean();  // the compiled template went with its compiler
}

// Joins the copies without a separator; a count of 0 or less gives an empty string.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += text;
  return out;
}

TEST_F(TemplateObjectTest, MalformedTextsAreRefusedWithPlaceAndProblem) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // Columns count characters from 1, not bytes. In the one-line case 45 characters, 16 times 18
  // and the 22 before "bogus" put the fault at column 333 + 23 = 356. In "Größe" each accented
  // letter counts once, which gives 57. The quoted text starts up to 20 characters before the
  // fault, with "..." where it is cut, and shows line breaks as spaces.
  const std::vector<Case> cases = {
      // clang-format off
      {"unknown statement", "define statgraph g;\nbegingraph;\nFoo;\nendgraph;\nend;", "ERROR: Template vuchart could not be compiled: line 3, column 1: unknown statement keyword \"Foo\". The text there: \"...raph g; begingraph; Foo; endgraph; end;\"."},
      {"missing end", "define statgraph g;\nbegingraph;\nendgraph;\n", "ERROR: Template vuchart could not be compiled: line 1, column 1: define statgraph opened here is not closed: end; expected before the end of the text. The text there: \"define statgraph g; begingraph; endgraph; \"."},
      // A module writes its template on one line the user never sees: the message names the
      // statement and quotes the text around the fault.
      {"a fault far into one line",
       "define statgraph g;begingraph;layout overlay;" + repeated("ReferenceLine y=1;", 16) +
           "ScatterPlot X=a Y=b / bogus=1;endlayout;endgraph;end;",
       "ERROR: Template vuchart could not be compiled: line 1, column 356, in the statement ScatterPlot: \"bogus\" is not an option of ScatterPlot. The text there: \"...atterPlot X=a Y=b / bogus=1;endlayout;endgraph;end;\"."},
      {"a fault past accented text", "define statgraph g;begingraph;EntryTitle \"Größe\" halign=middle;endgraph;end;", "ERROR: Template vuchart could not be compiled: line 1, column 57, in the statement EntryTitle: the value of halign= in EntryTitle must be one of left center right; found name \"middle\". The text there: \"...itle \"Größe\" halign=middle;endgraph;end;\"."},
      {"empty text", "", "ERROR: Template vuchart could not be compiled: line 1, column 1: empty template: define statgraph expected."},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Messages pile up in the host, so they are emptied for each case; otherwise the count of
    // exactly one below would fail from the second case on.
    host().messages().clear();
    Compiled result = compile_template(c.text);
    EXPECT_LT(result.status.code(), 0);
    EXPECT_EQ(result.compiled, nullptr);
    // This has to be an ASSERT, since the lines below index the first message.
    ASSERT_EQ(host().messages().size(), 1u);
    EXPECT_EQ(host().messages()[0].set, 970);
    EXPECT_EQ(host().messages()[0].number, 1);
    EXPECT_EQ(host().messages()[0].text, c.message);
    EXPECT_EQ(template_file(), c.text);  // the text given is written even when refused
  }
  end_step_clean();
}

TEST_F(TemplateObjectTest, AnInjectedFailureOfCompileLeavesNothingBehind) {
  host::Args none;
  host::Object compiler;
  ASSERT_TRUE(host::create_object("proc", "template", none, compiler).ok());
  // The number is that of the next failable call. It is set only after the compiler object exists,
  // so the failure strikes the compile and not the creation.
  host().set_fail_call(host().failable_calls() + 1);
  host::Args args;
  args.pointer(host::key::text, kScatter.data())
      .int32(host::key::length, static_cast<int32_t>(kScatter.size()))
      .atom(host::key::template_name, atom("vuchart"))
      .out_object(host::key::created);
  EXPECT_LT(compiler.invoke(host::method::compile, args).code(), 0);
  // The injection is taken back before the compiler is released, so that the cleanup runs without
  // it.
  host().set_fail_call(0);
  (void)compiler.reset();
  end_step_clean();
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// The render services write where the running program's --out names, which the runner
// gives the host for its run only.
TEST_F(TemplateObjectTest, OutputFolderIsTheRunningProgramsOutFolder) {
  // The folders are emptied first, so a folder seen during the run can only come from the settings
  // given to the runner.
  host().set_run_folders({});
  emu::RunSettings settings;
  settings.out_dir = out_dir_.string();
  std::string seen;
  {
    emu::ProgramRunner runner(host(), settings);
    // The folder has to be read while the program runs, hence from a statement handler. If the
    // handler were not called, seen would stay empty and the first check below would fail.
    runner.on_statement("OPTIONS", [&](const emu::ProgramStatement&) {
      seen = emu::render_output_dir();
      return emu::ProgramRunner::StatementResult::Run;
    });
    runner.run("options nodate;");
  }
  EXPECT_EQ(seen, out_dir_.string());
  // By now the run is over and the runner destroyed, and the folder is empty again as before.
  EXPECT_EQ(emu::render_output_dir(), "");
}

}  // namespace
}  // namespace rendertest
