// PANELBY: the head of the data panel or data lattice statement, written by hand from the
// layout rules, and what the writer records for the data steps.
#include <string>
#include <vector>

#include "emulator/render/render.h"
#include "host/object_keys.h"
#include "matrix/panel_layout.h"
#include "matrix_options.h"
#include "template/data/readback_common.h"
#include "template/text/template_out.h"
#include "tests/matrix/plot_writer/fixture.h"
#include "tests/support/message_id.h"
#include "tests/support/writer_fixture.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options::panelby;
// Fills the option slots of a PANELBY statement, runs the layout writer on it and compares the
// text with strings written by hand. The write call reaches matrix_write_panel_layout through the
// fixture's override, and take returns the text of that call. Besides the text, the writer leaves
// key variables, sort codes, a sort mode and the missing flag in state_ for the data steps, and
// renderer columns in its render data. That record lives as long as the test, so cases in a loop
// share it unless they replace it.
constexpr int kVariables = 2;
constexpr size_t kSlots = opt::slot_count;

class PanelLayoutTest : public WriterTest {
 protected:
  // The writer adds panel variables as columns to this data object, so it must exist before a
  // statement is written. The test framework builds a new fixture for each test, so columns do not
  // carry over from one test to the next.
  PanelLayoutTest() {
    emu::install_render_services(host_);
    host::Args args;
    args.int32(host::key::data_option, -1)
        .atom(host::key::name, host::make_atom("panel"))
        .atom(host::key::label, host::make_atom("panel"));
    EXPECT_TRUE(host::create_object("rvx", "data", args, state_.render_data).ok());
  }
  // The hook through which the base fixture's write reaches the writer under test. The flags are
  // copied before the writer runs, and its status comes back as a plain code: 0 for success, 1
  // where a wrong variable count stops it.
  int32_t write_statement(const TestStatement& statement, bool) override {
    copy_flags(statement);
    TemplateOut out(text_);
    return matrix_write_panel_layout(statement.node(), state_, out).code();
  }
  // Name, label and length of every renderer column.
  struct Column {
    std::string name, label;
    int32_t length;
  };
  // Follows the linked chain in the order in which the columns were added. A column without a
  // label gives an empty string, so its label atom is not looked up.
  std::vector<Column> columns() {
    std::vector<Column> out;
    RenderedColumnInfo* chain = nullptr;
    EXPECT_TRUE(host::column_chain(state_.render_data.get(), chain).ok());
    for (; chain != nullptr; chain = chain->next)
      out.push_back({std::string(host::atom_text(chain->name)),
                     chain->label ? std::string(host::atom_text(chain->label)) : "", chain->length});
    return out;
  }
};

// The part that every statement without further options ends with.
const std::string kTail =
    " includeMissingClass=false rowDataRange=unionall columnDataRange=unionall panelNumber=_panelnumber_"
    " cellHeightMin=2px cellWidthMin=2px start=TopLeft";

