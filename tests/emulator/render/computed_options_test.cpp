// The options of the computed plots: each option the template language gives a computed plot
// is computed with, only dresses what is drawn, or is not applied, and then the renderer says
// so once per plot, naming it.
#include <algorithm>
#include <string>
#include <vector>

#include "emulator/compiler/template_compiler.h"
#include "emulator/compiler/template_language.h"
#include "emulator/render/computed_plot.h"
#include "emulator/render/plot_driver.h"
#include "emulator/render/reference_checks.h"
#include "tests/emulator/render/render_fixture.h"

namespace rendertest {
namespace {

using emu::render::OptionUse;

// Both table tests below walk this one list, so a plot left out of it is checked in neither
// direction.
constexpr const char* kComputedPlots[] = {"Histogram", "DensityPlot",  "RegressionPlot",
                                          "LoessPlot", "PBSplinePlot", "Ellipse",
                                          "BoxPlot",   "HeatMap",      "ModelBand"};

TEST(ComputedPlotOptions, EveryOptionTheLanguageGivesAComputedPlotHasItsUse) {
  for (const char* statement : kComputedPlots) {
    SCOPED_TRACE(statement);
    const emu::render::ComputedPlotKind* kind = emu::render::computed_plot_kind(statement);
    // A null kind would be dereferenced on the next line, so this ends the test instead of going
    // on to the next statement.
    ASSERT_NE(kind, nullptr);
    const std::vector<std::string> options = emu::render::table_options(*kind);
    // With no options the loop below would pass without having checked anything.
    EXPECT_FALSE(options.empty());
    for (const std::string& option : options)
      EXPECT_TRUE(emu::render::option_use(*kind, option).has_value())
          << statement << " takes " << (option.empty() ? "values standing alone" : option)
          << ", which it neither computes with, draws with nor warns about";
  }
  // The members of a list the plot computes with are walked as options of their own.
  const std::vector<std::string> density =
      emu::render::table_options(*emu::render::computed_plot_kind("DensityPlot"));
  // A member is named with its list, joined by a dot, and std::find wants the exact spelling, case
  // included.
  for (const char* member : {"kernel.c", "kernel.weightFunction", "normal.mu", "normal.sigma"})
    EXPECT_NE(std::find(density.begin(), density.end(), member), density.end()) << member;
}

// A use given for an option the statement does not take is a misspelling or a stale row.
TEST(ComputedPlotOptions, EveryUseAPlotDeclaresIsOfOneOfItsOptions) {
  // The reverse of the first test: from the uses a plot declares back to the options the language
  // gives it. Together they hold the two tables to the same set of names.
  for (const char* statement : kComputedPlots) {
    SCOPED_TRACE(statement);
    const emu::render::ComputedPlotKind& kind = *emu::render::computed_plot_kind(statement);
    const std::vector<std::string> options = emu::render::table_options(kind);
    for (const emu::render::PlotOption& declared : kind.options) {
      std::string_view names = declared.names;
      // An empty field declares the use of values standing alone, which table_options lists as an
      // empty string. The while loop would pass over such a field unchecked, so it is looked up
      // here.
      if (names.empty()) {
        EXPECT_NE(std::find(options.begin(), options.end(), ""), options.end()) << "values standing alone";
        continue;
      }
      // One declaration may name several options with a space between them. From "a bc" the first
      // pass takes "a" and drops two characters. The second finds no space, takes "bc" whole, and
      // std::min holds the drop at 2 rather than 3, since removing more than is left is undefined.
      while (!names.empty()) {
        const std::string_view name = names.substr(0, names.find(' '));
        names.remove_prefix(std::min(names.size(), name.size() + 1));
        EXPECT_TRUE(std::any_of(options.begin(), options.end(), [&](const std::string& o) {
          return emu::equals_ignoring_case(o, name);
        })) << name;
      }
    }
  }
}

TEST(ComputedPlotOptions, TheOptionsNamedAsNotAppliedWouldChangeTheFigures) {
  struct Case {
    const char* statement;
    const char* option;
  };
  const Case ignored[] = {
      {"LoessPlot", "Interpolation"},
  };
  // option_use gives an optional, and an empty one never equals Ignored, so an option with no
  // declared use fails here as well.
  for (const Case& c : ignored)
    EXPECT_EQ(emu::render::option_use(*emu::render::computed_plot_kind(c.statement), c.option),
              OptionUse::Ignored)
        << c.statement << " " << c.option;
}

using ComputedOptions = RenderFixture;

// The computed warnings of the statements, in order.
std::vector<std::string> warnings_of(emu::Host& host, const std::string& statements) {
  // The statements are joined straight to "endlayout;", so each must bring its own semicolon;
  // several may be passed at once.
  const emu::CompileResult compiled =
      emu::compile("define statgraph g;begingraph;layout overlay;" + statements + "endlayout;endgraph;end;");
  EXPECT_TRUE(compiled.ok()) << (compiled.error ? compiled.error->message() : "");
  // An ASSERT cannot be used in a function that returns a value, so the failure is recorded above
  // and this return keeps the missing template from being dereferenced.
  if (!compiled.ok()) return {};
  emu::render::Table table;
  table.columns.push_back({"G", "", "", 6, 1, 0, 0, 0, {}});
  for (const char* name : {"X", "Y"}) table.columns.push_back({name, "", "", 5, 8, 0, 0, 0, {}});
  table.fill_columns();
  const double rows[][2] = {{1, 2}, {2, 1}, {3, 5}, {4, 3}, {5, 6}, {6, 4}, {7, 9}, {8, 7}};
  // G alternates from "b", so each group has four of the eight points. A warning given per group
  // would therefore show up twice under group=G.
  for (size_t i = 0; i < std::size(rows); ++i) {
    const uint64_t r = table.append_row();
    table.set_text(r, 0, i % 2 ? "a" : "b");
    table.set_number(r, 1, rows[i][0]);
    table.set_number(r, 2, rows[i][1]);
  }
  table.fill_value_counts();
  // Messages from compiling are dropped, so the result holds those of the reference check and of
  // the computing.
  host.messages().clear();
  const emu::render::DrawPlan plan = emu::render::check_references(*compiled.tmpl, table);
  emu::render::add_computed_columns(*compiled.tmpl, {}, table, plan);
  std::vector<std::string> texts;
  for (const emu::MessageRecord& message : host.messages()) texts.push_back(message.text);
  host.messages().clear();
  return texts;
}

// The whole text is compared, so a change of the renderer's wording must be made here too. The
// option is passed as the renderer spells it, "Interpolation=", though the statements write it in
// lower case.
std::string not_applied(const std::string& subject, const std::string& option) {
  return "WARNING: Renderer, " + subject + ": its option " + option +
         " is not applied; its values are computed as without it.";
}

TEST_F(ComputedOptions, AnOptionNotAppliedIsNamedOncePerPlotAndOnlyWhenWritten) {
  struct Case {
    const char* statement;
    std::vector<std::string> warnings;
  };
  // An empty list means that no message of any kind is expected, not just none about options.
  const Case cases[] = {
      // clang-format off
      // Once for the plot, not once per group.
      {"LoessPlot X=X Y=Y / group=G smooth=1 interpolation=cubic name=\"L\";", {not_applied("LoessPlot L", "Interpolation=")}},
      {"LoessPlot X=X Y=Y / smooth=1 interpolation=cubic name=\"L\";", {not_applied("LoessPlot L", "Interpolation=")}},
      // Options that dress the drawing, or that the values follow, are not named.
      {"RegressionPlot X=X Y=Y / group=G maxpoints=2 lineattrs=(color=red) legendlabel=\"fit\" clm=\"C\" name=\"R\";ModelBand \"C\" / display=(fill);", {}},
      {"DensityPlot X / kernel() name=\"D\";", {}},
      {"DensityPlot X / kernel(c=0.5 weightFunction=quadratic) name=\"D\";", {}},
      {"Histogram X / group=G boundary=upper name=\"H\";", {}},
      {"BoxPlot Y=Y / extreme=true Percentile=1 whiskerpercentile=10 name=\"B\";", {}},
      {"BoxPlot Y=Y / group=G displaystats=all name=\"B\";", {}},
      {"HeatMap X=X Y=Y / nxbins=4 nybins=3 xbinstart=1 ybinstart=1 colorresponse=Y colorstat=mean name=\"M\";", {}},
      {"Histogram X / nbins=3 scale=count fillattrs=(color=red) name=\"H\";", {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(warnings_of(host(), c.statement), c.warnings);
  }
  end_step_clean();
}

}  // namespace
}  // namespace rendertest
