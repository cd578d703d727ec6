// The reference-line, drop-line, curve-label and pad cores with the numbers of a procedure
// that is not VUCHART: other slots, no label location, no secondary axes, its own words.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "emulator/graphics/graphics.h"
#include "emulator/objects/objects.h"
#include "host/object_handles.h"
#include "template/components/curve_labels.h"
#include "template/components/drop_lines.h"
#include "template/components/reference_lines.h"
#include "template/plot/pads.h"
#include "template/text/template_out.h"
#include "tests/support/host_session.h"

namespace {

// The test procedure's numbering.
enum Slot : int32_t {
  // Numbering starts at 1 because the tables below use 0 for an option the procedure does not
  // have, such as `.location`. kSlotCount is one past the last slot, so an array of that size can
  // be indexed by slot number directly, with element 0 unused.
  kValues = 1,
  kAxis,
  kName,
  kLegendLabel,
  kLabelText,
  kLabelList,
  kOffset,
  kThickness,
  kTransparency,
  kSkin,
  kLineStyle,
  kLineColor,
  kLinePattern,
  kLineWidth,
  kLineWidthUnit,
  kSplit,
  kJustify,
  kLabelStyle,
  kLabelColor,
  kLabelFamily,
  kLabelSize,
  kLabelSizeUnit,
  kPosition,
  kX,
  kY,
  kDropTo,
  kPad,
  kPadUnit,
  kPadLeft,
  kPadLeftUnit,
  kPadTop,
  kPadTopUnit,
  kSlotCount,
};
// Flags are bit numbers in the statement's flag bytes, a separate range from the slots. The same
// number may therefore occur in both: 10 is kNoClip here and kSkin among the slots.
enum Flag : int { kLabelFlag = 9, kNoClip = 10, kNoDrop = 11, kLiterals = 12 };

// Its keyword codes and keyword lists, in the form the shared word tables take a grammar's
// names; numbered unlike the procedures' grammars.
struct Codes {
  // These constants must agree with the numbers the lists below pass to visit: 13 goes with SHEEN
  // and 22 with Y.
  struct code {
    static constexpr int dataskin_sheen = 13;
    static constexpr int dropto_y = 22;
  };
  struct keyword {
    struct dataskin {
      static constexpr int count = 6;
      // Calls visit once per keyword with its code and its word. The count above has to equal the
      // number of calls, so change both together when a word is added.
      static constexpr void each(auto visit) {
        visit(11, "NONE");
        visit(12, "PRESSED");
        visit(13, "SHEEN");
        visit(14, "CRISP");
        visit(15, "GLOSS");
        visit(16, "MATTE");
      }
    };
    struct dropto {
      static constexpr int count = 3;
      static constexpr void each(auto visit) {
        visit(21, "X");
        visit(22, "Y");
        visit(23, "BOTH");
      }
    };
    struct splitjustify {
      static constexpr int count = 3;
      static constexpr void each(auto visit) {
        visit(31, "LEFT");
        visit(32, "RIGHT");
        visit(33, "CENTER");
      }
    };
  };
};
// Camel case turns RIGHT into "Right", so code 32 is written as CurveLabelSplitJustify=Right. The
// other two lists are used in lower case, which gives "sheen" and "y".
constexpr auto& kJustifyWords = keyword_words<Codes::keyword::splitjustify, WordCase::camel>;

using enum BundleMember;
constexpr BundleMemberSlot kLineMembers[] = {
    {color, kLineColor}, {pattern, kLinePattern}, {thickness, kLineWidth, kLineWidthUnit}};
// A third entry in a row is the slot of the unit that belongs to the value. With 9 in kLabelSize
// and 6 in kLabelSizeUnit the bundle holds Size=9pt.
constexpr BundleMemberSlot kLabelMembers[] = {
    {color, kLabelColor}, {family, kLabelFamily}, {size, kLabelSize, kLabelSizeUnit}};
// Code 3 is left out on purpose: a position without a row falls back to the table's
// `.other_position_word`, "Max".
constexpr EnumWord kPositions[] = {{1, "Auto"}, {2, "Min"}};
// The first number is matched against the kAxis slot. Code 2 has its first flag set and gives x=;
// a statement that leaves kAxis unset is written with y=.
constexpr ReferenceAxisRow kAxes[] = {{1, {false, false}, ""}, {2, {true, false}, ""}};

// Options this procedure lacks are switched off by value: 0 for a missing slot, -1 for a missing
// flag and an empty list for missing words. Zero would not do for a flag, since it is a possible
// bit number.
constexpr ReferenceLineTable kLines{
    .slot_count = kSlotCount,
    .values = kValues,
    .axis = kAxis,
    .axes = kAxes,
    .name = kName,
    .legend_label = kLegendLabel,
    .label_text = kLabelText,
    .label_list = kLabelList,
    .discrete_offset = kOffset,
    .discrete_thickness = kThickness,
    .transparency = kTransparency,
    .dataskin = {kSkin, "dataskin", keyword_words<Codes::keyword::dataskin, WordCase::lower>},
    .label_flag = kLabelFlag,
    .noclip_flag = kNoClip,
    .name_literals_mark = kLiterals,
    .x2axis_mark = -1,
    .y2axis_mark = -1,
    .line_attributes = {" Lineattrs=", kLineStyle, kLineMembers},
    .curve_label = {.split = {kSplit, kJustify, kNoDrop, kJustifyWords},
                    .attributes = {" CurveLabelAttrs=", kLabelStyle, kLabelMembers, kBundleCloseWithBlank},
                    .location = 0,
                    .location_inside = 0,
                    .location_words = {},
                    .position = kPosition,
                    .position_words = kPositions,
                    .other_position_word = "Max",
                    .auto_position = 1,
                    .auto_inside_word = "Max",
                    .auto_inside_argument = "MAX",
                    .auto_inside = msg::chart::automatic_label_inside},
    .offset_out_of_range = msg::chart::discrete_offset_range,
    .label_variable_unused = msg::chart::label_variable_at_values,
};

// Shares the name, label, style and line slots with kLines. That works because a statement is
// handed to the writer with just one of the two tables.
constexpr DropLineTable kDrop{
    .slot_count = kSlotCount,
    .x = kX,
    .y = kY,
    .drop_to = kDropTo,
    .drop_to_words = keyword_words<Codes::keyword::dropto, WordCase::lower>,
    .name = kName,
    .legend_label = kLegendLabel,
    .label = kLabelText,
    .discrete_offset = kOffset,
    .transparency = kTransparency,
    .dataskin = {kSkin, "DataSkin", keyword_words<Codes::keyword::dataskin, WordCase::lower>},
    .x2axis_flag = -1,
    .y2axis_flag = -1,
    .noclip_flag = kNoClip,
    .label_attributes = {" LabelAttrs=", kLabelStyle, kLabelMembers, kBundleCloseWithBlank},
    .line_attributes = {" Lineattrs=", kLineStyle, kLineMembers, kBundleCloseWithBlank},
    .offset_out_of_range = msg::chart::discrete_offset_range,
};

// A statement record as the parser leaves it, with single values only.
class Statement {
 public:
  // The keyword is copied without its terminator; the bytes after it are zero because node_ is
  // value-initialized. It has to fit into the node's keyword field, as nothing here checks the
  // length.
  explicit Statement(const char* keyword) : slots_(kSlotCount) {
    std::memcpy(node_.keyword, keyword, std::strlen(keyword));
    // The node points into the vector's buffer, so slots_ must not be resized afterwards. A copied
    // Statement would still refer to the slots of its source.
    node_.options = slots_.data();
  }
  // The at() call checks the slot number and throws for one outside the table, so the plain index
  // on the next line is only reached with a valid one.
  Statement& number(int slot, double value) {
    slots_.at(static_cast<size_t>(slot)).kind = SlotNumber;
    slot_set_number(slots_[static_cast<size_t>(slot)], value);
    return *this;
  }
  // The slot's count is the number of values and its pointer leads to the array kept in lists_.
  // Setting the same slot again redirects the pointer; the earlier list stays until the Statement
  // is destroyed.
  Statement& numbers(int slot, std::vector<double> values) {
    lists_.push_back(std::move(values));
    OptionSlot& target = slots_.at(static_cast<size_t>(slot));
    target.kind = SlotNumber;
    slot_set_count(target, static_cast<int32_t>(lists_.back().size()));
    target.pointer_word = lists_.back().data();
    return *this;
  }
  Statement& text(int slot, std::string_view text, uint8_t kind = SlotText) {
    texts_.emplace_back(text);
    OptionSlot& target = slots_.at(static_cast<size_t>(slot));
    target.kind = kind;
    slot_set_count(target, static_cast<int32_t>(text.size()));
    target.pointer_word = texts_.back().data();
    return *this;
  }
  // Stored as a list of one variable number, so the slot holds a count of 1 and a pointer, not the
  // number itself.
  Statement& variable(int slot, int32_t number) {
    variables_.push_back(number);
    OptionSlot& target = slots_.at(static_cast<size_t>(slot));
    target.kind = SlotVariables;
    slot_set_count(target, 1);
    target.pointer_word = &variables_.back();
    return *this;
  }
  Statement& flag(int bit) {
    statement_set_flag(node_.flags.bytes, static_cast<unsigned>(bit));
    return *this;
  }
  const StatementNode& node() const { return node_; }

