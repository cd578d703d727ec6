/*
 * Tests the graphics services around the colour code: the options block, the sub-library lookup,
 * graph entry names, the module trace switch, titles, footnotes and notes, and the options
 * statement. Most tests feed statements or options to the graphics host and read the effect back
 * through the genv_ and host_ calls that modules use. The options block and the title lines live
 * in the outer table and outlast a step, so several tests end the step, discard that table and
 * require that the log holds no finding. The last test sends the statements through the program
 * runner instead of the fixture.
 */
#include <cstdarg>
#include <cstring>
#include <string_view>

#include "host/genv.h"
#include "host/named_slots.h"
#include "host/services.h"
#include "tests/host/genv/fixture.h"

namespace {

// Returns a view into the block itself, so it must not outlive the block. The field is 8
// characters wide, padded with blanks and not terminated, so expected values carry their blanks.
std::string_view device_of(const GraphicsOptionsBlock& block) {
  return std::string_view(block.text_area + kDeviceFieldOffset, 8);
}

// ---------------------------------------------------------------- options block

TEST_F(GraphicsTest, OptionsBlockStartsWithItsDefaultsAndTheDevice) {
  // The device has to be set before the block is requested, since the request copies it into the
  // text area.
  gfx().set_graphics_option("DEVICE", "PNG");
  GraphicsOptionsBlock* block = genv_get_graph_block(nullptr, nullptr);
  ASSERT_NE(block, nullptr);
  // One block is reachable from both the control block and the sub-library, and it belongs to the
  // outer table, which is what lets it outlast the step.
  EXPECT_EQ(gfx().control_block()->options, block);
  EXPECT_EQ(gfx().sublibrary()->options, block);
  EXPECT_EQ(block->owner_table, &host.outer_table().base);
  EXPECT_EQ(device_of(*block), "PNG     ");
  EXPECT_EQ(block->version, 1);
  EXPECT_EQ(block->scale, -1.0);
  EXPECT_EQ(block->extents[2], 0.0625);
  EXPECT_EQ(block->extents[3], -0.0625);
  EXPECT_EQ(std::string_view(block->size_text, 8), "8.00    ");
  EXPECT_EQ(std::string_view(block->names[4], 8), "DEFAULT ");
  EXPECT_EQ(std::string_view(block->names[14], 8), "LOCAL   ");
  EXPECT_EQ(std::string_view(block->names[15], 8), "ORVWTR  ");
  EXPECT_EQ(std::string_view(block->names[19], 8), "WORK    ");
  EXPECT_EQ(std::string_view(block->names[0], 8), "        ");
  EXPECT_EQ(block->unset_fields[12], -1);
  EXPECT_EQ(block->limits[0], 1200);
  EXPECT_EQ(block->settings[2], 20);
  EXPECT_EQ(block->flags[0], 0x4A);
  EXPECT_EQ(block->flags[2], 0x88);
  EXPECT_EQ(block->mode_letters[1], 'G');
  EXPECT_EQ(block->one_word, 1);
}

// Two values mark the block as the old one: the sequence 77 and an extra sub-block. Both must
// survive into the next step, while the device changes.
TEST_F(GraphicsTest, OptionsBlockIsReusedOnTheNextStepWithOnlyTheDeviceRefreshed) {
  gfx().set_graphics_option("DEVICE", "PNG");
  GraphicsOptionsBlock* first = genv_get_graph_block(nullptr, nullptr);
  ASSERT_NE(first, nullptr);
  first->graph_sequence = 77;
  // Allocated from the outer pool as a module would do it, so that the cleanup routine has a
  // sub-block to free; blocks_kept is counted after it and includes it.
  first->sub_blocks_a[1] = host.outer_table().pool->allocate(40, 0x2000);
  size_t blocks_kept = host.outer_table().pool->blocks.size();
  end_step_clean();

  gfx().set_graphics_option("DEVICE", "SVGLONGNAME");
  begin_step("second");
  GraphicsOptionsBlock* second = genv_get_graph_block(nullptr, nullptr);
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->graph_sequence, 77);
  // The option has 11 characters and the field 8, so the name is cut to SVGLONGN.
  EXPECT_EQ(device_of(*second), "SVGLONGN");
  EXPECT_EQ(host.outer_table().pool->blocks.size(), blocks_kept);
  end_step_clean();

