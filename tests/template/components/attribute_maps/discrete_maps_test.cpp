// Discrete attribute maps: which maps are written, the Value statements and every
// attribute form, and the section compiling whatever host call fails.
#include "template/components/attribute_maps.h"
#include "tests/support/message_id.h"
#include "tests/template/components/attribute_maps/maps_fixture.h"

using vutest::id;

namespace vutest {
namespace {

using Texts = std::vector<std::string>;

class DiscreteMapTest : public AttributeMapTest {
 protected:
  void SetUp() override { open_input("in", "X,N,Y\nk,1,2\n"); }
  std::string write(DataSetHandle* map) { return write_maps(attrmap_write_discrete_maps, map); }
};

// The statements of map M used by variable X.
const std::string kHeadM =
    "DiscreteAttrVar attrvar=M_X var=X attrmap=\"__ATTRMAP__M\";DiscreteAttrMap name=\"__ATTRMAP__M\" /;";
const std::string kEnd = "EndDiscreteAttrMap;";

TEST_F(DiscreteMapTest, NoReferenceReadsAndWritesNothing) {
  DataSetHandle* map = open_data("m", "ID,VALUE\nM,a\n");
  const int64_t calls = session_.host().failable_calls();
  EXPECT_TRUE(attrmap_write_discrete_maps(nullptr, map, state_, section_, kNameLiterals).ok());
  EXPECT_EQ(session_.host().failable_calls(), calls);
  EXPECT_EQ(take(), "");
}

TEST_F(DiscreteMapTest, OnlyMapsThatAReferenceUsesEachRunOfRowsABlock) {
  refer(state_.discrete_attr_vars, "X", "A_X");
  refer(state_.discrete_attr_vars, "N", "B_N");
  const std::string a_head =
      "DiscreteAttrVar attrvar=A_X var=X attrmap=\"__ATTRMAP__A\";DiscreteAttrMap name=\"__ATTRMAP__A\" /;";
  EXPECT_EQ(
      write(open_data("m", "ID,VALUE\nA,x\nA,y\nZ,q\nZ,r\nB,k\nb,l\nA,z\n")),
      a_head + "Value \"x\" /;Value \"y\" /;" + kEnd +
          "DiscreteAttrVar attrvar=B_N var=N attrmap=\"__ATTRMAP__B\";DiscreteAttrMap name=\"__ATTRMAP__B\" "
          "/;Value \"k\" /;Value \"l\" /;" +
          kEnd + a_head + "Value \"z\" /;" + kEnd);
}

TEST_F(DiscreteMapTest, AMapOfTwoVariablesNamesBothBeforeItsHeader) {
  refer(state_.discrete_attr_vars, "X", "M_X");
  refer(state_.discrete_attr_vars, "Y", "M_Y");
  EXPECT_EQ(write(open_data("m", "ID,VALUE\nM,a\n")),
            "DiscreteAttrVar attrvar=M_X var=X attrmap=\"__ATTRMAP__M\";"
            "DiscreteAttrVar attrvar=M_Y var=Y attrmap=\"__ATTRMAP__M\";"
            "DiscreteAttrMap name=\"__ATTRMAP__M\" /;Value \"a\" /;" +
                kEnd);
}

TEST_F(DiscreteMapTest, IdentifiersMatchIgnoringCaseAndNameTheMapInUpperCase) {
  // The statement gave the identifier in lower case, as the data set holds it.
  refer(state_.discrete_attr_vars, "X", "map_X");
  EXPECT_EQ(write(open_data("m", "ID,VALUE\nmap,x\nMAP,y\n")),
            "DiscreteAttrVar attrvar=map_X var=X attrmap=\"__ATTRMAP__MAP\";DiscreteAttrMap "
            "name=\"__ATTRMAP__MAP\" /;Value \"x\" /;Value \"y\" /;" +
                kEnd);
}

// A row without a value is the entry of the missing value: a quoted blank for a map of a
// character variable, a quoted period for a numeric one (by the type of the variable the map's
// reference names last); _MISSING_ stands for the blank and the missing value at once.
TEST_F(DiscreteMapTest, OtherMissingBlankAndEscapedValues) {
  set_graphics_option("MISSING", "?");
  refer(state_.discrete_attr_vars, "X", "A_X");
  refer(state_.discrete_attr_vars, "N", "B_N");
  EXPECT_EQ(
      write(open_data("m", "ID,VALUE\nA,_other_\nA,_MISSING_\nA,\nA,\"a\"\"b&c%\"\nB,\n")),
      "DiscreteAttrVar attrvar=A_X var=X attrmap=\"__ATTRMAP__A\";DiscreteAttrMap name=\"__ATTRMAP__A\" /;"
      "Value Other /;Value \" \" \"?\" /;Value \" \" /;"
      "Value \"a(*ESC*){unicode '0022'x}b(*ESC*){unicode '0026'x}c(*ESC*){unicode '0025'x}\" /;" +
          kEnd +
          "DiscreteAttrVar attrvar=B_N var=N attrmap=\"__ATTRMAP__B\";DiscreteAttrMap name=\"__ATTRMAP__B\" "
          "/;Value \".\" /;" +
          kEnd);
  EXPECT_TRUE(messages().empty());
  // A missing-value character that would end the quoted text is escaped.
  set_graphics_option("MISSING", "\"");
  EXPECT_EQ(
      write(open_data("n", "ID,VALUE\nA,_missing_\n")),
      "DiscreteAttrVar attrvar=A_X var=X attrmap=\"__ATTRMAP__A\";DiscreteAttrMap name=\"__ATTRMAP__A\" /;"
      "Value \" \" \"(*ESC*){unicode '0022'x}\" /;" +
          kEnd);
  EXPECT_TRUE(messages().empty());
}

TEST_F(DiscreteMapTest, NumericValuesAreWrittenInTheirExactForm) {
  refer(state_.discrete_attr_vars, "N", "M_N");
  // The missing value of the third row is the missing value's entry.
  EXPECT_EQ(
      write(open_data("m", "ID,VALUE\nM,0.30000000000000004\nM,2\nM,\n")),
      "DiscreteAttrVar attrvar=M_N var=N attrmap=\"__ATTRMAP__M\";DiscreteAttrMap name=\"__ATTRMAP__M\" /;"
      "Value \"0.30000000000000004\" /;Value \"2\" /;Value \".\" /;" +
          kEnd);
  EXPECT_TRUE(messages().empty());
}

// A value that an earlier row of the same map lists is left out: the first row gives its
// attributes. Values are told apart as the map tells them: with ignoreCase=true two that differ
// in case only are one; numbers by the text written.
TEST_F(DiscreteMapTest, TheFirstRowOfAValueGivesItsAttributes) {
  refer(state_.discrete_attr_vars, "X", "A_X");
  refer(state_.discrete_attr_vars, "N", "B_N");
  struct RepeatCase {
    const char* what;
    const char* csv;
    const char* values;       // the Value statements of map A
    Texts messages;           // "SET-NUMBER"
    std::vector<Texts> args;  // of each message
  };
  const RepeatCase cases[] = {
      // clang-format off
      {"a value twice, another in between", "ID,VALUE,MARKERCOLOR\nA,a,red\nA,b,blue\nA,a,green\n", "Value \"a\" / markerattrs=( color=CXFF0000);Value \"b\" / markerattrs=( color=CX0000FF);", {id(msg::chart::dattrmap_value_repeated)}, {{"A", "a", "1", "3"}}},
      {"three times: each repeat names the first row", "ID,VALUE\nA,a\nA,a\nA,a\n", "Value \"a\" /;", {id(msg::chart::dattrmap_value_repeated), id(msg::chart::dattrmap_value_repeated)}, {{"A", "a", "1", "2"}, {"A", "a", "1", "3"}}},
      {"case tells values apart without NOCASE", "ID,VALUE,NOCASE\nA,a,false\nA,A,false\n", "Value \"a\" /;Value \"A\" /;", {}, {}},
      {"with NOCASE=TRUE it does not", "ID,VALUE,NOCASE\nA,a,true\nA,A,true\n", "Value \"a\" /;", {id(msg::chart::dattrmap_value_repeated)}, {{"A", "A", "1", "2"}}},
      {"_OTHER_ twice", "ID,VALUE\nA,_other_\nA,_OTHER_\n", "Value Other /;", {id(msg::chart::dattrmap_value_repeated)}, {{"A", "_OTHER_", "1", "2"}}},
      {"the missing value twice: named as the map writes it, a blank", "ID,VALUE\nA,\nA,a\nA,\n", "Value \" \" /;Value \"a\" /;", {id(msg::chart::dattrmap_value_repeated)}, {{"A", " ", "1", "3"}}},
      {"a repeat of another map is no repeat", "ID,VALUE\nA,a\nB,a\n", "Value \"a\" /;", {}, {}},
      // clang-format on
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.what);
    clear_messages();
    const std::string text = write(open_data(std::string("r") + std::to_string(&c - cases), c.csv));
    const std::string map_a =
        std::string("DiscreteAttrMap name=\"__ATTRMAP__A\" /") +
        (std::string(c.csv).find("true") != std::string::npos ? " ignoreCase=true" : "") + ";" + c.values +
        kEnd;
    EXPECT_NE(text.find(map_a), std::string::npos) << text;
    ASSERT_EQ(messages(), c.messages);
    for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(message_args(i), c.args[i]);
  }
  // Numbers: 1 and 1.0 are written alike, so they are one value; so are two missing ones,
  // named as the map writes them, a period.
  clear_messages();
  EXPECT_EQ(
      write(open_data("n", "ID,VALUE\nB,1\nB,1.0\nB,2\nB,\nB,.\n")),
      "DiscreteAttrVar attrvar=B_N var=N attrmap=\"__ATTRMAP__B\";DiscreteAttrMap name=\"__ATTRMAP__B\" "
      "/;Value \"1\" /;Value \"2\" /;Value \".\" /;" +
          kEnd);
  ASSERT_EQ(messages(),
            (Texts{id(msg::chart::dattrmap_value_repeated), id(msg::chart::dattrmap_value_repeated)}));
  EXPECT_EQ(message_args(0), (Texts{"B", "1", "1", "2"}));
  EXPECT_EQ(message_args(1), (Texts{"B", ".", "4", "5"}));
}

// A colour column that the data set reader read as numbers holds codes of eight digits: each
// whole number from 0 to 99999999 is the code of its digits with its leading zeros back.
TEST_F(DiscreteMapTest, NumbersOfAColourColumnAreCodesOfEightDigits) {
  refer(state_.discrete_attr_vars, "X", "M_X");
  // CMYK bytes to RGB: each of c, m, y becomes 1 - min(1, x (1 - k) + k).
  // 00000000: nothing, white. 00801234: c 0, m 128, y 18, k 52 (0.2039): red 1 - 0.2039 =
  // 0.7961 (203, CB); green 1 - (0.502 x 0.7961 + 0.2039) = 0.3965 (101, 65); blue 1 -
  // (0.0706 x 0.7961 + 0.2039) = 0.7399 (189, BD). 99999999: c = m = y = k = 0x99 (0.6):
  // 1 - (0.6 x 0.4 + 0.6) = 0.16 (41, 29).
  const std::string text = write(
      open_data("m", "ID,VALUE,MARKERCOLOR,FILLCOLOR\nM,a,00000000,99999999\nM,b,00801234,\nM,c,1.5,-1\n"));
  EXPECT_EQ(text, kHeadM +
                      "Value \"a\" / markerattrs=( color=CXFFFFFF) fillattrs=( color=CX292929);"
                      "Value \"b\" / markerattrs=( color=CXCB65BD);"
                      "Value \"c\" / markerattrs=( color=CX808080) fillattrs=( color=CX808080);" +
                      kEnd);
  // A number that was written as no such code is named as it reads.
  ASSERT_EQ(messages(),
            (Texts{id(msg::chart::data_color_not_recognized), id(msg::chart::data_color_not_recognized)}));
  EXPECT_EQ(message_args(0), (Texts{"1.5", "MARKERCOLOR", "DATTRMAP", "3"}));
  EXPECT_EQ(message_args(1), (Texts{"-1", "FILLCOLOR", "DATTRMAP", "3"}));
}

TEST_F(DiscreteMapTest, ShowAndNoCaseComeFromTheFirstRowOfAMap) {
  refer(state_.discrete_attr_vars, "X", "M_X");
  EXPECT_EQ(
      write(open_data("m", "ID,VALUE,SHOW,NOCASE\nM,a,attrmap,True\nM,b,data,false\n")),
      "DiscreteAttrVar attrvar=M_X var=X attrmap=\"__ATTRMAP__M\";DiscreteAttrMap name=\"__ATTRMAP__M\" / "
      "discreteLegendEntryPolicy=attrmap ignoreCase=true;Value \"a\" /;Value \"b\" /;" +
          kEnd);
  EXPECT_EQ(write(open_data("n", "ID,VALUE,SHOW,NOCASE\nM,a,data,no\nM,b,attrmap,true\n")),
            kHeadM + "Value \"a\" /;Value \"b\" /;" + kEnd);
}

TEST_F(DiscreteMapTest, NameLiteralsAndSortExpressions) {
  open_input("lit", "my var,N\nk,1\n");
  state_.set_flag(kNameLiterals);
  refer(state_.discrete_attr_vars, "MY VAR", "A_MY_VAR");
  refer(state_.discrete_attr_vars, "eval(sort('MY VAR'n, RETAIN=ALL))",
        "A_eval_sort__MY_VAR_n__RETAIN_ALL__");
  EXPECT_EQ(
      write(open_data("m", "ID,VALUE\nA,k\n")),
      "DiscreteAttrVar attrvar=A_MY_VAR var='MY VAR'n attrmap=\"__ATTRMAP__A\";"
      "DiscreteAttrVar attrvar=A_eval_sort__MY_VAR_n__RETAIN_ALL__ var=eval(sort('MY VAR'n, RETAIN=ALL)) "
      "attrmap=\"__ATTRMAP__A\";DiscreteAttrMap name=\"__ATTRMAP__A\" /;Value \"k\" /;" +
          kEnd);
}

struct AttributeCase {
  const char* columns;  // after ID,VALUE
  const char* row;      // after M,a
  const char* sidecar;
  const char* statement;
  Texts messages;
};

TEST_F(DiscreteMapTest, EveryAttributeForm) {
  refer(state_.discrete_attr_vars, "X", "M_X");
  const AttributeCase cases[] = {
      // clang-format off
      {"MARKERSTYLEELEMENT", "GraphData1", "", "Value \"a\" / markerattrs=GraphData1;", {}},
      {"MARKERSTYLEELEMENT,MARKERCOLOR", "GraphData1,red", "", "Value \"a\" / markerattrs=GraphData1( color=CXFF0000);", {}},
      // The second style column wins, also when it is blank.
      {"MARKERSTYLE,MARKERSTYLEELEMENT,MARKERSYMBOL", "GraphData1,,circle", R"({"variables": {"MARKERSTYLEELEMENT": {"type": "character"}}})", "Value \"a\" / markerattrs=( symbol=circle);", {}},
      {"MARKERSIZE,MARKERTRANSPARENCY", "7,0.25", "", "Value \"a\" / markerattrs=( size=7 transparency=0.25);", {}},
      {"MARKERTRANSPARENCY", "1.5", "", "Value \"a\" /;", {id(msg::chart::dattrmap_value_not_fraction)}},
      {"FILLTRANSPARENCY", "-0.1", "", "Value \"a\" /;", {id(msg::chart::dattrmap_value_not_fraction)}},
      {"FILLTRANSPARENCY", ".", R"({"variables": {"FILLTRANSPARENCY": {"type": "numeric"}}})", "Value \"a\" /;", {id(msg::chart::dattrmap_value_not_fraction)}},
      {"MARKERSIZE", "big", "", "Value \"a\" /;", {id(msg::chart::dattrmap_column_not_numeric)}},
      // Missing numbers are no sizes, thicknesses or patterns.
      {"MARKERSIZE,LINETHICKNESS,LINEPATTERN",
       ".,.,.",
       R"({"variables": {"MARKERSIZE": {"type": "numeric"}, "LINETHICKNESS": {"type": "numeric"},
           "LINEPATTERN": {"type": "numeric"}}})",
       "Value \"a\" /;",
       {}},
      {"LINEPATTERN", "2.9", "", "Value \"a\" / lineattrs=( pattern=2);", {}},
      {"LINEPATTERN", "-2.9", "", "Value \"a\" / lineattrs=( pattern=-2);", {}},
      {"LINEPATTERN", "dash", "", "Value \"a\" / lineattrs=( pattern=dash);", {}},
      {"LINESTYLEELEMENT,LINECOLOR,LINETHICKNESS", "GraphFit,blue,2", "", "Value \"a\" / lineattrs=GraphFit( color=CX0000FF thickness=2);", {}},
      {"FILLSTYLE,FILLCOLOR,FILLTRANSPARENCY", "GraphData2,green,0.5", "", "Value \"a\" / fillattrs=GraphData2( color=CX00FF00 transparency=0.5);", {}},
      {"TEXTSTYLEELEMENT,TEXTCOLOR", "GraphValueText,green", "", "Value \"a\" / textattrs=GraphValueText( color=CX00FF00);", {}},
      {"TEXTFAMILY,TEXTSTYLE,TEXTWEIGHT", "\"Ar\"\"ial & Co\",italic,bold", "", "Value \"a\" / textattrs=( family=\"Ar(*ESC*){unicode '0022'x}ial (*ESC*){unicode '0026'x} Co\" style=italic weight=bold);", {}},
      // An unknown colour of the data set is named with its column and row, and drawn gray.
      {"MARKERCOLOR", "notacolour", "", "Value \"a\" / markerattrs=( color=CX808080);", {id(msg::chart::data_color_not_recognized)}},
      // Values written bare must be single words.
      {"MARKERSYMBOL", "circle filled", "", "Value \"a\" /;", {id(msg::chart::attribute_map_value_not_word)}},
      {"MARKERSTYLEELEMENT,MARKERCOLOR", "Graph;Data,red", "", "Value \"a\" / markerattrs=( color=CXFF0000);", {id(msg::chart::attribute_map_value_not_word)}},
      {"LINEPATTERN", "dash)", "", "Value \"a\" /;", {id(msg::chart::attribute_map_value_not_word)}},
      {"TEXTSTYLE,TEXTWEIGHT", "italic/x,bold;", "", "Value \"a\" /;", {id(msg::chart::attribute_map_value_not_word), id(msg::chart::attribute_map_value_not_word)}},
      {"FILLSTYLEELEMENT", "2GraphData", "", "Value \"a\" /;", {id(msg::chart::attribute_map_value_not_word)}},
      // The groups in their order, whatever the column order.
      {"TEXTCOLOR,FILLCOLOR,LINECOLOR,MARKERCOLOR", "red,red,red,red", "", "Value \"a\" / markerattrs=( color=CXFF0000) lineattrs=( color=CXFF0000) fillattrs=( color=CXFF0000) textattrs=( color=CXFF0000);", {}},
      // clang-format on
  };
  int n = 0;
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.columns + std::string(" = ") + c.row);
    clear_messages();
    const std::string csv = std::string("ID,VALUE,") + c.columns + "\nM,a," + c.row + "\n";
    EXPECT_EQ(write(open_data("m" + std::to_string(++n), csv, c.sidecar)), kHeadM + c.statement + kEnd);
    EXPECT_EQ(messages(), c.messages);
  }
}