 private:
  StatementNode node_{};
  std::vector<OptionSlot> slots_;
  // Deques, because slots keep pointers into their elements and push_back on a deque leaves
  // existing elements where they are. A vector could move them when it grows, and a short string's
  // characters may live inside the string object itself.
  std::deque<std::string> texts_;
  std::deque<std::vector<double>> lists_;
  std::deque<int32_t> variables_;
};

// A role writer that names variable N "vN"; variable 99 fails.
std::vector<std::string> g_roles;
// The role arrives with its leading blank and equals sign, so keyword "REFLINE", role " Y=" and
// variable 4 are recorded as "REFLINE Y=4" and written as " Y=v4".
host::Status fake_role(TemplateOut& out, std::string_view role, int32_t variable, GraphState&,
                       std::string_view keyword) {
  // Recorded before the failure check, so a failing call also appears in g_roles, although it
  // writes no text.
  g_roles.push_back(std::string(keyword) + std::string(role) + std::to_string(variable));
  if (variable == 99) return host::Status::user_error();
  out.text(role).text("v" + std::to_string(variable));
  return {};
}

class LineCoreTest : public ::testing::Test {
 protected:
  LineCoreTest() : session_(vutest::HostSession::Services::core) {
    emu::install_object_services(session_.host());
    emu::install_graphics_services(session_.host());
    // The services place their records at step start: begin a step now that they are installed.
    (void)session_.end_step();
    session_.begin_step();
    emu::graphics_begin_step(session_.host());
    // g_roles is a global and outlives the fixture; without this a test would see the calls of the
    // one before it.
    g_roles.clear();
    EXPECT_TRUE(host::Map::create(state_.legend_names).ok());
  }
  // The state is released before the step ends, so that the final check of the session does not
  // run while state_ still holds its objects. The members themselves are destroyed only after this
  // body.
  ~LineCoreTest() override {
    EXPECT_TRUE(graph_state_release(state_).ok());
    vutest::expect_clean(session_.end_step());
  }

