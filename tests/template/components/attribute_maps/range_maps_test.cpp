// Range attribute maps: every bound form and its messages, colour models, dropped maps,
// and the section compiling whatever host call fails.
#include "template/components/attribute_maps.h"
#include "template/text/color_text.h"
#include "tests/support/message_id.h"
#include "tests/template/components/attribute_maps/maps_fixture.h"

using vutest::id;

namespace vutest {
namespace {

using Texts = std::vector<std::string>;

class RangeMapTest : public AttributeMapTest {
 protected:
  void SetUp() override { open_input("in", "X,N,Y\nk,1,2\n"); }
  std::string write(DataSetHandle* map) { return write_maps(attrmap_write_range_maps, map); }
};

const std::string kHeadR =
    "RangeAttrVar attrvar=R_Y var=Y attrmap=\"__RATTRMAP__R\";RangeAttrMap name=\"__RATTRMAP__R\";";
const std::string kEnd = "EndRangeAttrMap;";
constexpr const char* kMinText = R"({"variables": {"MIN": {"type": "character"}}})";
constexpr const char* kMaxText = R"({"variables": {"MAX": {"type": "character"}}})";

TEST_F(RangeMapTest, NoReferenceReadsAndWritesNothing) {
  DataSetHandle* map = open_data("m", "ID,MIN,MAX\nR,0,1\n");
  const int64_t calls = session_.host().failable_calls();
  EXPECT_TRUE(attrmap_write_range_maps(nullptr, map, state_, section_, kNameLiterals).ok());
  EXPECT_EQ(session_.host().failable_calls(), calls);
  EXPECT_EQ(take(), "");
}

struct RangeCase {
  const char* columns;  // after ID
  const char* row;      // after R
  const char* sidecar;
  const char* statement;  // null: the map is dropped
  Texts messages;
};

TEST_F(RangeMapTest, EveryBoundFormAndMessage) {
  refer(state_.range_attr_vars, "Y", "R_Y");
  const RangeCase cases[] = {
      // clang-format off
      {"MIN,MAX,excludemin,COLOR", "0,10,1,red", "", "Range 0<-10 / rangeColor=red;", {}},
      {"MIN,MAX", "_min_,_MAX_", "", "Range min -max  /;", {}},
      {"MIN,MAX", "_NegMax_,_maxabs_", "", "Range negmax -maxabs  /;", {}},
      {"MIN,MAX", "_negmaxabs_,5", kMaxText, "Range negmaxabs -5 /;", {}},
      // A whole-row word needs no upper end.
      {"MIN,COLOR", "_OVER_,red", "", "Range Over / rangeColor=red;", {}},
      {"MIN,MAX,COLOR", "_other_,x,blue", "", "Range Other / rangeColor=blue;", {}},
      {"MIN,MAX", "_under_,", kMaxText, "Range Under /;", {}},
      {"MIN,MAX", "_Missing_,1", "", "Range Missing /;", {}},
      {"MIN,MAX", "1.5,10", kMinText, "Range 1.5-10 /;", {}},
      {"MIN,MAX", "-2,-0.5", kMinText, "Range -2--0.5 /;", {}},
      {"MIN,MAX", "1e5,10", kMinText, nullptr, {id(msg::chart::rattrmap_min_invalid)}},
      {"MIN,MAX", "1-2,10", kMinText, nullptr, {id(msg::chart::rattrmap_min_invalid)}},
      {"MIN,MAX", ",10", kMinText, nullptr, {id(msg::chart::rattrmap_min_missing)}},
      {"MIN,MAX", ".,10", R"({"variables": {"MIN": {"type": "numeric"}}})", nullptr, {id(msg::chart::rattrmap_min_missing)}},
      {"MIN,MAX", "abc,10", "", nullptr, {id(msg::chart::rattrmap_min_not_a_value)}},
      {"MIN,MAX", "0,abc", "", nullptr, {id(msg::chart::rattrmap_max_not_a_value)}},
      {"MIN,MAX", "0,5x", "", nullptr, {id(msg::chart::rattrmap_max_invalid)}},
      {"MIN,MAX", "0,1..2", kMaxText, nullptr, {id(msg::chart::rattrmap_max_invalid)}},
      {"MIN,MAX", "0,", kMaxText, nullptr, {id(msg::chart::rattrmap_max_invalid)}},
      {"MIN,MAX", "0,.", R"({"variables": {"MAX": {"type": "numeric"}}})", nullptr, {id(msg::chart::rattrmap_max_invalid)}},
      {"MIN", "0", "", nullptr, {id(msg::chart::rattrmap_no_max)}},
      {"MIN,MAX,excludemin,excludemax", "1,2,0,TRUE", "", "Range 1-<2 /;", {}},
      {"MIN,MAX,excludemin,excludemax", "1,2,true,1", "", "Range 1<-<2 /;", {}},
      {"MIN,MAX,excludemin,excludemax", "1,2,truer,2", "", "Range 1-2 /;", {}},
      // Bounds that identify data keep every digit.
      // (a range that runs down, named as such)
      {"MIN,MAX", "0.30000000000000004,1e-300", "", "Range 0.30000000000000004-1e-300 /;", {id(msg::chart::rattrmap_range_empty)}},
      {"MIN,MAX", "0.30000000000000004,1", kMinText, "Range 0.30000000000000004-1 /;", {}},
      {"MIN,MAX,COLORMODEL1,COLORMODEL2", "0,1,white,red", "", "Range 0-1 / rangecolormodel=(white red );", {}},
      {"MIN,MAX,colormodel1,COLORMODEL3", "0,1,white,red", "", "Range 0-1 / rangecolormodel=(white );", {}},
      {"MIN,MAX,COLORMODEL1,COLORMODEL2,COLORMODELSTYLE", "0,1,,red,ThreeColorRamp", R"({"variables": {"COLORMODEL1": {"type": "character"}}})", "Range 0-1 /;", {}},
      {"MIN,MAX,COLORMODELSTYLE,ALTCOLORMODELSTYLE", "0,1,ThreeColorRamp,TwoColorRamp", "", "Range 0-1 / rangecolorModel=ThreeColorRamp rangeAltColorModel=TwoColorRamp;", {}},
      {"MIN,MAX,ALTCOLORMODEL1,ALTCOLORMODEL2,ALTCOLOR,COLOR", "0,1,cyan,blue,gray,CX102030", "", "Range 0-1 / rangealtcolormodel=(cyan blue ) rangeColor=CX102030 RangeAltColor=gray;", {}},
      // A colour that is one word of the template, a name or a code of eight digits, is written
      // as given; any other is written as its colour code, an unknown one gray with its message.
      {"MIN,MAX,COLOR,ALTCOLOR", "0,1,00000000,80FF0000", R"({"variables": {"COLOR": {"type": "character"}}})", "Range 0-1 / rangeColor=00000000 RangeAltColor=80FF0000;", {}},
      {"MIN,MAX,COLOR", "0,1,light blue", "", "Range 0-1 / rangeColor=CX5757FF;", {}},
      {"MIN,MAX,COLORMODEL1,COLORMODEL2,COLORMODEL3,ALTCOLOR", "0,1,very light blue,dark-red,light_green,dark red", "", "Range 0-1 / rangecolormodel=(CXA8A8FF CXBD0000 light_green ) RangeAltColor=CXBD0000;", {}},
      // An unknown colour of the data set is named with its column and row.
      {"MIN,MAX,COLORMODEL1,COLORMODEL2,ALTCOLOR", "0,1,a;b,red,blue", "", "Range 0-1 / rangecolormodel=(CX808080 red ) RangeAltColor=blue;", {id(msg::chart::data_color_not_recognized)}},
      // A known colour stands as given only when the colour table knows it: a name of one word
      // it does not know is drawn gray like any unknown colour.
      {"MIN,MAX,COLOR,ALTCOLOR", "0,1,navy,darkred", "", "Range 0-1 / rangeColor=CX808080 RangeAltColor=darkred;", {id(msg::chart::data_color_not_recognized)}},
      // A reference to a colour of the style stands as given.
      {"MIN,MAX,COLOR", "0,1,GraphData1:Color", "", "Range 0-1 / rangeColor=GraphData1:Color;", {}},
      // Colour columns read as numbers hold codes of eight digits, their leading zeros put back.
      {"MIN,MAX,COLOR,ALTCOLOR,COLORMODEL1,COLORMODEL2", "0,1,00000000,801234,00000001,12345678", "", "Range 0-1 / rangecolormodel=(00000001 12345678 ) rangeColor=00000000 RangeAltColor=00801234;", {}},
      // clang-format on
  };
  int n = 0;
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.columns + std::string(" = ") + c.row);
    clear_messages();
    const std::string csv = std::string("ID,") + c.columns + "\nR," + c.row + "\n";
    EXPECT_EQ(write(open_data("m" + std::to_string(++n), csv, c.sidecar)),
              c.statement != nullptr ? kHeadR + c.statement + kEnd : std::string());
    EXPECT_EQ(messages(), c.messages);
  }
}

