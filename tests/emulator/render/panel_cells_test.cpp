// The cells a panel layout draws: with includeMissingClass=false a row with a missing class
// value is in no cell, so a publication's table leaves it out and computes nothing from it,
// a render draws a table without it, and the pages counted after each are those of the cells
// drawn.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/abi.h"
#include "host/service_types.h"
#include "tests/emulator/render/render_fixture.h"
#include "tests/support/render_records.h"

namespace rendertest {
namespace {

using Json = nlohmann::json;

// Seven rows of P, Q and X: P missing in two, Q in two (one of them the same row).
const std::vector<std::vector<double>> kRows = {
    {1, 1, 1}, {1, 2, 2}, {kMissing, 1, 3}, {2, 1, 4}, {kMissing, kMissing, 5}, {3, 2, 6}, {2, kMissing, 7}};

// A template drawing a histogram of X in every cell of the layout given.
std::string panel_template(const std::string& layout) {
  return "define statgraph vumatrix;dynamic _panelnumber_;begingraph;" + layout +
         ";layout prototype;Histogram X;endlayout;endlayout;endgraph;end;";
}

class PanelCellsTest : public RenderFixture {
 protected:
  static OutputLimits& limits() { return *host::svc::host_get_limits_context::call(0)->limits; }
  std::vector<Json> records() const { return vu::test::resolve_render_records(render_lines()); }
};

struct CellCase {
  const char* what;
  const char* layout;
  std::vector<double> x;  // the rows of the produced table, by their X
  int32_t pages;
  std::vector<std::string> messages;
};

std::vector<std::string> message_texts(emu::Host& host) {
  std::vector<std::string> texts;
  for (const auto& message : host.messages()) texts.push_back(message.text);
  return texts;
}

// A publication of the rows: its table holds those in cells, its histogram counts them, and
// the page counter says how many pages the cells fill.
TEST_F(PanelCellsTest, APublicationHoldsTheRowsInCellsAndCountsTheirPages) {
  // clang-format off
  const CellCase cases[] = {
      {"a missing P in no cell: cells 1, 2 and 3, two a page", "layout datapanel classvars=(P) / includeMissingClass=false columns=2 rows=1", {1, 2, 4, 6, 7}, 2, {}},
      {"a missing P or Q in no cell: cells 1 1, 1 2, 2 1 and 3 2", "layout datapanel classvars=(P Q) / includeMissingClass=false columns=3 rows=1", {1, 2, 4, 6}, 2, {}},
      {"one cell a page", "layout datapanel classvars=(P) / includeMissingClass=false columns=1 rows=1", {1, 2, 4, 6, 7}, 3, {}},
      {"no grid size: one page", "layout datapanel classvars=(P) / includeMissingClass=false columns=1", {1, 2, 4, 6, 7}, 1, {}},
      {"a missing P a cell of its own: four cells", "layout datapanel classvars=(P) / includeMissingClass=true columns=2 rows=1", {1, 2, 3, 4, 5, 6, 7}, 2, {}},
      {"without the option a missing P is a cell too", "layout datapanel classvars=(P) / columns=3 rows=1", {1, 2, 3, 4, 5, 6, 7}, 2, {}},
      {"a lattice: Q values 1 and 2 one a page, P values 1, 2 and 3 two a page", "layout datalattice rowvar=P columnvar=Q / includeMissingClass=false columns=1 rows=2", {1, 2, 4, 6}, 4, {}},
      {"a lattice keeping missing values: Q 3 values, P 4", "layout datalattice rowvar=P columnvar=Q / includeMissingClass=true columns=3 rows=2", {1, 2, 3, 4, 5, 6, 7}, 2, {}},
      {"a layout naming no column draws nothing and leaves no row out", "layout datapanel classvars=(R) / includeMissingClass=false columns=1 rows=1", {1, 2, 3, 4, 5, 6, 7}, -99, {"WARNING: Renderer, layout datapanel: classvars= names R, which is neither a column of the table nor a dynamic or attribute variable; the layout is not drawn."}},
  };
  // clang-format on
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.what);
    host().messages().clear();
    {
      Compiled compiled = compile_template(panel_template(c.layout), "vumatrix");
      ASSERT_TRUE(compiled.status.ok());
      host::Object manager = make_manager();
      NumericFeeder feeder({"P", "Q", "X"});
      limits().page_counter = -99;
      const std::string table = publish_rows(manager, feeder, compiled.compiled, kRows);
      EXPECT_EQ(limits().page_counter, c.pages);
      const std::vector<Json> published = records();
      ASSERT_FALSE(published.empty());
      const Json& record = published.back();
      EXPECT_EQ(record.at("table"), table);
      EXPECT_EQ(vu::test::column_numbers(record, "X"), c.x);
      const std::vector<std::string> stems = vu::test::histogram_stems(record);
      if (std::string(c.layout).find("(R)") == std::string::npos) {
        ASSERT_EQ(stems.size(), 1u);
        double counted = 0;
        for (double count : vu::test::column_numbers(record, stems[0] + "__COUNT")) counted += count;
        EXPECT_EQ(counted, static_cast<double>(c.x.size()));
      }
      EXPECT_EQ(message_texts(host()), c.messages);
      host().messages().clear();  // compared in full above
      (void)feeder.data.reset();
      (void)manager.reset();
      (void)compiled.compiler.reset();
    }
    end_step_clean();
    host().begin_step("next");
    ++step_;
  }
}