// Each text is the part in front of kTail. Without a layout number the writer makes a datapanel,
// while 2, 3 and 4 make a datalattice with both, row or column variables. The sort_16 slot holds
// one code for every variable, and sort_17 a list matched by position.
const WrittenCase kWritten[] = {
    // clang-format off
    {"one panel variable", "PANELBY", [](TestStatement& s) { s.variables(kVariables, {kRegion}); }, "layout datapanel classvars=( Region) / sparse=false"},
    {"LATTICE: the first variable spans the columns", "PANELBY",
     [](TestStatement& s) {
       // With two variables the order in the statement decides the side: Region, the first,
       // becomes columnvar and Shop rowvar.
       s.variables(kVariables, {kRegion, kShop}).number(opt::slot::layout, 2);
     },
     "layout datalattice columnvar=Region rowvar=Shop /"},
    {"ROWLATTICE", "PANELBY", [](TestStatement& s) { s.variables(kVariables, {kShop}).number(opt::slot::layout, 3); }, "layout datalattice rowvar=Shop /"},
    {"COLUMNLATTICE with a sort code", "PANELBY",
     [](TestStatement& s) {
       // Code 5 is written as DescendingFormatted. A lattice names the variable by its side, so it
       // needs no role names.
       s.variables(kVariables, {kShop}).number(opt::slot::layout, 4).number(opt::slot::sort_16, 5);
     },
     "layout datalattice columnvar=Shop / sortorder=( columnvar=DescendingFormatted )"},
    {"LATTICE sort list shorter than the variables", "PANELBY",
     [](TestStatement& s) {
       // The list has one code for two variables: 3 goes to Region, and Shop, past the end of the
       // list, gets _InternalData.
       s.variables(kVariables, {kRegion, kShop})
           .number(opt::slot::layout, 2)
           .numbers(opt::slot::sort_17, {3});
     },
     "layout datalattice columnvar=Region rowvar=Shop / sortorder=( columnvar=AscendingFormatted  "
     "rowvar=_InternalData )"},
    {"SORT=DATA for every variable", "PANELBY",
     [](TestStatement& s) {
       // The single code 6 is repeated for both variables. A datapanel sorts by the roles _cls_1
       // and _cls_2, so a rolename list must tie them to the variables.
       s.variables(kVariables, {kRegion, kShop}).number(opt::slot::sort_16, 6);
     },
     "layout datapanel classvars=( Region Shop) / sortorder=(_cls_1=Data _cls_2=Data ) "
     "rolename=(_cls_1=Region "
     "_cls_2=Shop ) sparse=false"},
    {"cell flags", "PANELBY",
     [](TestStatement& s) {
       // The sparse flag turns the default sparse=false into true, and the one proportional flag
       // sets both the row and the column weight.
       s.variables(kVariables, {kRegion})
           .flag(opt::flag::skipemptycells)
           .flag(opt::flag::sparse)
           .flag(opt::flag::proportional);
     },
     "layout datapanel classvars=( Region) / SkipEmptyCells=true sparse=true rowweight=proportional"
     " columnweight=proportional"},
    // clang-format on
};

TEST_F(PanelLayoutTest, HeadsOfEachLayout) {
  // The cases share state_, so later ones find their variables already among the key variables.
  // That does not change the text, since known variables are still written.
  for (const WrittenCase& c : kWritten) {
    TestStatement statement(c.keyword, kSlots);
    c.fill(statement);
    EXPECT_EQ(write(statement), 0) << c.what;
    const std::string text = take();
    // Every case ends with the same defaults; the part before them is the case's own.
    ASSERT_TRUE(text.ends_with(kTail)) << c.what << ": " << text;
    // The head is compared as a whole, so an unexpected extra option fails the case too.
    EXPECT_EQ(text.substr(0, text.size() - kTail.size()), c.written) << c.what;
  }
}

// One code for two variables, with missing values kept: Region takes 5 and Shop falls back to 1,
// which is written as _InternalData.
TEST_F(PanelLayoutTest, WorkedExampleWithDescFormatAndMissing) {
  TestStatement s("PANELBY", kSlots);
  s.variables(kVariables, {kRegion, kShop}).numbers(opt::slot::sort_17, {5}).flag(opt::flag::missing);
  ASSERT_EQ(write(s), 0);
  EXPECT_EQ(
      take(),
      "layout datapanel classvars=( Region Shop) / sortorder=(_cls_1=DescendingFormatted "
      "_cls_2=_InternalData ) rolename=(_cls_1=Region _cls_2=Shop ) sparse=false includeMissingClass=true "
      "rowDataRange=unionall columnDataRange=unionall panelNumber=_panelnumber_ cellHeightMin=2px "
      "cellWidthMin=2px start=TopLeft");
  EXPECT_EQ(entries(state_.panel_sort_codes), (std::vector<int32_t>{5, 1}));
  // Code 5 sorts by formatted value and leaves the mode at 0, unlike codes 2 and 4 in the sort
  // code cases below.
  EXPECT_EQ(state_.panel_sort_mode, 0);
  EXPECT_EQ(state_.panel_missing, 1);
  EXPECT_EQ(entries(state_.key_vars), (std::vector<int32_t>{kRegion, kShop}));
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kRegion, kShop}));
}