// A number of a colour column that was written as no code of eight digits is named as it reads,
// with its column and row, and drawn gray; a missing one ends a colour model as a blank does.
TEST_F(RangeMapTest, NumbersThatAreNoColourCodes) {
  refer(state_.range_attr_vars, "Y", "R_Y");
  ReportedColors reported;  // as a run holds them
  EXPECT_EQ(
      write(open_data("m",
                      "ID,MIN,MAX,COLOR,COLORMODEL1,COLORMODEL2,COLORMODEL3\n"
                      "R,0,1,2.5,100000000,,7\nR,1,2,2.5,,,\n")),
      kHeadR +
          "Range 0-1 / rangecolormodel=(CX808080 ) rangeColor=CX808080;Range 1-2 / rangeColor=CX808080;" +
          kEnd);
  // Each value once, in its first row, named as the data hold it: 100000000 has nine digits.
  ASSERT_EQ(messages(),
            (Texts{id(msg::chart::data_color_not_recognized), id(msg::chart::data_color_not_recognized)}));
  EXPECT_EQ(message_args(0), (Texts{"100000000", "COLORMODEL1", "RATTRMAP", "1"}));
  EXPECT_EQ(message_args(1), (Texts{"2.5", "COLOR", "RATTRMAP", "1"}));
}