  // The cleanup routine frees the block and its sub-blocks once.
  host.discard_outer_table();
  EXPECT_EQ(host_findings(), 0);
}

TEST_F(GraphicsTest, AbsentDeviceOptionLeavesABlankDevice) {
  GraphicsOptionsBlock* block = genv_get_graph_block(nullptr, nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(device_of(*block), "        ");
}

// Covers a slot that exists under the right name but holds no block. The new block must go into
// that same slot, or the table's cleanup would not reach it.
TEST_F(GraphicsTest, AnEmptyOptionsSlotGetsAFreshBlockWithDefaultsKeptInTheSlot) {
  emu::SlotTable& outer = host.outer_table();
  // The handle carries the free routine and a null block. Discarding the outer table later uses it
  // to free the block that the request has put in.
  emu::CallbackHandle* handle =
      host.new_callback_handle(reinterpret_cast<void*>(&genv_free_graph_options), nullptr, &outer.base);
  int32_t index = outer.reserve(handle);
  outer.slots[index].name = "__GCB_GOPTIONS";

  GraphicsOptionsBlock* block = genv_get_graph_block(nullptr, nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(outer.block_at(index), block);
  EXPECT_EQ(std::string_view(block->names[15], 8), "ORVWTR  ");
  EXPECT_EQ(block->version, 1);
  end_step_clean();
  host.discard_outer_table();
  EXPECT_EQ(host_findings(), 0);
}

TEST_F(GraphicsTest, NoControlBlockGivesNoOptionsBlock) {
  end_step_clean();
  // The records are placed when a step starts, so this switch has to be set between two steps.
  // Without a control block both lookups must return null.
  gfx().set_place_step_records(false);
  host.begin_step("bare");  // no graphics records in this step
  EXPECT_EQ(genv_get_graph_block(nullptr, nullptr), nullptr);
  EXPECT_EQ(genv_find_gsublib(nullptr), nullptr);
}

TEST_F(GraphicsTest, SubLibraryIsFoundUnderEitherName) {
  EXPECT_EQ(genv_find_gsublib(nullptr), gfx().sublibrary());
  end_step_clean();
  // The slot name is changed between steps, because it takes effect when the next step places its
  // records.
  gfx().set_sublibrary_slot("__GCB_GSUBLIB");
  begin_step("other");
  EXPECT_EQ(genv_find_gsublib(nullptr), gfx().sublibrary());
}

// ---------------------------------------------------------------- graph entry names

std::string make_name() {
  // The name fills all eight characters and has no terminator, so the string is built with an
  // explicit length.
  char name[8];
  EXPECT_TRUE(genv_make_graph_entry_name(name).ok());
  return std::string(name, 8);
}

// The first name takes its last three characters from the clock. A second name within the same
// second finds the same prefix and counts one up, so E becomes F.
TEST_F(GraphicsTest, GraphNamesFollowTheClockAndDifferWithinOneSecond) {
  gfx().fix_clock({2026, 12, 14, 17, 30, 5});
  // Year 2026 mod 34 = 20 "K"; month 12 + 1 "D"; day 14 + 1 "F"; hour 17 "H";
  // s = 30 * 600 + 5 * 10 = 18050 = 13 * 1296 + 33 * 36 + 14: "D", "X", "E".
  EXPECT_EQ(make_name(), "GKDFHDXE");
  EXPECT_EQ(make_name(), "GKDFHDXF");
  EXPECT_EQ(gfx().prepare_calls, 2);
  // A new prefix starts the count from the clock again. 2040 is 60 x 34, so the year digit is 0;
  // month 1 + 1 is 2, day 2 + 1 is 3, and midnight gives 0 for the hour and 000 for the rest.
  gfx().fix_clock({2040, 1, 2, 0, 0, 0});
  EXPECT_EQ(make_name(), "G0230000");
}

TEST_F(GraphicsTest, GraphNameDigitsPastTheTableAreClamped) {
  gfx().fix_clock({2026, 12, 14, 17, 30, 5});
  // This first name stores the current prefix in the block. Without it the next call would see a
  // new prefix and take its number from the clock instead of the one set below.
  make_name();
  GraphicsOptionsBlock* block = genv_get_graph_block(nullptr, nullptr);
  ASSERT_NE(block, nullptr);
  block->graph_sequence = 36 * 1296;  // the next is 46657: q = 36, r = 0, u = 1
  // The leading digit would be 36, but the table ends at 35, so it becomes Z; 0 and 1 follow.
  EXPECT_EQ(make_name(), "GKDFHZ01");
}

// With no control block there is nowhere to keep the last name, so both calls compute the same one
// from the clock. That still counts as ok, unlike the next test, where a control block exists but
// its options block cannot be made.
TEST_F(GraphicsTest, GraphNameWithoutAnOptionsBlockHasNoKeptPrefix) {
  end_step_clean();
  gfx().set_place_step_records(false);
  host.begin_step("bare");
  gfx().fix_clock({2026, 12, 14, 17, 30, 5});
  EXPECT_EQ(make_name(), "GKDFHDXE");
  EXPECT_EQ(make_name(), "GKDFHDXE");
}

// The options block keeps the last name for the next one: when the control block is there
// but no options block can be made, the maker says that its name was not kept, since two
// bands of one fit could otherwise get the same name.
TEST_F(GraphicsTest, AGraphNameIsNotKeptWhenTheOptionsBlockCannotBeMade) {
  gfx().fix_clock({2026, 12, 14, 17, 30, 5});
  end_step_clean();
  int not_kept = 0;
  // Six rounds may go past the last host call the maker needs; in such a round nothing fails and
  // the name is kept.
  for (int n = 1; n <= 6; ++n) {
    begin_step("fail");
    host.set_fail_call(n);
    char name[8];
    const bool kept = genv_make_graph_entry_name(name).ok();
    host.set_fail_call(0);
    // The returned status must agree with the control block: ok exactly when an options block
    // hangs there. The name itself has to be right in either case.
    EXPECT_EQ(kept, gfx().control_block()->options != nullptr) << n;
    EXPECT_EQ(std::string(name, 8), "GKDFHDXE") << n;
    if (!kept) ++not_kept;
    (void)host.end_step();
    // Without this a block made in one round would serve the next, which would then count up from
    // its name instead of starting fresh.
    host.discard_outer_table();
  }
  // Guards the loop itself: if no round had hit a failure, the checks above would have said
  // nothing about the failing path.
  EXPECT_GT(not_kept, 0);
}

// ---------------------------------------------------------------- module trace switch

struct TraceCall {
  int mode;
  std::string text;
};
// The fakes are plain functions without a context argument, so they record into globals, which the
// trace test clears before each case.
std::vector<TraceCall> g_trace_calls;
int g_trace_class = 0;

// The variable argument is read for mode -1 alone, the mode in which a text is passed. Reading it
// in another mode would be undefined when the caller passes none.
int32_t fake_set_trace_state(int32_t, int32_t mode, ...) {
  va_list args;
  va_start(args, mode);
  std::string text = mode == -1 ? std::string(va_arg(args, const char*)) : std::string();
  va_end(args);
  g_trace_calls.push_back({mode, text});
  return 0;
}
int32_t fake_enable_trace_class(int32_t, int32_t trace_class, int32_t) {
  g_trace_class = trace_class;
  return 0;
}

// The label becomes the test's name through the lambda at the end of the table, so it must be
// unique and made of letters, digits and underscores.
struct TraceCase {
  const char* label;
  std::string option;
  const char* module;
  int32_t expected;
};

class ModuleTraceTest : public GraphicsTest, public ::testing::WithParamInterface<TraceCase> {};

// The fakes are installed before the query, because a traced module switches tracing on inside
// genv_module_traced. That takes two state calls, first mode -1 with a text and then mode 0, and
// the trace class 28. A result of 0 must make no state call.
TEST_P(ModuleTraceTest, OptionListDecides) {
  host.install<host::svc::host_set_trace_state>(fake_set_trace_state);
  host.install<host::svc::host_enable_trace_class>(fake_enable_trace_class);
  g_trace_calls.clear();
  g_trace_class = 0;
  gfx().set_system_option(4163, GetParam().option);
  EXPECT_EQ(genv_module_traced(GetParam().module), GetParam().expected);
  if (GetParam().expected != 0) {
    ASSERT_EQ(g_trace_calls.size(), 2u);
    EXPECT_EQ(g_trace_calls[0].mode, -1);
    EXPECT_EQ(g_trace_calls[1].mode, 0);
    EXPECT_EQ(g_trace_class, 28);
  } else {
    EXPECT_TRUE(g_trace_calls.empty());
  }
}

// Items are separated by blanks, an item without a value counts as 1, and the last match wins, so
// "orvvucha=3 orvvu*=0" gives 0. A star matches any ending; without it the whole name must agree.
// At the buffer's end, 1016 + 8 = 1024 characters are still read whole, while 1020 + 8 = 1028 lose
// the end of the name and match nothing.
INSTANTIATE_TEST_SUITE_P(
    Forms, ModuleTraceTest,
    ::testing::Values(TraceCase{"empty", "", "orvvucha", 0},
                      TraceCase{"prefix_star", "ORVVU*", "orvvucha", 1},
                      TraceCase{"full_name_value", "orvvucha=3", "orvvucha", 3},
                      TraceCase{"other_module_only", "orvvumat", "orvvucha", 0},
                      TraceCase{"longer_item", "orvvuchax", "orvvucha", 0},
                      TraceCase{"shorter_item", "orvvu", "orvvucha", 0},
                      TraceCase{"later_overrides", "orvvucha=3 orvvu*=0", "orvvucha", 0},
                      TraceCase{"among_others", "orvvumat  orvvucha=2 xyz", "orvvucha", 2},
                      TraceCase{"dash_in_name", "orvvucha", "- orvvucha", 1},
                      TraceCase{"fills_the_buffer", std::string(1016, ' ') + "orvvucha", "orvvucha", 1},
                      TraceCase{"cut_at_the_buffer", std::string(1020, ' ') + "orvvucha", "orvvucha", 0}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.label); });

// A missing option, unlike the empty one in the table, makes the read itself fail; the answer is
// still 0.
TEST_F(GraphicsTest, UnreadableTraceOptionGivesZero) {
  gfx().clear_system_option(4163);
  EXPECT_EQ(genv_module_traced("orvvucha"), 0);
}

// ---------------------------------------------------------------- titles

struct Line {
  // The zero and null defaults let a test tell that the call found no such line. The pointers
  // refer to storage of the host, so a Line should be read before a statement replaces it.
  int32_t length = 0;
  char* text = nullptr;
  int32_t item_bytes = 0;
  TitleItem* items = nullptr;
  // The length decides where the text ends, and a null text, as for a line that was skipped, reads
  // as an empty string.
  std::string str() const { return text ? std::string(text, static_cast<size_t>(length)) : std::string(); }
};

// With the other outputs null, the call writes the highest line number of the kind into number; T,
// F and N stand for titles, footnotes and notes.
int32_t count_of(char kind) {
  int32_t number = 0;
  genv_get_title_line(kind, &number, nullptr, nullptr, nullptr, nullptr);
  return number;
}

// Here number goes in and selects the line; it is a by-value parameter, so the caller's value is
// not touched.
Line line_of(char kind, int32_t number) {
  Line line;
  genv_get_title_line(kind, &number, &line.length, &line.text, &line.item_bytes, &line.items);
  return line;
}

TEST_F(GraphicsTest, TitleNumbersReplaceAndClearHigherLines) {
  EXPECT_EQ(count_of('T'), 0);
  statement("title 'Sales'");
  statement("title3 'Third'");
  EXPECT_EQ(count_of('T'), 3);
  EXPECT_EQ(line_of('T', 1).str(), "Sales");
  EXPECT_EQ(line_of('T', 1).item_bytes, 0);
  EXPECT_EQ(line_of('T', 2).text, nullptr);
  EXPECT_EQ(line_of('T', 3).str(), "Third");
  statement("title2 'Two'");
  EXPECT_EQ(count_of('T'), 2);
  EXPECT_EQ(line_of('T', 3).length, 0);
  statement("TITLE1 'It''s one'");
  EXPECT_EQ(count_of('T'), 1);
  EXPECT_EQ(line_of('T', 1).str(), "It's one");
  statement("title");
  EXPECT_EQ(count_of('T'), 0);
}

// Attributes and texts become items in the order they were written, and the texts are joined with
// a blank. In "A Bc" the first text item has offset 0 and length 1, the second offset 2 and length
// 2.
TEST_F(GraphicsTest, TitleAttributesBecomeItems) {
  statement("footnote2 color=red bold 'A' j=left 'Bc'");
  EXPECT_EQ(count_of('F'), 2);
  Line two = line_of('F', 2);
  EXPECT_EQ(two.str(), "A Bc");
  // The size is given in bytes, at 64 for each item: colour, bold, text, justification, text.
  ASSERT_EQ(two.item_bytes, 5 * 64);
  EXPECT_EQ(two.items[0].code, 'C');
  EXPECT_EQ(std::string_view(two.items[0].color, 16), "red             ");
  EXPECT_EQ(two.items[1].code, 'E');
  EXPECT_EQ(two.items[2].code, 'T');
  EXPECT_EQ(two.items[2].value, 0);
  EXPECT_EQ(two.items[2].length, 1);
  EXPECT_EQ(two.items[3].code, 'J');
  EXPECT_EQ(two.items[3].letter, 'L');
  EXPECT_EQ(two.items[4].code, 'T');
  EXPECT_EQ(two.items[4].value, 2);
  EXPECT_EQ(two.items[4].length, 2);
  // footnote1 cleared line 2.
  statement("footnote font='Arial/B' height=2in 'X'");
  EXPECT_EQ(count_of('F'), 1);
  Line one = line_of('F', 1);
  ASSERT_EQ(one.item_bytes, 4 * 64);
  EXPECT_EQ(one.items[0].code, 'F');
  // The font name sits in a block of its own whose length is in value, so the string is built from
  // both.
  EXPECT_EQ(
      std::string(static_cast<const char*>(one.items[0].block), static_cast<size_t>(one.items[0].value)),
      "Arial/B");
  EXPECT_EQ(one.items[1].code, 'H');
  EXPECT_EQ(one.items[1].number, 2.0);
  EXPECT_EQ(one.items[2].code, 'I');
  EXPECT_EQ(one.items[2].letter, 'I');
  EXPECT_EQ(one.items[3].code, 'T');
  end_step_clean();
  host.discard_outer_table();
  EXPECT_EQ(host_findings(), 0);
}

// Each statement breaks a different rule: a line number that is too high, an unknown option, an
// unknown unit. A bad statement must leave no line behind, hence the count of 0.
TEST_F(GraphicsTest, BadTitleStatementsAreReportedWithTheirLine) {
  statement("title11 'x'", 7);
  statement("title bogus 'x'", 8);
  statement("title height=2furlongs 'x'", 9);
  EXPECT_EQ(count_of('T'), 0);
  int errors = 0;
  for (const std::string& line : host.log_lines()) {
    // Calling rfind with position 0 tests for a prefix, so the message must start with the
    // severity and the line number passed to the statement.
    if (line.rfind("ERROR: line 7: TITLE11", 0) == 0) ++errors;
    if (line.rfind("ERROR: line 8: TITLE", 0) == 0 && line.find("bogus") != std::string::npos) ++errors;
    if (line.rfind("ERROR: line 9: TITLE", 0) == 0 && line.find("FURLONGS") != std::string::npos) ++errors;
  }
  EXPECT_EQ(errors, 3);
}

// An option applies to the texts after it, so options behind the last text have no effect and are
// named in a warning. The line is still set from its texts.
TEST_F(GraphicsTest, OptionsAfterTheLastTextAreAWarning) {
  struct Case {
    const char* statement;
    const char* warning;  // null: none
  };
  const Case cases[] = {
      {"title1 'Heights' color=blue bold",
       "WARNING: line 4: TITLE1: the options COLOR=, BOLD apply to no text: options apply to the texts that follow them."},
      {"footnote2 'a' j=left 'b' italic height=2in",
       "WARNING: line 4: FOOTNOTE2: the options ITALIC, HEIGHT= apply to no text: options apply to the texts that follow them."},
      {"note color=red",
       "WARNING: line 4: NOTE: the options COLOR= apply to no text: options apply to the texts that follow them."},
      {"title1 color=blue bold 'Heights' j=left 'x'", nullptr},
      {"title3 'plain'", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // The log grows over all cases, so its size is noted first and just the lines added by this
    // statement are compared.
    const size_t before = host.log_lines().size();
    statement(c.statement, 4);
    const std::vector<std::string> added(host.log_lines().begin() + static_cast<long>(before),
                                         host.log_lines().end());
    if (c.warning == nullptr) {
      EXPECT_TRUE(added.empty());
    } else {
      EXPECT_EQ(added, std::vector<std::string>{c.warning});
    }
  }
  // The line is kept as written, without the options that apply to no text.
  EXPECT_EQ(line_of('F', 2).str(), "a b");
  const Line footnote = line_of('F', 2);
  // Three items remain, text, justification and text; the trailing italic and height are not
  // stored.
  ASSERT_EQ(footnote.item_bytes, static_cast<int32_t>(3 * sizeof(TitleItem)));
  EXPECT_EQ(footnote.items[0].code, 'T');
  EXPECT_EQ(footnote.items[1].code, 'J');
  EXPECT_EQ(footnote.items[2].code, 'T');
  EXPECT_EQ(count_of('N'), 0) << "a note of options alone adds no line";
  statement("title1 'Heights' color=blue bold", 5);
  EXPECT_EQ(line_of('T', 1).str(), "Heights");
  EXPECT_EQ(line_of('T', 1).item_bytes, 0);
  // Options alone clear the lines from their number on, as an empty statement does.
  statement("title2 'b'", 6);
  statement("title2 height=3 font='Arial'", 7);
  EXPECT_EQ(line_of('T', 2).text, nullptr);
  EXPECT_EQ(line_of('T', 1).str(), "Heights");
}

// Notes carry no number in the statement; each one is appended, and an empty note clears them all.
TEST_F(GraphicsTest, NotesCountInOrderOfEntryAndCanBeCleared) {
  statement("note 'first'");
  statement("note 'second'");
  EXPECT_EQ(count_of('N'), 2);
  EXPECT_EQ(line_of('N', 2).str(), "second");
  statement("note");
  EXPECT_EQ(count_of('N'), 0);
}

const GrammarDescriptor* g_released_source = nullptr;
int g_releases = 0;
// The address of the counter serves as a recognisable handle, so the release fake can check that
// it gets back what was handed out here.
void* fake_get_parser_handle(const GrammarDescriptor*) { return &g_releases; }
// Counts a release when both the handle and the code 24 are right, so a wrong argument shows up as
// a missing release.
int32_t fake_release_parser_object(void* handle, int32_t code, int32_t) {
  if (handle == &g_releases && code == 24) ++g_releases;
  return 0;
}

TEST_F(GraphicsTest, ClearingNoteLinesFreesThemThroughTheOuterPool) {
  host.install<host::svc::host_get_parser_handle>(fake_get_parser_handle);
  host.install<host::svc::host_release_parser_object>(fake_release_parser_object);
  statement("note font='Mono' 'one'");
  statement("note 'two'");
  // Counted after both notes are entered, so the difference further down is what the clearing
  // freed. The first note accounts for four blocks, since its font adds an item array and a font
  // block; the second for two.
  size_t before = host.outer_table().pool->blocks.size();
  genv_clear_note_lines(g_released_source);
  EXPECT_EQ(g_releases, 1);
  EXPECT_EQ(count_of('N'), 0);
  // Two nodes, two texts, one item array and one font block.
  EXPECT_EQ(before - host.outer_table().pool->blocks.size(), 6u);
  end_step_clean();
  host.discard_outer_table();
  EXPECT_EQ(host_findings(), 0);
}

// The catalogue text is present from the start, yet the default title stays until the option is
// set to 1. The replacement is then cut to 32 characters, and the text item must carry the new
// length too, or it would point past the end.
TEST_F(GraphicsTest, DefaultFirstTitleIsReplacedOnlyWhenAsked) {
  host.catalogue().add(205, 121, "", "A replacement title that is longer than thirty-two bytes");
  gfx().set_default_title("The System");
  Line kept = line_of('T', 1);
  EXPECT_EQ(kept.str(), "The System");
  EXPECT_EQ(kept.items[0].value, 10);

  gfx().set_numeric_option("RVXLANGCHG", 1);
  Line replaced = line_of('T', 1);
  EXPECT_EQ(replaced.length, 32);
  EXPECT_EQ(replaced.str(), "A replacement title that is long");
  EXPECT_EQ(replaced.items[0].value, 32);
}

// One statement reaches several stores: device, debug and missing are read as graphics options,
// varnames and sysopt77 as system options by number, rvxlangchg by name as a number, and clock
// through the time calls.
TEST_F(GraphicsTest, OptionsStatementSetsTheOptionsTheModulesRead) {
  statement(
      "options device=png debug='SYN' missing='.' vutrace='orvvucha=2' varnames=ANY rvxlangchg=1 "
      "clock='2030-02-03 04:05:06' sysopt77=x");
  int64_t length = 0;
  EXPECT_STREQ(host_get_graphics_option("DEVICE", &length), "PNG");
  EXPECT_EQ(length, 3);
  EXPECT_STREQ(host_get_graphics_option("DEBUG", &length), "SYN");
  EXPECT_STREQ(host_get_graphics_option("MISSING", &length), ".");
  EXPECT_EQ(host_get_graphics_option("NOSUCH", &length), nullptr);

  char buffer[8];
  char* pointer = buffer;
  // The length goes in as the buffer's capacity and comes back as the length of the value, so it
  // is set to 8 again before the next read. The value is not terminated.
  length = 8;
  ASSERT_EQ(host_get_system_option(0, 4429, 0, 0, 0, &pointer, &length, 0, host::step_table()), 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "ANY");
  length = 8;
  ASSERT_EQ(host_get_system_option(0, 77, 0, 0, 0, &pointer, &length, 0, host::step_table()), 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "x");
  // An option number that was never set must be refused with a non-zero code.
  EXPECT_NE(host_get_system_option(0, 12345, 0, 0, 0, &pointer, &length, 0, host::step_table()), 0);

  double value = 0;
  ASSERT_EQ(host_get_system_option_by_name("RVXLANGCHG", 10, 0, 0, 4, &value, 0, host::step_table()), 0);
  EXPECT_EQ(value, 1.0);

  int32_t a = 0, b = 0, year = 0;
  // For 2030-02-03 the first output is the month, 2, and the second the day, 3.
  host_today(&a, &b, &year);
  EXPECT_EQ(year, 2030);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  // Hour, minute and second are all taken from this one reading, so they belong to the same
  // moment.
  double now = host_time_now();
  EXPECT_EQ(host_hour(now), 4);
  EXPECT_EQ(host_minute(now), 5);
  EXPECT_EQ(host_second(now), 6);
}

// The host keeps a keyword option's value in upper case, however it was typed, and a text
// option's as written.
TEST_F(GraphicsTest, KeywordOptionsAreKeptInUpperCaseAndTextsAsWritten) {
  struct Case {
    const char* statement;
    int32_t system_option;  // 0: the graphics option below
    const char* graphics_option;
    const char* kept;
  };
  // The value's case depends on the option, not on quotes: 'v7' becomes V7, while 'OrvVucha=2'
  // stays. Setting number 4429 through sysopt keeps "any" as typed, although varnames writes the
  // same option in upper case.
  const Case cases[] = {
      {"options varnames=any", 4429, "", "ANY"},   {"options VarNames='v7'", 4429, "", "V7"},
      {"options device=svg", 0, "DEVICE", "SVG"},  {"options vutrace='OrvVucha=2'", 4163, "", "OrvVucha=2"},
      {"options missing='x'", 0, "MISSING", "x"},  {"options debug=syn", 0, "DEBUG", "syn"},
      {"options sysopt4429=any", 4429, "", "any"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    statement(c.statement);
    const std::string* kept = c.system_option != 0 ? gfx().system_option(c.system_option)
                                                   : gfx().graphics_option(c.graphics_option);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, c.kept);
  }
  statement("options colorset=mine");
  EXPECT_EQ(gfx().active_set_name(), "MINE");
}

// The valid value is set first, so the check can show that a refused statement leaves the earlier
// one in place. The message repeats the refused word as it was typed.
TEST_F(GraphicsTest, AKeywordOptionTakesOnlyItsKeywords) {
  statement("options varnames=any");
  statement("options varnames=anyy", 3);
  EXPECT_EQ(*gfx().system_option(4429), "ANY");
  EXPECT_EQ(
      host.log_lines().back(),
      "ERROR: line 3: OPTIONS: option VARNAMES= takes ANY or V7, not 'anyy'; the statement is ignored.");
}

// An unknown option name gives a warning, whereas a wrong keyword for a known option is an error.
TEST_F(GraphicsTest, UnknownOptionIsAWarning) {
  statement("options nosuch=1", 4);
  bool warned = false;
  for (const std::string& line : host.log_lines())
    warned = warned || line.rfind("WARNING: line 4: option NOSUCH", 0) == 0;
  EXPECT_TRUE(warned);
}

}  // namespace

namespace {

TEST_F(GraphicsTest, ProgramStatementsReachTheGraphicsHost) {
  {
    // The inner block ends the runner's life before the findings are counted, so anything its
    // destruction logs is included.
    emu::ProgramRunner runner(host, emu::RunSettings{});
    emu::register_graphics_statements(runner, host);
    runner.run("options device=svg;\ntitle 'One';\ntitle2 color=blue 'Two';\nfootnote3 'Foot';\n");
    EXPECT_EQ(count_of('T'), 2);
    EXPECT_EQ(line_of('T', 2).str(), "Two");
    // The colour and the text make two items. The count of 3 below comes from footnote3 alone, as
    // the highest number in use.
    EXPECT_EQ(line_of('T', 2).item_bytes, 2 * 64);
    EXPECT_EQ(count_of('F'), 3);
    EXPECT_EQ(*gfx().graphics_option("device"), "SVG");
  }
  EXPECT_EQ(host_findings(), 0);
}

}  // namespace