TEST_F(PanelLayoutTest, HeaderAndRangeOptions) {
  struct Case {
    const char* what;
    StatementFill fill;
    const char* part;  // found in the text
    // Text that must not occur, for options that exclude each other. An empty string leaves the
    // check out.
    const char* absent;
  };
  // Two rules show here. SPACING= goes to both gutters after limiting, so 5000000000 becomes
  // 2147483647, printed with six digits as 2.14748e+09. UNISCALE= names the side that stays
  // unionall, the other becomes union, and ALL drops both ranges.
  const Case cases[] = {
      // clang-format off
      {"NOHEADER wins over NOVARNAME", [](TestStatement& s) { s.flag(opt::flag::noheader).flag(opt::flag::novarname); }, " headerLabelDisplay=None", "Value"},
      {"NOVARNAME and NOHEADERBORDER", [](TestStatement& s) { s.flag(opt::flag::novarname).flag(opt::flag::noheaderborder); }, " headerLabelDisplay=Value headerBorder=false", "None"},
      {"header positions on a lattice",
       [](TestStatement& s) {
         // Row position 3 is written as both and column position 2 as bottom. The word sparse must
         // be absent because it belongs to the datapanel form.
         s.variables(kVariables, {kRegion, kShop})
             .number(opt::slot::layout, 2)
             .number(opt::slot::rowheaderpos, 3)
             .number(opt::slot::colheaderpos, 2);
       },
       " rowHeaders=both columnHeaders=bottom", "sparse"},
      {"row headers of a column lattice are not written", [](TestStatement& s) { s.number(opt::slot::layout, 4).number(opt::slot::rowheaderpos, 1); }, "", "rowHeaders"},
      {"header positions of a panel layout are not written", [](TestStatement& s) { s.number(opt::slot::rowheaderpos, 1).number(opt::slot::colheaderpos, 1); }, "", "Headers="},
      {"header background colour", [](TestStatement& s) { s.text(opt::slot::headerbackcolor, "red"); }, " HeaderBackgroundColor=CXFF0000", ""},
      {"SPACING= is limited to the largest 32-bit integer", [](TestStatement& s) { s.number(opt::slot::spacing, 5000000000.0); }, " rowgutter=2.14748e+09 columngutter=2.14748e+09", ""},
      {"SPACING=4", [](TestStatement& s) { s.number(opt::slot::spacing, 4); }, " rowgutter=4 columngutter=4", ""},
      {"UNISCALE=ROW", [](TestStatement& s) { s.number(opt::slot::uniscale, 1); }, " rowDataRange=unionall columnDataRange=union panelNumber", ""},
      {"UNISCALE=COLUMN", [](TestStatement& s) { s.number(opt::slot::uniscale, 2); }, " columnDataRange=unionall rowDataRange=union panelNumber", ""},
      {"UNISCALE=ALL writes no data range", [](TestStatement& s) { s.number(opt::slot::uniscale, 3); }, "", "DataRange"},
      {"START=BOTTOMLEFT", [](TestStatement& s) { s.number(opt::slot::start, 2); }, " start=BottomLeft", "TopLeft"},
      {"header style alone", [](TestStatement& s) { s.number(opt::slot::headerattrs_style, 2); }, " HeaderLabelAttrs=( Style=italic )", ""},
      {"header style element alone", [](TestStatement& s) { s.name(opt::slot::headerattrs, "MyElement"); }, " start=TopLeft HeaderLabelAttrs=MyElement", "MyElement("},
      {"header element and members with a family that needs escaping",
       [](TestStatement& s) {
         // Members go in parentheses after the element name. Size 9 with unit code 6 becomes 9pt,
         // and the quote in the family is written as a unicode escape so that it cannot end the
         // quoted string.
         s.name(opt::slot::headerattrs, "GraphLabelText")
             .text(opt::slot::headerattrs_color, "blue")
             .number(opt::slot::headerattrs_size, 9)
             .number(opt::slot::headerattrs_size_unit, 6)
             .text(opt::slot::headerattrs_family, "Ar\"ial")
             .number(opt::slot::headerattrs_weight, 2);
       },
       " HeaderLabelAttrs=GraphLabelText( Color=CX0000FF Size=9pt Family=\"Ar(*ESC*){unicode '0022'x}ial\" "
       "Weight=bold )",
       ""},
      // clang-format on
  };
  for (const Case& c : cases) {
    TestStatement s("PANELBY", kSlots);
    // A default for cases without variables of their own. It has to come before fill, whose own
    // variables call replaces it; the lattice case depends on having exactly two.
    s.variables(kVariables, {kRegion});
    c.fill(s);
    ASSERT_EQ(write(s), 0) << c.what;
    const std::string text = take();
    if (*c.part != '\0') {
      EXPECT_NE(text.find(c.part), std::string::npos) << c.what << ": " << text;
    }
    // The guard is needed because find with an empty string succeeds at position 0, which would
    // fail each case that excludes nothing.
    if (*c.absent != '\0') {
      EXPECT_EQ(text.find(c.absent), std::string::npos) << c.what << ": " << text;
    }
  }
}

