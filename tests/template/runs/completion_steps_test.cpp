// The completion steps both procedures take alike, each case run by each procedure: the
// percent format that PCTNDEC= asks for, and the STYLEATTRS items that cannot stand bare
// in the template.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/render_records.h"
#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

using json = nlohmann::json;

struct Procedure {
  const char* head;  // the PROC statement up to its options
  const char* body;  // the statements of the step
  const char* set;   // of the procedure's messages
};
const Procedure kProcedures[] = {
    {"proc vuchart data=s", "vbar r / stat=pct;", "854"},
    {"proc vumatrix data=s", "panelby m; vbar r / stat=pct;", "860"},
};

class CompletionStepTest : public ProgramTest {
 protected:
  CompletionStepTest() { write_file("s.csv", "m,r,units\n1,E,120\n1,W,95\n2,E,130\n2,W,88\n2,W,40\n"); }

  // The format of `column` in the tables the step drew; every table that has the column
  // gives it alike.
  json described(const std::string& column) {
    json found;
    const std::filesystem::path file =
        out_dir / ("step" + std::to_string(host.step_number()) + ".renders.jsonl");
    for (const json& record : vu::test::read_render_records(file)) {
      if (!record.contains("columns")) continue;
      for (const json& c : record.at("columns")) {
        if (c.at("name") != column) continue;
        const json format = {{"format", c.value("format", "")},
                             {"width", c.value("width", 0)},
                             {"decimals", c.value("decimals", -1)}};
        if (found.is_null())
          found = format;
        else
          EXPECT_EQ(found, format);
      }
    }
    return found;
  }
};

// The percent format is as wide as its decimals and six more, and never wider than the
// host's widest numeric format (32): more decimals are cut with a warning naming those used.
TEST_F(CompletionStepTest, PercentFormatFitsTheWidestNumericFormat) {
  struct Case {
    const char* pctndec;
    int width, decimals;
    const char* warning;  // empty: none
  };
  const Case cases[] = {
      {"2", 8, 2, ""},
      {"26", 32, 26, ""},
      {"27", 32, 26,
       "WARNING: A percentage format is at most 32 characters wide; PCTNDEC= is cut to 26 decimal places."},
      {"40", 32, 26,
       "WARNING: A percentage format is at most 32 characters wide; PCTNDEC= is cut to 26 decimal places."},
      {"4000000000", 32, 26,
       "WARNING: A percentage format is at most 32 characters wide; PCTNDEC= is cut to 26 decimal places."},
  };
  for (const Procedure& p : kProcedures) {
    for (const Case& c : cases) {
      const std::string program = std::string(p.head) + " pctndec=" + c.pctndec + "; " + p.body + " run;";
      SCOPED_TRACE(program);
      const bool warned = *c.warning != '\0';
      (void)compiled_template(program, warned ? std::vector<std::string>{std::string(p.set) + "-195"}
                                              : std::vector<std::string>{});
      EXPECT_EQ(module_message_texts(),
                warned ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
      const json column = described("_PERCENT_");
      ASSERT_FALSE(column.is_null());
      EXPECT_EQ(column.value("format", ""), "percentn");
      EXPECT_EQ(column.value("width", 0), c.width);
      EXPECT_EQ(column.value("decimals", -1), c.decimals);
    }
  }
}

// Symbols and fill patterns are written bare: an item that is no plain name (one that holds
// other characters than letters, digits and underscores, or begins with a digit) would break
// the statement, so it is left out with a warning that names it and its option.
TEST_F(CompletionStepTest, StyleItemsThatAreNoPlainNamesAreLeftOutWithAWarning) {
  struct Case {
    const char* options;
    const char* written;
    std::vector<std::string> warnings;
    // The single cell's grammar takes only the fill pattern names themselves.
    bool panels_only;
  };
  const Case cases[] = {
      // clang-format off
      {"datasymbols=(circle \"x) y\")", " dataSymbols=( circle )", {"WARNING: x) y in DATASYMBOLS= is not a plain name; it is ignored."}, false},
      {"datasymbols=(\"2x\" square)", " dataSymbols=( square )", {"WARNING: 2x in DATASYMBOLS= is not a plain name; it is ignored."}, false},
      {"datafillpatterns=(L1 \"X5;\")", " dataFillPatterns=( L1 )", {"WARNING: X5; in DATAFILLPATTERNS= is not a plain name; it is ignored."}, true},
      {"datasymbols=(\"a-b\") datafillpatterns=(\"R1 R2\" X1)",
       " dataSymbols=( ) dataFillPatterns=( X1 )",
       {"WARNING: a-b in DATASYMBOLS= is not a plain name; it is ignored.",
        "WARNING: R1 R2 in DATAFILLPATTERNS= is not a plain name; it is ignored."},
       true},
      // clang-format on
  };
  for (const Procedure& p : kProcedures) {
    for (const Case& c : cases) {
      if (c.panels_only && std::string(p.set) == "854") continue;
      const std::string program = std::string(p.head) + "; styleattrs " + c.options + "; " + p.body + " run;";
      SCOPED_TRACE(program);
      const std::string text = compiled_template(
          program, std::vector<std::string>(c.warnings.size(), std::string(p.set) + "-150"));
      EXPECT_EQ(module_message_texts(), c.warnings);
      EXPECT_NE(text.find(std::string("begingraph / collation=binary") + c.written), std::string::npos)
          << text;
    }
  }
}

}  // namespace
}  // namespace runs_test