TEST_F(RangeMapTest, EachMapItsStatementsThenItsBlock) {
  refer(state_.range_attr_vars, "Y", "R_Y");
  refer(state_.range_attr_vars, "N", "S_N");
  const std::string s_map =
      "RangeAttrVar attrvar=S_N var=N attrmap=\"__RATTRMAP__S\";RangeAttrMap name=\"__RATTRMAP__S\";";
  EXPECT_EQ(write(open_data("m", "ID,MIN,MAX\nR,0,1\nr,1,2\nZ,0,1\n,0,1\nS,5,6\nR,7,8\n")),
            kHeadR + "Range 0-1 /;Range 1-2 /;" + kEnd + s_map + "Range 5-6 /;" + kEnd + kHeadR +
                "Range 7-8 /;" + kEnd);
}

TEST_F(RangeMapTest, ARowThatCannotBeWrittenDropsItsWholeMap) {
  refer(state_.range_attr_vars, "Y", "R_Y");
  refer(state_.range_attr_vars, "N", "S_N");
  EXPECT_EQ(write(open_data("m", "ID,MIN,MAX\nR,0,1\nR,1e5,2\nR,abc,3\nS,0,1\n", kMinText)),
            "RangeAttrVar attrvar=S_N var=N attrmap=\"__RATTRMAP__S\";RangeAttrMap name=\"__RATTRMAP__S\";"
            "Range 0-1 /;" +
                kEnd);
  // Only the first bad row is reported: the rest of the map is skipped.
  EXPECT_EQ(messages(), Texts{id(msg::chart::rattrmap_min_invalid)});
}