  // Runs one statement through the reference-line or drop-line writer and returns the text that
  // reached the stream. The text is returned after a failure too, which lets tests see where the
  // writer stopped; result_ keeps the status code, 0 for success. state_ carries over between
  // calls within a test.
  std::string write(const Statement& statement, bool drop = false) {
    // The writers also receive the statement's flags through the state, so they are refreshed for
    // each statement; otherwise those of an earlier write would remain.
    std::memcpy(state_.stmt_flags.data(), statement.node().flags.bytes, state_.stmt_flags.size());
    host::MemoryStream stream;
    EXPECT_TRUE(host::MemoryStream::create(stream).ok());
    EXPECT_TRUE(stream.open_write().ok());
    result_ = (drop ? tpl_write_drop_line(statement.node(), state_, stream, kDrop, fake_role)
                    : tpl_write_reference_lines(statement.node(), state_, stream, kLines, fake_role))
                  .code();
    std::string text;
    EXPECT_TRUE(stream.close().ok());
    EXPECT_TRUE(stream.open_read().ok());
    EXPECT_TRUE(stream.read_all(text).ok());
    EXPECT_TRUE(stream.close().ok());
    return text;
  }
  std::vector<std::string> messages() { return vutest::message_ids(session_.host()); }
  std::vector<double> doubles(host::List& list) { return vutest::list_doubles(list); }