// Each message about a row names its column, its value and its row; a blank text is no size,
// as a missing number is none.
TEST_F(DiscreteMapTest, MessagesNameTheColumnTheValueAndTheRow) {
  refer(state_.discrete_attr_vars, "X", "M_X");
  (void)write(
      open_data("m",
                "ID,VALUE,markersize,MARKERSYMBOL,FILLTRANSPARENCY\nM,a,big,star burst,0.5\nM,b,small,,2\n"
                "M,c,,,.\n"));
  ASSERT_EQ(messages(),
            (Texts{id(msg::chart::attribute_map_value_not_word), id(msg::chart::dattrmap_column_not_numeric),
                   id(msg::chart::dattrmap_column_not_numeric), id(msg::chart::dattrmap_value_not_fraction),
                   id(msg::chart::dattrmap_value_not_fraction)}));
  EXPECT_EQ(message_args(0), (Texts{"MARKERSYMBOL", "star burst", "DATTRMAP", "1"}));
  EXPECT_EQ(message_args(1), (Texts{"MARKERSIZE", "big", "1"}));
  EXPECT_EQ(message_args(2), (Texts{"MARKERSIZE", "small", "2"}));
  EXPECT_EQ(message_args(3), (Texts{"FILLTRANSPARENCY", "2", "2"}));
  EXPECT_EQ(message_args(4), (Texts{"FILLTRANSPARENCY", ".", "3"}));
}

