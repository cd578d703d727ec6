// The renderer's checks of what a template names, one case per kind of finding, and the
// place (BY group, panel cell) its warnings name.
#include <set>
#include <string>
#include <vector>

#include "emulator/compiler/template_compiler.h"
#include "emulator/dataservices/data_services.h"
#include "emulator/render/plot_driver.h"
#include "emulator/render/reference_checks.h"
#include "host/dataset.h"
#include "tests/emulator/render/render_fixture.h"

namespace rendertest {
namespace {

using ReferenceChecks = RenderFixture;

// X, Y and N numeric (N holds a value that is not positive), C character.
emu::render::Table small_table() {
  // Each row gives a column's name first; the 5 or 6 in the middle separates the columns filled
  // below with set_number from the one filled with set_text. The column order fixes the indexes 0
  // to 3 used when the rows are filled, so a new column belongs at the end.
  emu::render::Table table;
  table.columns.push_back({"X", "", "", 5, 8, 0, 0, 0, {}});
  table.columns.push_back({"Y", "", "", 5, 8, 0, 0, 0, {}});
  table.columns.push_back({"N", "", "", 5, 8, 0, 0, 0, {}});
  table.columns.push_back({"C", "", "", 6, 4, 0, 0, 0, {}});
  // Called once all four columns are in place and before the first row is appended; the rows are
  // then written by column index.
  table.fill_columns();
  // The expected messages depend on these values and their order. N holds 0 before -2, so a log
  // axis names 0 as the value it cannot show. Y holds 16, which X lacks, so a tick value of 16
  // matches only when a plot of Y shares the axis. Changing a number here means going through the
  // cases again.
  const double x[] = {1, 2, 3, 4}, y[] = {2, 4, 8, 16}, n[] = {3, 0, -2, 5};
  // Two distinct texts, with "a" first: the warnings about attribute maps quote "a" as their
  // sample value of C, and "z" or "1" can serve as texts that match nothing.
  const char* c[] = {"a", "b", "a", "b"};
  for (size_t r = 0; r < 4; ++r) {
    // The index handed back by append_row is the one the setters take, so the row has to exist
    // before any of its cells is written.
    const uint64_t row = table.append_row();
    table.set_number(row, 0, x[r]);
    table.set_number(row, 1, y[r]);
    table.set_number(row, 2, n[r]);
    table.set_text(row, 3, c[r]);
  }
  // Comes after the last row, so that the counts cover all four rows.
  table.fill_value_counts();
  return table;
}

// The NAME= (else "layout KIND") of every statement the plan leaves out.
std::set<std::string> undrawn_names(const emu::Statements& statements, const emu::render::DrawPlan& plan) {
  // A set makes the result independent of the order of the statements, and two left-out statements
  // without a name but of the same spelling and kind appear once.
  std::set<std::string> names;
  for (const emu::Statement& statement : statements) {
    if (!plan.drawn(statement)) {
      const emu::Entry* name = statement.find("name");
      // A statement without NAME= is shown as its spelling, a blank and its kind. A plot has an
      // empty kind, so an unnamed needle plot comes out as "NeedlePlot " with the blank at the
      // end, which is what the case about names in lists expects.
      names.insert(name != nullptr ? name->value.text : statement.spelling + " " + statement.kind);
    }
    // The children are visited whether or not their parent is drawn. A panel that is left out
    // therefore also lists what it holds: the case with a missing class variable expects "layout
    // datapanel", "layout prototype" and "S" together.
    for (const std::string& inner : undrawn_names(statement.children, plan)) names.insert(inner);
  }
  // The result covers the given statements and all levels below them, as each call merges the sets
  // of its children before it returns.
  return names;
}

// One row of the table of cases. The three template parts are pasted into a fixed frame that
// declares the dynamic _ref_, so a case can use _ref_ without declaring it; statements in the
// parts need their own semicolons, except the layout, which gets one from the frame.
struct CheckCase {
  const char* what;
  const char* before;  // statements before the layout (attribute maps and variables)
  const char* layout;  // the layout statement, e.g. "layout overlay"
  const char* inside;  // statements inside it
  // Compared as a whole and in order, so a finding too many fails as well as one missing. When a
  // finding causes another, the cause comes first: a missing column Gone gives the warning for the
  // attribute variable AV and then the one for the plot that groups by AV.
  std::vector<std::string> messages;
  // Empty when the finding costs only a part, such as a legend entry, a weight or a view range,
  // and the plot itself is still drawn.
  std::set<std::string> undrawn;
};

// A std::string and not a character array, because the cases join it with + between two literals,
// which C++ does not allow for literals alone. It ends in "; " so that the consequence of the
// finding can follow directly.
const std::string kNotAColumn =
    ", which is neither a column of the table nor a dynamic or attribute variable; ";

// Each case compiles a template of its own and checks it against the same table, then compares
// both results of the check: the messages left at the host and the statements the plan leaves out.
// Cases that expect nothing are as important as the others, since they keep the checks from
// reporting valid templates.
TEST_F(ReferenceChecks, EveryKindOfFindingNamesTheStatementAndWhatItNames) {
  // The outcome depends on what a name turns out to be. A name found nowhere drops the plot, while
  // a character column where a number is needed drops only that option; the X= of a fit is an
  // exception and drops the plot. For view ranges a minimum of 10 with a maximum of 1 is reported,
  // but equal ends of 3 and 3 are not. A warning about tick values quotes at most ten: the case
  // with eleven expects "1" to "10" followed by "...".
  const CheckCase cases[] = {
      // clang-format off
      {"columns, dynamics, numbers and texts that exist", "", "layout overlay", "ScatterPlot x=x Y=Y / name=\"S\" DataLabel=C tip=(X _t1_) rolename=(_t1_=N);SeriesPlot X=X Y=Y / name=\"L\" CurveLabel=\"a text\";ReferenceLine y=15 / name=\"R1\";ReferenceLine y=_ref_ / name=\"R2\";DiscreteLegend \"S\" \"r1\";DiscreteLegend \"_placeholder_\" / border=false;", {}, {}},
      {"a role naming nothing", "", "layout overlay", "ScatterPlot X=X Y=Nope / name=\"S\";ScatterPlot X=X Y=Y / name=\"T\";", {"WARNING: Renderer, ScatterPlot S: Y= names Nope" + kNotAColumn + "the plot is not drawn."}, {"S"}},
      {"a name literal naming nothing", "", "layout overlay", "ScatterPlot X=X Y='no such'n / name=\"S\";", {"WARNING: Renderer, ScatterPlot S: Y= names no such" + kNotAColumn + "the plot is not drawn."}, {"S"}},
      {"names in lists", "", "layout overlay", "NeedlePlot X=X Y=Y / tip=(X _t1_) rolename=(_t1_=Lost);", {"WARNING: Renderer, NeedlePlot1: RoleName= names Lost" + kNotAColumn + "the plot is not drawn."}, {"NeedlePlot "}},
      {"the variable of a histogram", "", "layout overlay", "Histogram Nope / name=\"H\";", {"WARNING: Renderer, Histogram H: its variable names Nope" + kNotAColumn + "the plot is not drawn."}, {"H"}},
      {"an attribute variable that exists", "DiscreteAttrVar attrvar=AV var=c attrmap=\"M\";DiscreteAttrMap name=\"M\";Value \"a\";EndDiscreteAttrMap;", "layout overlay", "ScatterPlot X=X Y=Y / group=AV name=\"S\";", {}, {}},
      // A map none of whose values is a formatted value of its column is named by its statement;
      // its texts are compared and shown as the data hold them, escapes turned back.
      {"an attribute map that matches no value", "DiscreteAttrVar attrvar=AV var=c attrmap=\"M\";DiscreteAttrMap name=\"M\";Value \"z\";Value \"(*ESC*){unicode '0025'x}y\";EndDiscreteAttrMap;", "layout overlay", "ScatterPlot X=X Y=Y / group=AV name=\"S\";", {"WARNING: Renderer, DiscreteAttrMap M: none of its values \"z\" \"%y\" is a formatted value of C (such as \"a\"); it gives C no attributes."}, {}},
      {"an attribute map whose escaped text is a value", "DiscreteAttrVar attrvar=AV var=c attrmap=\"M\";DiscreteAttrMap name=\"M\";Value \"z\";Value \"(*ESC*){unicode '0062'x}\";EndDiscreteAttrMap;", "layout overlay", "ScatterPlot X=X Y=Y / group=AV name=\"S\";", {}, {}},
      // A map named and bound as a procedure names and binds the map of its identifier K9
      // ("__ATTRMAP__K9", "K9_C") is named by that identifier, as the attribute variable
      // gives it.
      {"an attribute map of an identifier that matches no value", "DiscreteAttrVar attrvar=k9_C var=C attrmap=\"__ATTRMAP__K9\";DiscreteAttrMap name=\"__ATTRMAP__K9\";Value \"z\";EndDiscreteAttrMap;", "layout overlay", "ScatterPlot X=X Y=Y / group=k9_C name=\"S\";", {"WARNING: Renderer, attribute map k9: none of its values \"z\" is a formatted value of C (such as \"a\"); it gives C no attributes."}, {}},
      {"an attribute map that another identifier's variable binds", "DiscreteAttrVar attrvar=K9_C var=C attrmap=\"__ATTRMAP__K8\";DiscreteAttrMap name=\"__ATTRMAP__K8\";Value \"z\";EndDiscreteAttrMap;", "layout overlay", "ScatterPlot X=X Y=Y / group=K9_C name=\"S\";", {"WARNING: Renderer, DiscreteAttrMap __ATTRMAP__K8: none of its values \"z\" is a formatted value of C (such as \"a\"); it gives C no attributes."}, {}},
      {"an attribute variable of a column that is missing",
       "DiscreteAttrVar attrvar=AV var=Gone attrmap=\"M\";DiscreteAttrMap name=\"M\";Value "
       "\"a\";EndDiscreteAttrMap;",
       "layout overlay",
       "ScatterPlot X=X Y=Y / group=AV name=\"S\";",
       {"WARNING: Renderer, DiscreteAttrVar AV: var= names Gone" + kNotAColumn +
            "the attribute variable is not defined.",
        "WARNING: Renderer, ScatterPlot S: Group= names AV" + kNotAColumn + "the plot is not drawn."},
       {"S"}},
      {"an attribute variable of a map of the other kind",
       "RangeAttrVar attrvar=RV var=N attrmap=\"M\";DiscreteAttrMap name=\"M\";Value "
       "\"a\";EndDiscreteAttrMap;",
       "layout overlay",
       "ScatterPlot X=X Y=Y / colorresponse=RV name=\"S\";",
       {"WARNING: Renderer, RangeAttrVar RV: no attribute map of its kind is named M; the attribute variable is not defined.",
        "WARNING: Renderer, ScatterPlot S: ColorResponse= names RV" + kNotAColumn + "the plot is not drawn."},
       {"S"}},
      {"a legend naming no plot", "", "layout overlay", "ScatterPlot X=X Y=Y / name=\"S\";DiscreteLegend \"S\" \"Fit\" / title=\"T\";", {"WARNING: Renderer, DiscreteLegend1: no plot or legend item is named Fit; its legend entry is not drawn."}, {}},
      {"a fit of a character variable", "", "layout overlay", "RegressionPlot X=C Y=Y / name=\"R\";", {"WARNING: Renderer, RegressionPlot R: the fit's X= names the character variable C; the plot is not drawn."}, {"R"}},
      {"numeric roles naming a character variable",
       "",
       "layout overlay",
       "BubblePlot X=X Y=Y Size=C / name=\"B\";SeriesPlot X=X Y=Y / LineThicknessResponse=C name=\"S\";"
       "Histogram X / weight=C freq=N name=\"H\";",
       {"WARNING: Renderer, BubblePlot B: Size= names the character variable C where a number is needed; the plot is drawn without it.",
        "WARNING: Renderer, SeriesPlot S: LineThicknessResponse= names the character variable C where a number is needed; the plot is drawn without it.",
        "WARNING: Renderer, Histogram H: Weight= names the character variable C where a number is needed; the plot is drawn without it."},
       {}},
      {"a sorted group of a column that is missing", "", "layout overlay", "LoessPlot X=X Y=Y / group=eval(sort(Gone, RETAIN=ALL)) name=\"L\";LoessPlot X=X Y=Y / group=eval(sort(C, RETAIN=ALL)) name=\"K\";", {"WARNING: Renderer, LoessPlot L: Group= names Gone" + kNotAColumn + "the plot is not drawn."}, {"L"}},
      {"a time axis of a character variable", "", "layout overlay / xaxisopts=(type=time)", "ScatterPlot X=C Y=Y / name=\"S\";", {"NOTE: Renderer, X axis: a time axis cannot show the character variable C of ScatterPlot S; a discrete axis is drawn instead."}, {}},
      {"a view range that ends before it starts", "", "layout overlay / xaxisopts=(type=linear linearopts=(viewmin=10 viewmax=1)) yaxisopts=(linearopts=(viewmin=1 viewmax=16)) y2axisopts=(logopts=(viewmin=3 viewmax=3))", "ScatterPlot X=X Y=Y / name=\"S\";", {"NOTE: Renderer, X axis: the view range's minimum 10 is above its maximum 1; the range is ignored."}, {}},
      {"a reversed view range of a panel's axis, the missing value leaving one end open", "", "layout datapanel classvars=(C) / rowAxisOpts=(linearOpts=(viewmin=2.5 viewmax=-1)) columnAxisOpts=(linearOpts=(viewmin=. viewmax=-1))", "layout prototype;ScatterPlot X=X Y=Y / name=\"S\";endlayout;", {"NOTE: Renderer, Y axis: the view range's minimum 2.5 is above its maximum -1; the range is ignored."}, {}},
      {"a log axis of a value that is not positive", "", "layout overlay / yaxisopts=(type=log) xaxisopts=(type=log)", "ScatterPlot X=X Y=N / name=\"S\";", {"NOTE: Renderer, Y axis: a log axis cannot show the value 0 of N in ScatterPlot S; a linear axis is drawn instead."}, {}},
      {"the response of a horizontal chart on a secondary log axis", "", "layout overlay / x2axisopts=(type=log) yaxisopts=(type=log)", "BarChartParm X=Y Y=N / orient=horizontal xaxis=x2 name=\"B\";", {"NOTE: Renderer, X2 axis: a log axis cannot show the value 0 of N in BarChartParm B; a linear axis is drawn instead."}, {}},
      {"tick values of texts that name a value of the axis's texts", "", "layout overlay / xaxisopts=(type=discrete discreteopts=(tickvaluelist=(\"z\" \"b\")))", "ScatterPlot X=C Y=Y / name=\"S\";", {}, {}},
      {"tick values of numbers on an axis of texts", "", "layout overlay / xaxisopts=(type=discrete discreteopts=(tickvaluelist=(\"1\" \"2\" \"3\")))", "ScatterPlot X=C Y=Y / name=\"S\";", {"WARNING: Renderer, X axis: the tick values \"1\" \"2\" \"3\" name none of the values of the character variable C that the axis shows; no category is shown."}, {}},
      {"many tick values that name no value, on an undecided axis of texts", "", "layout overlay / x2axisopts=(discreteopts=(tickvaluelist=(\"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\" \"8\" \"9\" \"10\" \"11\")) linearopts=(tickvaluelist=(1 2 3)))", "ScatterPlot X=C Y=Y / xaxis=x2 name=\"S\";", {"WARNING: Renderer, X2 axis: the tick values \"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\" \"8\" \"9\" \"10\" ... name none of the values of the character variable C that the axis shows; no category is shown."}, {}},
      // Each value is read as a number, blanks around it allowed: "1.0" is the value 1. The
      // values named are those that are none of X's (1 to 4).
      {"tick values that are not values of a discrete axis of numbers", "", "layout overlay / xaxisopts=(type=discrete discreteopts=(tickvaluelist=(\"1.0\" \" 2\" \"9\" \"x\" \"4\" \"5\")))", "ScatterPlot X=X Y=Y / name=\"S\";", {"WARNING: Renderer, X axis: the tick values \"9\" \"x\" \"5\" match no value of the numeric variable X on the discrete axis; they are not shown."}, {}},
      // 16 is no value of X but one of Y, which the second plot draws on the same axis.
      {"tick values of a discrete axis that two columns of numbers share", "", "layout overlay / xaxisopts=(type=discrete discreteopts=(tickvaluelist=(\"16\" \"1\")))", "ScatterPlot X=X Y=Y / name=\"S\";ScatterPlot X=Y Y=X / name=\"T\";", {}, {}},
      {"tick values of texts on an axis of numbers", "", "layout overlay / yaxisopts=(type=auto discreteopts=(tickvaluelist=(\"young\" \"old\")) linearopts=(viewmin=0))", "ScatterPlot X=X Y=Y / name=\"S\";", {"WARNING: Renderer, Y axis: the tick values \"young\" \"old\" are given for a discrete axis, but the axis of the numeric variable Y is linear; they are not shown."}, {}},
      {"tick values of numbers for a linear axis of texts", "", "layout overlay / xaxisopts=(linearopts=(tickvaluelist=(1 2)))", "ScatterPlot X=C Y=Y / name=\"S\";", {"WARNING: Renderer, X axis: the tick values 1 2 are given for a linear axis, but the axis of the character variable C is discrete; they are not shown."}, {}},
      {"tick values of both kinds, and the category list given at render time", "", "layout overlay / xaxisopts=(discreteopts=(tickvaluelist=(\"1\")) linearopts=(tickvaluelist=(1))) x2axisopts=(type=discrete discreteopts=(tickvaluelist=_ref_)) yaxisopts=(type=log logopts=(tickvaluelist=(2 4)))", "ScatterPlot X=X Y=Y / name=\"S\";ScatterPlot X=C Y=Y / xaxis=x2 name=\"T\";", {}, {}},
      {"a panel layout of a class variable that is missing",
       "",
       "layout datapanel classvars=(C Gone)",
       "layout prototype;ScatterPlot X=X Y=Y / name=\"S\";endlayout;",
       {"WARNING: Renderer, layout datapanel: classvars= names Gone" + kNotAColumn +
        "the layout is not drawn."},
       {"layout datapanel", "layout prototype", "S"}},
      // clang-format on
  };
  // Shared by all cases and const, so no case can change what a later one is checked against.
  const emu::render::Table table = small_table();
  for (const CheckCase& c : cases) {
    // Adds the description of the case to any failure reported in this pass of the loop, which
    // otherwise would show only the compared values.
    SCOPED_TRACE(c.what);
    // The frame closes one layout, the graph and the template. A case whose inside opens a further
    // layout, such as a prototype, has to close that one itself.
    const std::string text = std::string("define statgraph g;dynamic _ref_;begingraph;") + c.before +
                             c.layout + ";" + c.inside + "endlayout;endgraph;end;";
    const emu::CompileResult compiled = emu::compile(text);
    // Ends the whole test, not just this case, when a template does not compile: without a
    // template there is nothing to check. The text is printed because it is put together from
    // parts.
    ASSERT_TRUE(compiled.ok()) << text;
    // Removes whatever is at the host before the check runs, so the comparison below sees only
    // what check_references reports.
    host().messages().clear();
    const emu::render::DrawPlan plan = emu::render::check_references(*compiled.tmpl, table);
    std::vector<std::string> messages;
    for (const emu::MessageRecord& record : host().messages()) messages.push_back(record.text);
    // The texts have been copied by now, so the records can go; nothing of this case is carried
    // into the next.
    host().messages().clear();
    EXPECT_EQ(messages, c.messages);
    // The plan is asked about the statements of the same compiled template it was made from,
    // starting at the children of the graph.
    EXPECT_EQ(undrawn_names(compiled.tmpl->graph.children, plan), c.undrawn);
  }
}

// A view range given by dynamics is judged by the values the publication or render gives them.
TEST_F(ReferenceChecks, AViewRangeOfDynamicsIsJudgedByTheirValues) {
  const emu::CompileResult compiled = emu::compile(
      "define statgraph g;dynamic _lo_ _hi_;begingraph;layout overlay / "
      "x2axisopts=(timeopts=(viewmin=_lo_ viewmax=_hi_));ScatterPlot X=X Y=Y / xaxis=x2;"
      "endlayout;endgraph;end;");
  // The template is compiled once and used by all the cases below, since the dynamics are handed
  // to check_references and are not part of the template.
  ASSERT_TRUE(compiled.ok());
  struct Case {
    emu::render::DynamicValues dynamics;
    std::vector<std::string> messages;
  };
  // A range is judged only when both ends are numbers: 5 and 3 are reported, 1 and 3 are in order,
  // and 5 with the text "3" or with no value for _hi_ says nothing. Only the first case expects a
  // finding. As a finding is told once per template and place, a further case that expects the
  // same one would need a template of its own.
  const Case cases[] = {
      {{{"_lo_", 5.0}, {"_hi_", 3.0}},
       {"NOTE: Renderer, X2 axis: the view range's minimum 5 is above its maximum 3; the range is ignored."}},
      {{{"_LO_", 1.0}, {"_hi_", 3.0}}, {}},
      {{{"_lo_", 5.0}, {"_hi_", std::string("3")}}, {}},  // a text is no end of a range
      {{{"_lo_", 5.0}}, {}},
  };
  const emu::render::Table table = small_table();
  for (const Case& c : cases) {
    // Without this the message of the first case would still be there when the second, which
    // expects none, is compared.
    host().messages().clear();
    (void)emu::render::check_references(*compiled.tmpl, table, c.dynamics);
    std::vector<std::string> messages;
    for (const emu::MessageRecord& record : host().messages()) messages.push_back(record.text);
    EXPECT_EQ(messages, c.messages);
  }
  // The note expected above is removed before the step is ended and checked for being clean.
  host().messages().clear();
  end_step_clean();
}

// A layout that names a class variable again forms its cells by it once: the variable is kept
// where it is first named (in any case), and the repeat is reported once with the layout and the
// options that name it.
TEST(PanelCellVariables, AClassVariableNamedAgainIsKeptOnce) {
  // Holds the part of the layout statement after the word "layout", the variables that should
  // remain in order, and the one repeat that should be reported.
  struct Case {
    const char* layout;
    std::vector<std::string> names;
    std::string repeated;  // "layout|options|variable", empty when none is
  };
  // In "p P q p" both P and the last p repeat the first p, yet one entry is expected, spelled as
  // the variable was first written. For a lattice the entry names both options, as the repeat
  // arises only from the two together, and the name literal 'P'n counts as the same variable as p.
  const Case cases[] = {
      {"datapanel classvars=(p q)", {"p", "q"}, ""},
      {"datapanel classvars=(p P q p)", {"p", "q"}, "layout datapanel|classvars=|p"},
      {"datalattice rowvar=p columnvar=p", {"p"}, "layout datalattice|rowvar= and columnvar=|p"},
      {"datalattice rowvar=p columnvar='P'n", {"p"}, "layout datalattice|rowvar= and columnvar=|p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const emu::CompileResult compiled =
        emu::compile(std::string("define statgraph g;begingraph;layout ") + c.layout +
                     ";layout prototype;ScatterPlot X=X Y=Y;endlayout;endlayout;"
                     "endgraph;end;");
    ASSERT_TRUE(compiled.ok());
    // Works from the template alone: neither a table nor a data set is involved, so this test runs
    // without the render fixture.
    const emu::render::PanelCellVariables variables = emu::render::panel_cell_variables(*compiled.tmpl);
    EXPECT_EQ(variables.names, c.names);
    // Entries are joined with a semicolon, so a second entry for the same variable would lengthen
    // the text and fail the comparison instead of going unnoticed.
    std::string repeated;
    for (const auto& repeat : variables.repeated)
      repeated += (repeated.empty() ? "" : ";") + repeat.layout + "|" + repeat.options + "|" + repeat.name;
    EXPECT_EQ(repeated, c.repeated);
  }
}

// A panel cell is named by the variables the template draws its cells by, also when the host
// reads the cells grouped by other columns (an index the module ordered the cells by), as
// long as the cell holds one value of each; else by what the rows are grouped by.
TEST_F(ReferenceChecks, APanelCellIsNamedByTheVariablesTheTemplateDrawsItsCellsBy) {
  // The rows form three groups by g and i: A with 1, A with 2, and B with 1. Within each group p
  // has a single value, while q goes from x to y in the second group, which is what separates the
  // cases below.
  DataSetHandle* data = open_rows({character("g", 1), character("p", 1), character("q", 1), numeric("i")},
                                  {{"A", "v", "x", "1"},
                                   {"A", "v", "x", "1"},
                                   {"A", "u", "x", "2"},
                                   {"A", "u", "y", "2"},
                                   {"B", "w", "x", "1"}});
  std::string error;
  // Makes g the BY variable. The keys set next start with g too, and what they hold beyond it,
  // here i, tells the panel cells apart within a BY group.
  ASSERT_TRUE(emu::set_by_list(data, {{"g", false}}, false, &error)) << error;
  // Positions in the data set counted from 1: 1 is g and 4 is i. The columns p and q are
  // deliberately not among the keys.
  const int32_t keys[] = {1, 4};
  ASSERT_TRUE(host::view_set_by_vars(data, keys).ok());
  const emu::CompileResult lattice = emu::compile(
      "define statgraph g;begingraph;layout datalattice rowvar=p columnvar='q'n;layout prototype;"
      "ScatterPlot X=X Y=Y;endlayout;endlayout;endgraph;end;");
  ASSERT_TRUE(lattice.ok());
  // The name literal 'q'n has to come out as plain q, and the row variable comes before the column
  // variable.
  EXPECT_EQ(emu::render::panel_cell_variables(*lattice.tmpl).names, (std::vector<std::string>{"p", "q"}));
  EXPECT_TRUE(emu::render::panel_cell_variables(*lattice.tmpl).repeated.empty());
  // The panel variables are given directly in each case instead of being taken from the lattice
  // template above, so that lists with a missing or differently written name can be tried.
  struct Case {
    std::vector<std::string> panel_variables;
    std::vector<std::string> places;  // of the three groups
  };
  // With no panel variables the cell is named by i, the key after g. With P and q the first group
  // reads "p=v, q=x": the names are spelled as in the data set, not as in the request. One
  // unusable name is enough to fall back for the whole cell, so p with "nosuch" gives i for all
  // three groups, although p alone would do.
  const Case cases[] = {
      {{}, {"BY group g=A; panel cell i=1", "BY group g=A; panel cell i=2", "BY group g=B; panel cell i=1"}},
      {{"p"},
       {"BY group g=A; panel cell p=v", "BY group g=A; panel cell p=u", "BY group g=B; panel cell p=w"}},
      // q changes within the second group: that cell is named as the rows are grouped.
      {{"P", "q"},
       {"BY group g=A; panel cell p=v, q=x", "BY group g=A; panel cell i=2",
        "BY group g=B; panel cell p=w, q=x"}},
      {{"p", "nosuch"},
       {"BY group g=A; panel cell i=1", "BY group g=A; panel cell i=2", "BY group g=B; panel cell i=1"}},
  };
  // The checks look up names in this table, which has an X but no f. The opened data set supplies
  // only the place, so its columns need not match the template.
  const emu::render::Table table = small_table();
  for (const Case& c : cases) {
    // The finding whose place is read: a name the table lacks. A finding is told once per
    // template and place, and cases name the same places: each draws a template of its own.
    const emu::CompileResult compiled = emu::compile(
        "define statgraph g;begingraph;layout overlay;Histogram X / freq=f "
        "name=\"H\";endlayout;endgraph;end;");
    ASSERT_TRUE(compiled.ok());
    // Kept at the host, not in the template, so it is set anew for each case and before the first
    // group is read.
    emu::set_panel_cell_variables(host(), c.panel_variables);
    std::vector<std::string> places;
    for (int group = 0; group < 3; ++group) {
      // Moves the host to the next group, whose values the warning then names. There has to be a
      // group for each of the three passes.
      ASSERT_TRUE(host::view_next_group(data));
      host().messages().clear();
      (void)emu::render::check_references(*compiled.tmpl, table);
      // Exactly one message may be there, because the place is read from the first one; a second
      // finding would otherwise be missed.
      ASSERT_EQ(host().messages().size(), 1u);
      const std::string& text = host().messages().front().text;
      // Takes what stands between the first parentheses of the message, for example "BY group g=A;
      // panel cell p=v". If the message had none, both positions would be npos and the substring
      // would be the entire text, so the comparison would fail and show the message.
      const size_t open = text.find('('), close = text.find(')');
      places.push_back(text.substr(open + 1, close - open - 1));
    }
    EXPECT_EQ(places, c.places);
    // Goes back to the start, as the three passes have used up the groups and the next case reads
    // them again.
    ASSERT_TRUE(host::view_rewind(data, host::RewindMode::FirstObservation).ok());
  }
  host().messages().clear();
  // The handle from open_rows is closed by the test itself, and before the step ends.
  emu::close_data_set(host(), data);
  end_step_clean();
}

// A plot that is not drawn gets no computed values; the warning names the BY group and the
// panel cell the host reads.
TEST_F(ReferenceChecks, APlotThatIsNotDrawnComputesNothingAndTheWarningNamesItsPlace) {
  DataSetHandle* data = open_rows({character("g", 1), character("p", 1), numeric("x")},
                                  {{"A", "u", "1"}, {"A", "v", "2"}, {"B", "u", "3"}});
  std::string error;
  ASSERT_TRUE(emu::set_by_list(data, {{"g", false}}, false, &error)) << error;
  // The keys are g and p, so p names the panel cell. Each of the three rows is a group of its own,
  // and only the first, A with u, is read.
  const int32_t keys[] = {1, 2};
  ASSERT_TRUE(host::view_set_by_vars(data, keys).ok());
  ASSERT_TRUE(host::view_next_group(data));
  const emu::CompileResult compiled = emu::compile(
      "define statgraph g;begingraph;layout overlay;Histogram x / freq=f name=\"H\";Histogram x / name=\"K\";"
      "endlayout;endgraph;end;");
  ASSERT_TRUE(compiled.ok());
  // Not const here: add_computed_columns writes its results into this table as further columns.
  emu::render::Table table = small_table();
  {
    // The expectation lives until the end of this block, and the block includes the comparison
    // with the messages at the host.
    vutest::ExpectRenderWarnings expected({"Histogram H (BY group g=A; panel cell p=u): Freq= names f"});
    const emu::render::DrawPlan plan = emu::render::check_references(*compiled.tmpl, table);
    // Takes the plan from the check, which is why the check has to run first: the plan is what
    // tells it to pass over H.
    emu::render::add_computed_columns(*compiled.tmpl, {}, table, plan);
    vutest::check_render_warnings(host().messages());
  }
  host().messages().clear();
  EXPECT_FALSE(table.find("BIN_H__X").has_value());
  // K is the counterpart to H: it bins the same column without the missing freq. That its column
  // exists shows that BIN_H__X is absent because of the plan and not because binning X failed. The
  // template writes x, while the computed name carries the table's X.
  EXPECT_TRUE(table.find("BIN_K__X").has_value());
  emu::close_data_set(host(), data);
  end_step_clean();
}

}  // namespace
}  // namespace rendertest