  // Declared before state_ so that it is destroyed after it.
  vutest::HostSession session_;
  GraphState state_;
  int32_t result_ = 0;
};

// Two values give two complete statements. The label flag without a label text makes each value
// its own label, "1" and "2", and the legend label falls back to "Reference Line". Axis code 2
// selects x, so both values are also collected in ref_values_x.
TEST_F(LineCoreTest, ReferenceLinesWithAnotherProceduresNumbers) {
  Statement statement("REFLINE");
  statement.numbers(kValues, {1, 2})
      .number(kAxis, 2)
      .flag(kLabelFlag)
      .flag(kNoClip)
      .number(kSkin, Codes::code::dataskin_sheen);
  statement.text(kName, "n").number(kPosition, 1).number(kTransparency, 0.5);
  EXPECT_EQ(write(statement),
            "ReferenceLine x=1 / clip=false dataskin=sheen NAME=\"n\" LegendLabel=\"Reference Line\""
            " CURVELABEL=\"1\" CurveLabelPosition=Auto DataTransparency=0.5;"
            "ReferenceLine x=2 / clip=false dataskin=sheen NAME=\"n\" LegendLabel=\"Reference Line\""
            " CURVELABEL=\"2\" CurveLabelPosition=Auto DataTransparency=0.5;");
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(doubles(state_.ref_values_x), (std::vector<double>{1, 2}));
  EXPECT_EQ(messages(), std::vector<std::string>{});
}

// Position 3 has no row in kPositions and is written as Max. The label flag is not set, so the
// curve label options appear without a CURVELABEL= of their own.
TEST_F(LineCoreTest, APositionWithoutAWordTakesTheTablesOtherWord) {
  Statement statement("REFLINE");
  statement.number(kValues, 7).number(kPosition, 3).text(kSplit, "/").number(kJustify, 32).flag(kNoDrop);
  statement.text(kLabelFamily, "Mono").text(kLabelStyle, "GraphLabelText", SlotName);
  EXPECT_EQ(write(statement),
            "ReferenceLine y=7 / clip=true CurveLabelSplit=true CurveLabelSplitChar=\"/\""
            " CurveLabelSplitCharDrop=false CurveLabelSplitJustify=Right"
            " CurveLabelAttrs=GraphLabelText( Family=\"Mono\" ) CurveLabelPosition=Max;");
}

// A column gives a single statement, with the role writer called first for the axis and then for
// the label.
TEST_F(LineCoreTest, ColumnLinesGoThroughTheProceduresRoleWriter) {
  Statement statement("REFLINE");
  statement.variable(kValues, 4).variable(kLabelList, 6).flag(kLabelFlag);
  EXPECT_EQ(write(statement), "ReferenceLine Y=v4 / clip=true CURVELABEL=v6;");
  EXPECT_EQ(g_roles, (std::vector<std::string>{"REFLINE Y=4", "REFLINE CURVELABEL=6"}));
  // Variable 99 fails at the label, after the axis role was written. The output ends there: the
  // transparency and the closing semicolon are missing, and the code is 1.
  Statement failing("REFLINE");
  failing.variable(kValues, 4).variable(kLabelList, 99).flag(kLabelFlag).number(kTransparency, 0.5);
  EXPECT_EQ(write(failing), "ReferenceLine Y=v4 / clip=true");
  EXPECT_EQ(result_, 1);
}

// The number for X is collected in ref_values_x, while the column for Y leaves ref_values_y
// without a list. The ampersand in the label is written as its Unicode escape, hexadecimal 26.
TEST_F(LineCoreTest, DropLineWithAnotherProceduresNumbers) {
  Statement statement("DROPLINE");
  statement.number(kX, 1.5)
      .variable(kY, 3)
      .number(kDropTo, Codes::code::dropto_y)
      .flag(kNoClip)
      .text(kLineStyle, "GraphFit", SlotName);
  statement.text(kLabelText, "a&b", SlotName).number(kLabelSize, 9).number(kLabelSizeUnit, 6);
  EXPECT_EQ(
      write(statement, true),
      "Dropline X=1.5 Y=v3 / clip=false DropTo=y Label=\"a(*ESC*){unicode '0026'x}b\" LabelAttrs=( Size=9pt )"
      " Lineattrs=GraphFit;");
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(doubles(state_.ref_values_x), std::vector<double>{1.5});
  EXPECT_FALSE(state_.ref_values_y);
  // X is written first, so its failure leaves just the keyword; the valid Y is not reached.
  Statement failing("DROPLINE");
  failing.variable(kX, 99).number(kY, 1);
  EXPECT_EQ(write(failing, true), "Dropline");
  EXPECT_EQ(result_, 1);
}

TEST_F(LineCoreTest, Pads) {
  // The zero pairs are sides for which this procedure has neither a value slot nor a unit slot.
  constexpr PadSlots kPads{kPad, kPadUnit, kPadLeft, kPadLeftUnit, 0, 0, kPadTop, kPadTopUnit, 0, 0};
  struct Case {
    std::vector<std::pair<int, double>> numbers;
    std::string expected;
  };
  // An overall pad wins over the sides: with kPad 3 and kPadLeft 1 only pad=3% is written. Sides
  // alone form a parenthesized list in the writer's order, left before top, whatever order they
  // were set in. A unit without a value writes nothing.
  const Case cases[] = {
      {{}, ""},
      {{{kPad, 3}}, " pad=3"},
      {{{kPad, 3}, {kPadUnit, 5}, {kPadLeft, 1}}, " pad=3%"},
      {{{kPadTop, 2}, {kPadTopUnit, 1}, {kPadLeft, 1}}, " pad=( left=1 top=2px)"},
      {{{kPadLeftUnit, 2}}, ""},
  };
  for (const Case& c : cases) {
    Statement statement("T");
    for (const auto& [slot, value] : c.numbers) statement.number(slot, value);
    std::string text;
    TemplateOut out(text);
    // The return value tells whether anything was written, so it has to be false exactly when the
    // expected text is empty.
    EXPECT_EQ(tpl_write_pad(out, StatementOptions(statement.node(), kSlotCount), "pad", kPads),
              !c.expected.empty());
    EXPECT_EQ(text, c.expected);
  }
}

}  // namespace