// The message of a row that drops its map names the map as the row gives it, the row and its
// value (empty for a missing one).
TEST_F(RangeMapTest, TheRowThatDropsAMapIsNamedWithItsValue) {
  refer(state_.range_attr_vars, "Y", "R_Y");
  struct DropCase {
    const char* csv;
    const char* sidecar;
    std::string message;
    Texts args;
  };
  const DropCase cases[] = {
      {"ID,MIN,MAX\nR,0,1\nR,,2\n", "", id(msg::chart::rattrmap_min_missing), {"R", "2"}},
      {"ID,MIN,MAX\nR,abc,2\n", "", id(msg::chart::rattrmap_min_not_a_value), {"R", "abc", "1"}},
      {"ID,MIN,MAX\nR,1e5,2\n", kMinText, id(msg::chart::rattrmap_min_invalid), {"R", "1e5", "1"}},
      {"ID,MIN,MAX\nR,0,abc\n", "", id(msg::chart::rattrmap_max_not_a_value), {"R", "abc", "1"}},
      {"ID,MIN,MAX\nR,0,1\nr,0,5x\n", "", id(msg::chart::rattrmap_max_invalid), {"r", "5x", "2"}},
      {"ID,MIN,MAX\nR,0,.\n",
       R"({"variables": {"MAX": {"type": "numeric"}}})",
       id(msg::chart::rattrmap_max_invalid),
       {"R", "", "1"}},
      {"ID,MIN\nR,0\n", "", id(msg::chart::rattrmap_no_max), {"R", "1"}},
  };
  int n = 0;
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.csv);
    clear_messages();
    EXPECT_EQ(write(open_data("d" + std::to_string(++n), c.csv, c.sidecar)), "");
    ASSERT_EQ(messages(), Texts{c.message});
    EXPECT_EQ(message_args(0), c.args);
  }
}

// Ranges are written as given. One that holds no value (its ends run down, or meet at an end
// that is excluded), one that holds one value (its ends meet) and one that overlaps an
// earlier range of its map are named once the map is written; ranges that share an end only
// are how ranges are joined. Ends that stand for values of the data (_NEGMAX_, _MAXABS_ ...)
// are not judged.
TEST_F(RangeMapTest, RangesThatHoldNoValueOrOverlapAreWrittenAndNamed) {
  refer(state_.range_attr_vars, "Y", "R_Y");
  struct SpanCase {
    const char* what;
    const char* rows;  // after the header ID,MIN,MAX,excludemax
    const char* ranges;
    Texts messages;
    std::vector<Texts> args;
  };
  const SpanCase cases[] = {
      // clang-format off
      {"a range that runs down", "R,150,130,0\n", "Range 150-130 /;", {id(msg::chart::rattrmap_range_empty)}, {{"R", "150-130", "1"}}},
      {"ends that meet at an excluded one", "R,3,3,1\n", "Range 3-<3 /;", {id(msg::chart::rattrmap_range_end_excluded)}, {{"R", "3-<3", "1"}}},
      {"ends that meet", "R,3,3,0\n", "Range 3-3 /;", {id(msg::chart::rattrmap_range_one_value)}, {{"R", "3-3", "1"}}},
      // An end given as a text is judged by the number it is, and shown as given.
      {"ends that meet, one written as a text", "R,3,3.0,0\nR,4,_maxabs_,0\n", "Range 3-3 /;Range 4-maxabs  /;", {id(msg::chart::rattrmap_range_one_value)}, {{"R", "3-3.0", "1"}}},
      // One value inside a span shares no more than a point with it: only its ends are named.
      {"ends that meet inside another range", "R,1,5,0\nR,3,3,0\nR,4,4,1\n", "Range 1-5 /;Range 3-3 /;Range 4-<4 /;", {id(msg::chart::rattrmap_range_one_value), id(msg::chart::rattrmap_range_end_excluded)}, {{"R", "3-3", "2"}, {"R", "4-<4", "3"}}},
      {"ranges that share an end", "R,1,3,0\nR,3,5,0\n", "Range 1-3 /;Range 3-5 /;", {}, {}},
      {"ranges that overlap", "R,1,5,0\nR,7,9,0\nR,3,8,0\n", "Range 1-5 /;Range 7-9 /;Range 3-8 /;", {id(msg::chart::rattrmap_ranges_overlap)}, {{"R", "1-5", "1", "3-8", "3"}}},
      {"open ends", "R,_min_,5,0\nR,3,_MAX_,0\n", "Range min -5 /;Range 3-max  /;", {id(msg::chart::rattrmap_ranges_overlap)}, {{"R", "_min_-5", "1", "3-_MAX_", "2"}}},
      {"ends of the data", "R,_negmax_,5,0\nR,3,8,0\n", "Range negmax -5 /;Range 3-8 /;", {}, {}},
      {"a range that runs down overlaps nothing", "R,1,5,0\nR,4,2,0\n", "Range 1-5 /;Range 4-2 /;", {id(msg::chart::rattrmap_range_empty)}, {{"R", "4-2", "2"}}},
      // clang-format on
  };
  int n = 0;
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.what);
    clear_messages();
    EXPECT_EQ(write(open_data("s" + std::to_string(++n), std::string("ID,MIN,MAX,excludemax\n") + c.rows)),
              kHeadR + c.ranges + kEnd);
    ASSERT_EQ(messages(), c.messages);
    for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(message_args(i), c.args[i]);
  }
  // A map that a later row drops says nothing of its ranges.
  clear_messages();
  EXPECT_EQ(write(open_data("dropped", "ID,MIN,MAX\nR,1,5\nR,3,8\nR,abc,9\n")), "");
  EXPECT_EQ(messages(), Texts{id(msg::chart::rattrmap_min_not_a_value)});
}