// The cases tie each code to three results: the text, the recorded code and the mode. Codes that
// sort by a statistic are written as _InternalData and show up in the mode instead, such as 7
// giving mode 3 and 12 giving mode 5.
TEST_F(PanelLayoutTest, SortCodesAndTheModeTheySet) {
  struct Case {
    const char* what;
    std::vector<int32_t> variables;
    double single;               // SORT= (0: absent)
    std::vector<double> list;    // SORT=( ... )
    const char* sort_text;       // the sortorder part
    std::vector<int32_t> codes;  // recorded
    int32_t mode;
    bool warned;
  };
  // With two variables code 9 is replaced by 1 for both, the mode stays 0 and a warning is given.
  // In the list 3, 2 the second code sets mode 1. The unknown code 40 is written as Auto but
  // recorded unchanged.
  const Case cases[] = {
      // clang-format off
      {"ASCMEAN with one variable", {kRegion}, 7, {}, "sortorder=(_cls_1=_InternalData )", {7}, 3, false},
      {"DESCFREQ with one variable", {kRegion}, 12, {}, "sortorder=(_cls_1=_InternalData )", {12}, 5, false},
      {"ASCMEDIAN with two variables warns and uses AUTO", {kRegion, kShop}, 9, {}, "sortorder=(_cls_1=_InternalData _cls_2=_InternalData )", {1, 1}, 0, true},
      {"DESCENDING", {kRegion}, 4, {}, "sortorder=(_cls_1=_InternalData )", {4}, 1, false},
      {"a list: ASCFORMAT then ASCENDING", {kRegion, kShop}, 0, {3, 2}, "sortorder=(_cls_1=AscendingFormatted _cls_2=_InternalData )", {3, 2}, 1, false},
      {"an unknown code", {kRegion}, 0, {40}, "sortorder=(_cls_1=Auto )", {40}, 0, false},
      // clang-format on
  };
  for (const Case& c : cases) {
    // Each case starts from an empty record, so codes and mode from the case before cannot pass
    // for its own. The input is carried over because the variable numbers refer to it.
    GraphState fresh;
    fresh.input_data = input_;
    std::swap(fresh, state_);
    // After the swap this name holds the old record, which is released here together with what it
    // owns.
    EXPECT_TRUE(graph_state_release(fresh).ok());
    host_.messages().clear();
    TestStatement s("PANELBY", kSlots);
    s.variables(kVariables, c.variables);
    // A slot is filled just when the case has a value, because an absent option and a stored zero
    // need not mean the same to the writer.
    if (c.single != 0) s.number(opt::slot::sort_16, c.single);
    if (!c.list.empty()) s.numbers(opt::slot::sort_17, c.list);
    ASSERT_EQ(write(s), 0) << c.what;
    const std::string text = take();
    EXPECT_NE(text.find(c.sort_text), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(entries(state_.panel_sort_codes), c.codes) << c.what;
    EXPECT_EQ(state_.panel_sort_mode, c.mode) << c.what;
    EXPECT_EQ(message_ids(), c.warned ? std::vector<std::string>{id(msg::matrix::panel_sort_one_variable)}
                                      : std::vector<std::string>{})
        << c.what;
  }
}

// The role names exist to serve the sort order, so without SORT= both parts are left out and no
// codes are recorded.
TEST_F(PanelLayoutTest, WithoutSortNeitherSortOrderNorRoleNames) {
  TestStatement s("PANELBY", kSlots);
  s.variables(kVariables, {kRegion, kShop});
  ASSERT_EQ(write(s), 0);
  const std::string text = take();
  EXPECT_EQ(text.find("sortorder"), std::string::npos);
  EXPECT_EQ(text.find("rolename"), std::string::npos);
  EXPECT_EQ(entries(state_.panel_sort_codes), std::vector<int32_t>{});
}

// The count is checked after the first words are written but before any variable is recorded, so a
// stopped statement leaves a bare head, code 1, one message and no key variables.
TEST_F(PanelLayoutTest, WrongVariableCountsOfLatticesStop) {
  struct Case {
    const char* what;
    int32_t layout;
    std::vector<int32_t> variables;
    std::string message;
    const char* head;
  };
  const Case cases[] = {
      {"LATTICE with three variables",
       2,
       {kRegion, kShop, kSales},
       id(msg::matrix::lattice_needs_two_variables),
       "layout datalattice"},
      {"LATTICE with one variable",
       2,
       {kRegion},
       id(msg::matrix::lattice_needs_two_variables),
       "layout datalattice"},
      {"ROWLATTICE with two variables",
       3,
       {kRegion, kShop},
       id(msg::matrix::row_column_lattice_needs_one_variable),
       "layout datalattice"},
      {"COLUMNLATTICE with two variables",
       4,
       {kRegion, kShop},
       id(msg::matrix::row_column_lattice_needs_one_variable),
       "layout datalattice"},
  };
  for (const Case& c : cases) {
    host_.messages().clear();
    TestStatement s("PANELBY", kSlots);
    s.variables(kVariables, c.variables).number(opt::slot::layout, c.layout);
    EXPECT_EQ(write(s), 1) << c.what;
    EXPECT_EQ(take(), c.head) << c.what;
    EXPECT_EQ(message_ids(), std::vector<std::string>{c.message}) << c.what;
    // An empty list also means that the next case starts clean without a new record.
    EXPECT_EQ(entries(state_.key_vars), std::vector<int32_t>{}) << c.what;
  }
  // PANEL takes any number of variables.
  TestStatement panel("PANELBY", kSlots);
  panel.variables(kVariables, {kRegion, kShop, kSales}).number(opt::slot::layout, 1);
  EXPECT_EQ(write(panel), 0);
  EXPECT_TRUE(take().starts_with("layout datapanel classvars=( Region Shop Sales) /"));
}

TEST_F(PanelLayoutTest, PanelVariablesBecomeRendererColumnsOnce) {
  // A variable an earlier writer made a key variable is not added again, but is written.
  ASSERT_TRUE(host::List::create(state_.key_vars).ok());
  // Shop is entered by hand, as if another statement had already used it.
  ASSERT_TRUE(state_.key_vars.add(host::Value::int32(kShop)).ok());
  TestStatement s("PANELBY", kSlots);
  s.variables(kVariables, {kCost, kShop, kSales});
  ASSERT_EQ(write(s), 0);
  EXPECT_TRUE(take().starts_with("layout datapanel classvars=( Cost Shop Sales) /"));
  // Recording keeps the older entry in front and appends the new ones in statement order, while
  // the text above keeps the order of the statement.
  EXPECT_EQ(entries(state_.key_vars), (std::vector<int32_t>{kShop, kCost, kSales}));
  const std::vector<Column> made = columns();
  // Two columns for three variables, because Shop was already a key variable. The check must stop
  // the test, since the lines below index both entries.
  ASSERT_EQ(made.size(), 2u);
  // Without a label the column is labelled with its name; a label is kept.
  EXPECT_EQ(made[0].name, "Cost");
  EXPECT_EQ(made[0].label, "Cost");
  EXPECT_EQ(made[0].length, 8);
  EXPECT_EQ(made[1].name, "Sales");
  EXPECT_EQ(made[1].label, "Sales in k$");
}

// The literal form goes to the variable names in both lists, while the role _cls_1, which the
// writer makes up itself, stays plain.
TEST_F(PanelLayoutTest, NamesAsNameLiterals) {
  TestStatement s("PANELBY", kSlots);
  s.variables(kVariables, {kRegion}).number(opt::slot::sort_16, 2).flag(matrix_options::mark::name_literals);
  ASSERT_EQ(write(s), 0);
  // The class list and the variables the role names stand for take the literal.
  EXPECT_TRUE(
      take().starts_with("layout datapanel classvars=( 'Region'n) / sortorder=(_cls_1=_InternalData ) "
                         "rolename=(_cls_1='Region'n )"));
}

}  // namespace
}  // namespace vutest