// A publication none of whose rows is in a cell draws nothing: it keeps its rows for a
// procedure that reads them back, computes no value and tells nothing of them, which it does
// when the missing value is a cell of its own.
TEST_F(PanelCellsTest, APublicationOfNoCellKeepsItsRowsAndTellsNothing) {
  const std::vector<std::vector<double>> rows = {{kMissing, 1, kMissing}, {kMissing, 2, kMissing}};
  for (const char* keep : {"false", "true"}) {
    SCOPED_TRACE(keep);
    host().messages().clear();
    {
      Compiled compiled = compile_template(
          panel_template(std::string("layout datapanel classvars=(P) / includeMissingClass=") + keep),
          "vumatrix");
      ASSERT_TRUE(compiled.status.ok());
      host::Object manager = make_manager();
      NumericFeeder feeder({"P", "Q", "X"});
      publish_rows(manager, feeder, compiled.compiled, rows);
      const std::vector<Json> published = records();
      ASSERT_EQ(published.size(), 1u);
      EXPECT_EQ(vu::test::column_numbers(published[0], "Q"), (std::vector<double>{1, 2}));
      const std::vector<std::string> texts = message_texts(host());
      if (std::string(keep) == "false") {
        EXPECT_TRUE(vu::test::histogram_stems(published[0]).empty());
        EXPECT_EQ(texts, std::vector<std::string>{});
      } else {
        EXPECT_EQ(vu::test::histogram_stems(published[0]).size(), 1u);
        EXPECT_EQ(texts,
                  std::vector<std::string>{
                      "WARNING: Renderer, Histogram1: no histogram is drawn: no row has a value of X."});
      }
      host().messages().clear();  // compared in full above
      (void)feeder.data.reset();
      (void)manager.reset();
      (void)compiled.compiler.reset();
    }
    end_step_clean();
    host().begin_step("next");
    ++step_;
  }
}

// A render of a table with rows in no cell draws a table of its own without them, named after
// the render's output and made once: the second page names it again and its rows once.
TEST_F(PanelCellsTest, ARenderDrawsTheRowsInCellsOnTheirPages) {
  {
    Compiled compiled = compile_template(
        panel_template("layout datapanel classvars=(P) / includeMissingClass=false columns=2 rows=1"),
        "vumatrix");
    ASSERT_TRUE(compiled.status.ok());
    host::Object manager = make_manager();
    NumericFeeder feeder({"P", "Q", "X"});
    const std::string table = publish_rows(manager, feeder, nullptr, kRows);
    EXPECT_EQ(table, "VUChart#1");
    for (double page : {1.0, 2.0}) {
      limits().page_counter = -99;
      ObjArg pairs[2] = {host::Value::atom(atom("_panelnumber_")).record(), host::Value::real(page).record()};
      pairs[0].key = host::key::property;
      pairs[1].key = host::key::value;
      host::Args render;
      render.object(host::key::compiled, compiled.compiled)
          .atom(host::key::name, atom("VUMatrix"))
          .atom(host::key::label, atom("The VUMatrix Procedure"))
          .atom(host::key::result_table, atom(table))
          .typed_values(host::key::dynamics, pairs, 2);
      ASSERT_TRUE(manager.invoke(host::method::render, render).ok());
      EXPECT_EQ(limits().page_counter, 2);
    }
    (void)feeder.data.reset();
    (void)manager.reset();
    (void)compiled.compiler.reset();
  }
  const std::vector<std::string> lines = render_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[2].ends_with(R"j(,"rows_of":"VUMatrix#1"})j")) << lines[2];
  const std::vector<Json> drawn = records();
  // The publication of the rows as given, with the class atom: no layout leaves a row out.
  EXPECT_EQ(vu::test::column_numbers(drawn[0], "X"), (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  for (size_t k : {1u, 2u}) {
    EXPECT_EQ(drawn[k].at("action"), "render");
    EXPECT_EQ(drawn[k].at("table"), "VUMatrix#1");
    EXPECT_EQ(vu::test::column_numbers(drawn[k], "P"), (std::vector<double>{1, 1, 2, 3, 2}));
    EXPECT_EQ(vu::test::column_numbers(drawn[k], "X"), (std::vector<double>{1, 2, 4, 6, 7}));
    for (const Json& column : drawn[k].at("columns")) EXPECT_EQ(column.at("nobs"), 5) << column;
  }
  end_step_clean();
}

}  // namespace
}  // namespace rendertest