TEST_F(RangeMapTest, IdentifiersIgnoreCaseAndNamesMayBeLiterals) {
  open_input("lit", "my var,Y\n1,2\n");
  state_.set_flag(kNameLiterals);
  refer(state_.range_attr_vars, "Y", "r_Y");
  refer(state_.range_attr_vars, "MY VAR", "r_MY_VAR");
  EXPECT_EQ(write(open_data("m", "id,min,max\nr,0,1\nR,1,2\n")),
            "RangeAttrVar attrvar=r_Y var='Y'n attrmap=\"__RATTRMAP__R\";"
            "RangeAttrVar attrvar=r_MY_VAR var='MY VAR'n attrmap=\"__RATTRMAP__R\";"
            "RangeAttrMap name=\"__RATTRMAP__R\";Range 0-1 /;Range 1-2 /;" +
                kEnd);
}

TEST_F(RangeMapTest, EveryFailingHostCallLeavesOnlyWholeMaps) {
  walk_sections(
      [&] {
        open_input("in", "Y,N\n1,2\n");
        refer(state_.range_attr_vars, "Y", "R_Y");
        refer(state_.range_attr_vars, "N", "S_N");
      },
      [&] {
        (void)attrmap_write_range_maps(
            nullptr,
            open_data("m", "ID,MIN,MAX,COLOR\nR,0,1,red\nR,1,2,blue\nS,_MIN_,0,red\nS,0,_MAX_,blue\n"),
            state_, section_, kNameLiterals);
      },
      [&](const std::string& text) {
        EXPECT_EQ(compile_error(text), "") << text;
        EXPECT_TRUE(text.empty() ||
                    text == kHeadR + "Range 0-1 / rangeColor=red;Range 1-2 / rangeColor=blue;" + kEnd ||
                    text == kHeadR + "Range 0-1 / rangeColor=red;Range 1-2 / rangeColor=blue;" + kEnd +
                                "RangeAttrVar attrvar=S_N var=N attrmap=\"__RATTRMAP__S\";RangeAttrMap "
                                "name=\"__RATTRMAP__S\";Range min -0 / rangeColor=red;Range 0-max  / "
                                "rangeColor=blue;" +
                                kEnd)
            << text;
      });
}

}  // namespace
}  // namespace vutest
