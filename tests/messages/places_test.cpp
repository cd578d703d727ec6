// Whole steps whose messages say where something is: the file a data set's name picks, the BY
// group and panel cell a renderer's finding is about, and a BY or class variable named twice.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/messages/message_steps.h"

namespace {

using namespace vumessages;

// Rows of two BY groups whose cell p=v has no value of x in either group.
constexpr char kTwoGroups[] = "g,p,x,y\nA,u,1,2\nA,u,2,3\nA,v,.,1\nB,u,4,1\nB,u,5,2\nB,v,.,4\n";

class PlaceTest : public MessageTextTest {};

// A data set's name picks the one entry of the library folder whose name matches it when case is
// ignored; two such files, whatever the spelling of the name, are an error naming both, and a
// folder of the name is told as a folder. Both procedures open their input alike.
TEST_F(PlaceTest, ANameMatchingTwoFilesOrAFolderIsAnError) {
  write_file("Twins.csv", "a\n1\n2\n");
  write_file("twins.csv", "a\n1\n2\n3\n");
  std::filesystem::create_directories(dir / "bad_folder.csv");
  const auto opened = [this](int column, const std::string& name, const std::string& reason) {
    return "ERROR: line 1, column " + std::to_string(column) + ": data set " + name +
           " in the library folder " + lib() + " cannot be opened: " + reason;
  };
  const auto twins = [](const std::string& spelt) {
    return "the folder has 2 entries named " + spelt + ".csv when case is ignored: Twins.csv, twins.csv";
  };
  const std::string folder = "the entry bad_folder.csv is a folder, not a file";
  const std::vector<Case> cases = {
      // clang-format off
      {"VUCHART, the lower-case spelling", "proc vuchart data=twins; scatter x=a y=a; run;", 112, {opened(19, "twins", twins("twins"))}},
      {"VUCHART, the spelling of one of the files", "proc vuchart data=Twins; scatter x=a y=a; run;", 112, {opened(19, "Twins", twins("Twins"))}},
      {"VUMATRIX, capitals with a library", "proc vumatrix data=work.TWINS; panelby a; scatter x=a y=a; run;", 112, {opened(20, "work.TWINS", twins("TWINS"))}},
      {"VUCHART, a folder", "proc vuchart data=bad_folder; scatter x=a y=a; run;", 112, {opened(19, "bad_folder", folder)}},
      {"VUMATRIX, a folder", "proc vumatrix data=BAD_FOLDER; panelby a; scatter x=a y=a; run;", 112, {opened(20, "BAD_FOLDER", folder)}},
      // clang-format on
  };
  expect_cases(cases);
}

// A BY variable named again is kept once, where it is first named, with one warning; a layout
// naming a class variable twice (VUMATRIX writes PANELBY's variables as it is given them) forms
// its cells by it once, with the renderer's warning. The groups and cells are named with the
// variable once.
TEST_F(PlaceTest, AVariableNamedTwiceIsNamedInAWarning) {
  write_file("two.csv", kTwoGroups);
  const std::string by_twice =
      "WARNING: The BY statement names the variable g more than once; the BY groups are formed by it once, where it is first named.";
  const auto class_twice = [](const std::string& layout, const std::string& options,
                              const std::string& place = "") {
    return "WARNING: Renderer, layout " + layout + place +
           ": the class variable p is named more than once (" + options +
           "); the cells are formed by it once.";
  };
  const std::vector<Case> cases = {
      // clang-format off
      {"VUCHART, BY g g", "proc vuchart data=a; by g g; scatter x=x y=y; run;", 0, {by_twice}},
      {"VUCHART, BY g DESCENDING G thrice", "proc vuchart data=a; by g descending G g; scatter x=x y=y; run;", 0, {by_twice}},
      {"VUMATRIX, BY g g", "proc vumatrix data=a; by g g; panelby c; scatter x=x y=y; run;", 0, {by_twice}},
      {"VUMATRIX, PANELBY p p", "proc vumatrix data=two; panelby p p; scatter x=x y=y; run;", 0, {class_twice("datapanel", "classvars=")}},
      {"VUMATRIX, a lattice of p by p", "proc vumatrix data=two; panelby p p / layout=lattice; scatter x=x y=y; run;", 0, {class_twice("datalattice", "rowvar= and columnvar=")}},
      // The cell that has no value of x is named with each variable once; the layout's warning
      // holds for the whole template: once a BY group, naming it.
      {"VUMATRIX, both repeated",
       "proc vumatrix data=two; by g g; panelby p p; vbox x; run;",
       0,
       {by_twice,
        class_twice("datapanel", "classvars=", " (BY group g=A)"),
        "WARNING: Renderer, BoxPlot VBOX (BY group g=A; panel cell p=v): it has no values: no row has a value of x.",
        class_twice("datapanel", "classvars=", " (BY group g=B)"),
        "WARNING: Renderer, BoxPlot VBOX (BY group g=B; panel cell p=v): it has no values: no row has a value of x."}},
      // clang-format on
  };
  expect_cases(cases);
}

// A renderer's finding names the BY group and the panel cell in every rendering of a step: the
// panel procedure reads each BY group's rows cell by cell for its computed values, then draws the
// cells with them, and each place tells what it finds once. The same finding in the cell of two
// BY groups is told for each; a page, which holds all its cells, names its BY group.
TEST_F(PlaceTest, ARendererFindingNamesTheByGroupAndTheCell) {
  write_file("two.csv", kTwoGroups);
  const auto no_x = [](const std::string& plot, const std::string& place, const std::string& what) {
    return "WARNING: Renderer, " + plot + " (" + place + "): " + what + ": no row has a value of x.";
  };
  const auto no_entry = [](const std::string& place) {
    return "WARNING: Renderer, DiscreteLegend1 (" + place +
           "): no plot or legend item is named nosuch; its legend entry is not drawn.";
  };
  const std::string no_curve = "it has no values: the data do not determine the curve.";
  const std::vector<Case> cases = {
      // clang-format off
      {"VUMATRIX, a box plot",
       "proc vumatrix data=two; by g; panelby p; vbox x; run;",
       0,
       {no_x("BoxPlot VBOX", "BY group g=A; panel cell p=v", "it has no values"),
        no_x("BoxPlot VBOX", "BY group g=B; panel cell p=v", "it has no values")}},
      {"VUMATRIX, a histogram",
       "proc vumatrix data=two; by g; panelby p; histogram x; run;",
       0,
       {no_x("Histogram1", "BY group g=A; panel cell p=v", "no histogram is drawn"),
        no_x("Histogram1", "BY group g=B; panel cell p=v", "no histogram is drawn")}},
      {"VUCHART, the same groups by BY alone",
       "proc vuchart data=two; by g p; vbox x; run;",
       0,
       {no_x("BoxPlot VBOX", "BY group g=A, p=v", "it has no values"),
        no_x("BoxPlot VBOX", "BY group g=B, p=v", "it has no values")}},
      {"VUMATRIX, a legend entry naming no plot, in every cell and on every page",
       "proc vumatrix data=two; by g; panelby p; scatter x=x y=y; reg x=x y=y / name='r'; "
       "keylegend 'r' 'nosuch'; run;",
       0,
       {no_entry("BY group g=A; panel cell p=u"), no_entry("BY group g=A; panel cell p=v"),
        "WARNING: Renderer, RegressionPlot r (BY group g=A; panel cell p=v): " + no_curve,
        no_entry("BY group g=B; panel cell p=u"), no_entry("BY group g=B; panel cell p=v"),
        "WARNING: Renderer, RegressionPlot r (BY group g=B; panel cell p=v): " + no_curve,
        no_entry("BY group g=A"), no_entry("BY group g=B")}},
      {"VUCHART, a legend entry naming no plot", "proc vuchart data=two; by g; scatter x=x y=y / name='s'; keylegend 's' 'nosuch'; run;", 0, {no_entry("BY group g=A"), no_entry("BY group g=B")}},
      // clang-format on
  };
  expect_cases(cases);
}

// What the renderer finds in the template itself (a format it does not know, one whose width it
// refuses, a format a list gives a variable) holds for every panel cell and page the template
// draws alike: it is told once for each BY group, naming the BY group, and never a cell.
TEST_F(PlaceTest, ATemplateFindingNamesTheByGroup) {
  write_file("two.csv", kTwoGroups);
  const auto unknown = [](const std::string& layout, const std::string& place) {
    return "WARNING: Renderer, layout " + layout + " (" + place +
           "): TickValueFormat=bogus. names no format the host knows; the default format is used.";
  };
  const auto wide = [](const std::string& place) {
    return "WARNING: Renderer, layout overlay (" + place +
           "): TickValueFormat=best40. is no format the host takes: its width 40 is outside 1 to 32; the default format is used.";
  };
  const auto tip = [](const std::string& place) {
    return "WARNING: Renderer, ScatterPlot (" + place +
           "): tipformat= gives the variable y the format bogus5., which the host does not know; the default format is used.";
  };
  const std::vector<Case> cases = {
      // clang-format off
      {"VUCHART, an axis format in BY groups", "proc vuchart data=two; by g; scatter x=x y=y; xaxis valuesformat=bogus.; run;", 0, {unknown("overlay", "BY group g=A"), unknown("overlay", "BY group g=B")}},
      {"VUCHART, a width refused in BY groups", "proc vuchart data=two; by g; scatter x=x y=y; yaxis valuesformat=best40.; run;", 0, {wide("BY group g=A"), wide("BY group g=B")}},
      {"VUCHART, a variable's format in BY groups", "proc vuchart data=two; by g; scatter x=x y=y / tip=(y) tipformat=(bogus5.); run;", 0, {tip("BY group g=A"), tip("BY group g=B")}},
      {"VUMATRIX, an axis format once a BY group, whose cells are read back one by one", "proc vumatrix data=two; by g; panelby p; histogram y; colaxis valuesformat=bogus.; run;", 0, {unknown("datapanel", "BY group g=A"), unknown("datapanel", "BY group g=B")}},
      {"VUMATRIX, an axis format on every page", "proc vumatrix data=two; by g; panelby p; scatter x=x y=y; colaxis valuesformat=bogus.; run;", 0, {unknown("datapanel", "BY group g=A"), unknown("datapanel", "BY group g=B")}},
      // clang-format on
  };
  expect_cases(cases);
}

}  // namespace
