// Automatic group attribute maps: one map per group variable over all its values, unique
// names that pass by the discrete maps' names, name literals and sort expressions.
#include "template/components/attribute_maps.h"
#include "tests/template/components/attribute_maps/maps_fixture.h"

namespace vutest {
namespace {

// Each test fills the run record by hand with what the writer reads: group() stores a variable's
// values in group_values and its attribute variable in group_attr_vars, then write() runs the
// writer over the record and returns the text of that one call.
class GroupMapTest : public AttributeMapTest {
 protected:
  void SetUp() override {
    open_input("in", "G,H,N\na,b,1\n");
    // Created once per test, before the writer runs, and not renewed between two calls of write():
    // a second call in the same test therefore goes on to __ATTRMAP__1 instead of reusing
    // __ATTRMAP__.
    ASSERT_TRUE(host::Map::create(state_.name_use_counter).ok());
  }
  // Group variable `name` with its values, bound to attribute variable `attr_var`.
  void group(const std::string& name, const std::vector<std::string>& values, const std::string& attr_var) {
    // Created on first use, so a test that never calls group() runs the writer with a null map.
    if (!state_.group_values) {
      ASSERT_TRUE(host::Map::create(state_.group_values).ok());
    }
    // The map entry below is built from the raw pointer of this list, so the list is stored in the
    // record first and stays there.
    state_.group_value_lists.push_back(text_list(values));
    ASSERT_TRUE(state_.group_values
                    .add(host::Value::atom(host::make_atom(name)),
                         host::Value::object(state_.group_value_lists.back().get()))
                    .ok());
    // An empty attr_var leaves the variable with values but no reference, the state of a group
    // variable that no plot binds directly.
    if (!attr_var.empty()) refer(state_.group_attr_vars, name, attr_var);
  }
  std::string write() {
    EXPECT_TRUE(attrmap_write_group_maps(state_, section_, 0, kNameLiterals).ok());
    const std::string text = take();
    EXPECT_EQ(compile_error(text), "") << text;
    return text;
  }
};

// Both group_values and group_attr_vars are still null here; the writer must succeed and leave the
// section empty.
TEST_F(GroupMapTest, NoGroupValuesNoText) { EXPECT_EQ(write(), ""); }

TEST_F(GroupMapTest, OneMapPerGroupVariableWithUniqueNames) {
  group("G", {"b   ", "  a", "c\"d"}, "__ATTRVAR1__");
  // N is numeric in the input, so its blank value becomes "." in the map, where a character
  // variable keeps " ". Padding is cut on both sides: "     2" gives "2", as "  a" gives "a" for
  // G.
  group("N", {"     2", " ", "    10"}, "__ATTRVAR2__");
  EXPECT_EQ(write(),
            "DiscreteAttrVar attrvar=__ATTRVAR1__ var=G attrmap=\"__ATTRMAP__\";"
            "DiscreteAttrMap name=\"__ATTRMAP__\" / autocycleattrs=1;"
            "Value \"b\";Value \"a\";Value \"c(*ESC*){unicode '0022'x}d\";EndDiscreteAttrMap;"
            "DiscreteAttrVar attrvar=__ATTRVAR2__ var=N attrmap=\"__ATTRMAP__1\";"
            "DiscreteAttrMap name=\"__ATTRMAP__1\" / autocycleattrs=1;"
            "Value \"2\";Value \".\";Value \"10\";EndDiscreteAttrMap;");
}

TEST_F(GroupMapTest, BlankValues) {
  // Character: a blank; the formatted missing text when the scan found one, escaped.
  group("H", {" ", "x"}, "__ATTRVAR1__");
  EXPECT_EQ(
      write(),
      "DiscreteAttrVar attrvar=__ATTRVAR1__ var=H attrmap=\"__ATTRMAP__\";"
      "DiscreteAttrMap name=\"__ATTRMAP__\" / autocycleattrs=1;Value \" \";Value \"x\";EndDiscreteAttrMap;");
  // The same record is written a second time, now with a missing text. It replaces only the blank
  // value; its two trailing blanks are cut, and & and each quote become unicode escapes 0026 and
  // 0022, while "x" stays as it was.
  state_.missing_text = host::make_atom("n/a & \"none\"  ");
  EXPECT_EQ(write(),
            "DiscreteAttrVar attrvar=__ATTRVAR1__ var=H attrmap=\"__ATTRMAP__1\";"
            "DiscreteAttrMap name=\"__ATTRMAP__1\" / autocycleattrs=1;"
            "Value \"n/a (*ESC*){unicode '0026'x} (*ESC*){unicode '0022'x}none(*ESC*){unicode '0022'x}\";"
            "Value \"x\";EndDiscreteAttrMap;");
}

TEST_F(GroupMapTest, ASortExpressionOfAFitNamesTheSameMap) {
  group("G", {"a"}, "__ATTRVAR1__");
  // The key is an expression, not a variable with values of its own. It has to be traced back to
  // G, so both DiscreteAttrVar statements name __ATTRMAP__ and the map block follows once, after
  // the two.
  refer(state_.group_attr_vars, "eval(sort(G, RETAIN=ALL))", "__ATTRVAR2__");
  EXPECT_EQ(write(),
            "DiscreteAttrVar attrvar=__ATTRVAR1__ var=G attrmap=\"__ATTRMAP__\";"
            "DiscreteAttrVar attrvar=__ATTRVAR2__ var=eval(sort(G, RETAIN=ALL)) attrmap=\"__ATTRMAP__\";"
            "DiscreteAttrMap name=\"__ATTRMAP__\" / autocycleattrs=1;Value \"a\";EndDiscreteAttrMap;");
}

// A fit line without markers of an input not sorted by its group binds only the sorted
// variable: its attribute variable and map are written all the same.
TEST_F(GroupMapTest, ASortExpressionBoundAloneGetsItsMap) {
  // No reference for G itself, so the expression below is the only way to its values.
  group("G", {"a", "b"}, "");
  refer(state_.group_attr_vars, "eval(sort(G, RETAIN=ALL))", "__ATTRVAR1__");
  EXPECT_EQ(
      write(),
      "DiscreteAttrVar attrvar=__ATTRVAR1__ var=eval(sort(G, RETAIN=ALL)) attrmap=\"__ATTRMAP__\";"
      "DiscreteAttrMap name=\"__ATTRMAP__\" / autocycleattrs=1;Value \"a\";Value \"b\";EndDiscreteAttrMap;");
}

TEST_F(GroupMapTest, NameLiteralsForEveryVariable) {
  open_input("lit", "O'Brien,H\na,b\n");
  // Passing kNameLiterals to the writer only says which flag to look at; names turn into literals
  // once the flag is set in the record.
  state_.set_flag(kNameLiterals);
  group("O'Brien", {"a"}, "__ATTRVAR1__");
  // Inside the literal the quote is doubled, so the writer must match 'O''Brien'n with the group
  // variable stored as O'Brien.
  refer(state_.group_attr_vars, "eval(sort('O''Brien'n, RETAIN=ALL))", "__ATTRVAR2__");
  group("H", {"b"}, "__ATTRVAR3__");
  EXPECT_EQ(write(),
            "DiscreteAttrVar attrvar=__ATTRVAR1__ var='O''Brien'n attrmap=\"__ATTRMAP__\";"
            "DiscreteAttrVar attrvar=__ATTRVAR2__ var=eval(sort('O''Brien'n, RETAIN=ALL)) "
            "attrmap=\"__ATTRMAP__\";DiscreteAttrMap name=\"__ATTRMAP__\" / autocycleattrs=1;Value \"a\";"
            "EndDiscreteAttrMap;"
            // The variable after one with a sort expression is a name literal too.
            "DiscreteAttrVar attrvar=__ATTRVAR3__ var='H'n attrmap=\"__ATTRMAP__1\";"
            "DiscreteAttrMap name=\"__ATTRMAP__1\" / autocycleattrs=1;Value \"b\";EndDiscreteAttrMap;");
}

TEST_F(GroupMapTest, NamesOfDiscreteMapsArePassedBy) {
  // A DATTRMAP identifier 1 made the discrete map __ATTRMAP__1.
  open_input("in", "G,N\na,1\n");
  // The discrete map's name is built from its identifier, 1, and equals the name the group maps
  // would form with their first number.
  refer(state_.discrete_attr_vars, "G", "1_G");
  ASSERT_EQ(
      attrmap_write_discrete_maps(
          nullptr, open_data("dm", "ID,VALUE\n1,a\n", R"({"variables": {"ID": {"type": "character"}}})"),
          state_, section_, kNameLiterals)
          .code(),
      0);
  // Empties the section, so that the write() below returns the group maps alone; the names used so
  // far stay in state_.
  const std::string discrete = take();
  EXPECT_NE(discrete.find("name=\"__ATTRMAP__1\""), std::string::npos) << discrete;
  group("G", {"a"}, "__ATTRVAR1__");
  group("N", {"1"}, "__ATTRVAR2__");
  // G takes the bare name; for N the number 1 is already used by the discrete map, so it gets
  // __ATTRMAP__2.
  EXPECT_EQ(write(),
            "DiscreteAttrVar attrvar=__ATTRVAR1__ var=G attrmap=\"__ATTRMAP__\";"
            "DiscreteAttrMap name=\"__ATTRMAP__\" / autocycleattrs=1;Value \"a\";EndDiscreteAttrMap;"
            "DiscreteAttrVar attrvar=__ATTRVAR2__ var=N attrmap=\"__ATTRMAP__2\";"
            "DiscreteAttrMap name=\"__ATTRMAP__2\" / autocycleattrs=1;Value \"1\";EndDiscreteAttrMap;");
}

TEST_F(GroupMapTest, AVariableNoPlotBindsGetsNoMap) {
  // G has values but neither a direct reference nor a sort expression. It also uses up no name: H
  // still gets __ATTRMAP__ without a number.
  group("G", {"a"}, "");
  group("H", {"b"}, "__ATTRVAR1__");
  EXPECT_EQ(write(),
            "DiscreteAttrVar attrvar=__ATTRVAR1__ var=H attrmap=\"__ATTRMAP__\";"
            "DiscreteAttrMap name=\"__ATTRMAP__\" / autocycleattrs=1;Value \"b\";EndDiscreteAttrMap;");
}

TEST_F(GroupMapTest, EveryFailingHostCallLeavesACompilableSection) {
  walk_sections(
      [&] {
        // The setup opens the input and creates the counter itself instead of relying on SetUp, as
        // it belongs to each walked run. A blank and an & among the values take the walk through
        // those conversions too.
        open_input("in", "G,H\na,b\n");
        ASSERT_TRUE(host::Map::create(state_.name_use_counter).ok());
        group("G", {"a", " ", "b"}, "__ATTRVAR1__");
        group("H", {"x&y"}, "__ATTRVAR2__");
      },
      [&] { (void)attrmap_write_group_maps(state_, section_, 1, kNameLiterals); },
      [&](const std::string& text) { EXPECT_EQ(compile_error(text), "") << text; });
}

}  // namespace
}  // namespace vutest