TEST_F(DiscreteMapTest, AStyleElementIsNotCarriedIntoTheNextGroupOrRow) {
  refer(state_.discrete_attr_vars, "X", "M_X");
  EXPECT_EQ(
      write(open_data("m", "ID,VALUE,TEXTSTYLEELEMENT,MARKERCOLOR\nM,a,GraphLabelText,\nM,b,,red\n",
                      R"({"variables": {"TEXTSTYLEELEMENT": {"type": "character"}}})")),
      kHeadM + "Value \"a\" / textattrs=GraphLabelText;Value \"b\" / markerattrs=( color=CXFF0000);" + kEnd);
}

TEST_F(DiscreteMapTest, EveryFailingHostCallLeavesACompilableSection) {
  walk_sections(
      [&] {
        open_input("in", "X,N\nk,1\n");
        refer(state_.discrete_attr_vars, "X", "A_X");
        refer(state_.discrete_attr_vars, "N", "B_N");
      },
      [&] {
        (void)attrmap_write_discrete_maps(
            nullptr,
            open_data("m",
                      "ID,VALUE,MARKERCOLOR,TEXTFAMILY\nA,x,red,\"A&B\"\nA,y,blue,C\nB,1,red,D\nB,2,,E\n"),
            state_, section_, kNameLiterals);
      },
      [&](const std::string& text) {
        EXPECT_EQ(compile_error(text), "") << text;
        size_t opened = 0, closed = 0;
        for (size_t at = text.find("DiscreteAttrMap name="); at != std::string::npos;
             at = text.find("DiscreteAttrMap name=", at + 1))
          ++opened;
        for (size_t at = text.find(kEnd); at != std::string::npos; at = text.find(kEnd, at + 1)) ++closed;
        EXPECT_EQ(opened, closed) << text;
      });
}

}  // namespace
}  // namespace vutest
