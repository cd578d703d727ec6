// Parser set-up: the DEBUG option, the descriptor, registration and their failure paths.
#include <string>

#include "host/services.h"
#include "host/status.h"
#include "tests/host/statement/fixture.h"

#include "tests/support/message_id.h"

namespace {

using namespace vutest;

using SetupTest = ParseSession;

struct DebugCase {
  const char* name;
  std::string option;
  int syntax, semantic;
};

class DebugOptionTest : public ParseSession, public testing::WithParamInterface<DebugCase> {};

TEST_P(DebugOptionTest, TraceBytesAndLevelFollowTheOption) {
  const DebugCase& c = GetParam();
  emu::graphics_host().set_graphics_option("DEBUG", c.option);
  ASSERT_TRUE(host::genv_read_debug_option());
  ParseControlBlock* pcb = control();
  ASSERT_NE(pcb, nullptr);
  EXPECT_EQ(pcb->syntax_trace, c.syntax);
  EXPECT_EQ(pcb->semantic_trace, c.semantic);
  EXPECT_NE(pcb->parser_handle_a, 0u);
  EXPECT_NE(pcb->parser_handle_b, 0u);
  EXPECT_NE(pcb->parser_handle_c, 0u);
  EXPECT_NE(pcb->parser_work_word, 0u);
  // Only the control block stays: a long option's work buffer has been freed.
  EXPECT_EQ(host().pool_a().blocks.size(), 1u);

  // The level reaches the host parser: traces of each kind appear in the log.
  emu::set_standalone_statements(host(), "testplot data=class; plot x=age y=height;",
                                 folder_.path().string());
  GrammarDescriptor* descriptor = host::host_create_statement_parser(kTestGrammar);
  ASSERT_NE(descriptor, nullptr);
  EXPECT_EQ(host::host_run_statement_parser(descriptor, 0), 0) << log_text();
  EXPECT_EQ(log_has("SYN: "), c.syntax == 1);
  EXPECT_EQ(log_has("SEM: "), c.semantic == 1);
  expect_clean(session_.end_step());
}

std::string long_option(const std::string& tail) { return std::string(250, 'x') + tail; }

INSTANTIATE_TEST_SUITE_P(
    Forms, DebugOptionTest,
    testing::Values(DebugCase{"BothLowerCase", "syn sem", 1, 1}, DebugCase{"SemanticAlone", "SEM", 0, 1},
                    DebugCase{"SyntaxAlone", "Syn", 1, 0},
                    DebugCase{"InsideLongerWords", "SYNTAX,SEMANTICS", 1, 1},
                    DebugCase{"Blanks", "     ", 0, 0}, DebugCase{"Empty", "", 0, 0},
                    DebugCase{"NeitherWord", "on", 0, 0},
                    DebugCase{"LongerThanTheBufferSearchedWhole", long_option(" sem"), 0, 1},
                    DebugCase{"LongWithBoth", "syn" + long_option("sem"), 1, 1}),
    [](const testing::TestParamInfo<DebugCase>& info) { return std::string(info.param.name); });

TEST_F(SetupTest, AbsentOptionGivesNoTrace) {
  ASSERT_TRUE(host::genv_read_debug_option());
  EXPECT_EQ(control()->syntax_trace, 0);
  EXPECT_EQ(control()->semantic_trace, 0);
}

TEST_F(SetupTest, DescriptorIsTheTemplateWithTheTables) {
  ASSERT_TRUE(host::genv_read_debug_option());
  GrammarDescriptor* descriptor = host::host_create_statement_parser(kTestGrammar);
  ASSERT_NE(descriptor, nullptr);
  const GrammarDescriptor& model = vu_grammar_template_testplot();
  EXPECT_EQ(descriptor->terminal_count, model.terminal_count);
  EXPECT_EQ(descriptor->prediction_entries, model.prediction_entries);
  EXPECT_EQ(descriptor->tables.prediction_table, vu_grammar_tables_testplot().prediction_table);
  EXPECT_EQ(descriptor->tables.repair_string_pool, vu_grammar_tables_testplot().repair_string_pool);
  EXPECT_EQ(descriptor->registration_handle_1, 0u);
  EXPECT_EQ(descriptor->parser_instance, 0u);
  emu::set_standalone_statements(host(), "testplot data=class;", folder_.path().string());
  host::host_run_statement_parser(descriptor, 0);
  // Both routines registered and an instance taken for this run.
  EXPECT_NE(descriptor->registration_handle_1, 0u);
  EXPECT_NE(descriptor->registration_handle_2, 0u);
  EXPECT_NE(descriptor->parser_instance, 0u);
  expect_clean(session_.end_step());
}

// Fault injection: the Nth failable host call of the step fails. The set-up's failable calls
// are, in order: the control block, (a long DEBUG option's buffer,) the descriptor, then the
// registrations of the two parser routines.
struct FailureCase {
  const char* name;
  bool long_debug;
  int fail_call;
  int return_code;
  bool registration_message;
};

class SetupFailureTest : public ParseSession, public testing::WithParamInterface<FailureCase> {};

TEST_P(SetupFailureTest, StepEndsWithoutParsing) {
  const FailureCase& c = GetParam();
  if (c.long_debug) emu::graphics_host().set_graphics_option("DEBUG", long_option("syn"));
  bool parse_started = false;
  emu::ParseObserver observer;
  observer.before_parse = [&](const emu::ParseView&) {
    parse_started = true;
    return true;
  };
  emu::set_parse_observer(host(), observer);
  host().set_fail_call(c.fail_call);
  EXPECT_EQ(parse("testplot data=class;"), host::StepParse::StepEnded);
  EXPECT_FALSE(parse_started);
  EXPECT_EQ(host().return_code(), c.return_code);
  std::vector<std::string> expected_messages;
  // Running out of memory while setting up says so before the step ends.
  if (c.return_code == host::kReturnNoMemory)
    expected_messages.push_back(id(emu::own_message::out_of_memory));
  if (c.registration_message) expected_messages.push_back(id(msg::host::parser_not_registered));
  EXPECT_EQ(message_ids(host()), expected_messages);
  host().set_fail_call(0);
  const emu::StepReport report = session_.end_step();
  // After a failed registration the descriptor was never handed to the host: the set-up
  // gives it back itself. Nothing may be left on any path.
  EXPECT_EQ(report.problems, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SetupFailureTest,
    testing::Values(FailureCase{"ControlBlock", false, 1, host::kReturnNoMemory, false},
                    FailureCase{"DebugBuffer", true, 2, host::kReturnNoMemory, false},
                    FailureCase{"Descriptor", false, 2, host::kReturnNoMemory, false},
                    FailureCase{"FirstRegistration", false, 3, host::kReturnParserRegistration, true},
                    FailureCase{"SecondRegistration", false, 4, host::kReturnParserRegistration, true},
                    FailureCase{"SecondRegistrationAfterLongDebug", true, 5, host::kReturnParserRegistration,
                                true}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(SetupTest, StatementErrorsLeaveTheErrorStateAndNameThePlace) {
  EXPECT_EQ(parse("testplot data=class;\nplot x=age y=height / bogus=1;"), host::StepParse::StatementErrors);
  EXPECT_NE(control()->error_state, 0);
  EXPECT_TRUE(log_has("ERROR: line 2, column 23: syntax error at \"bogus\"")) << log_text();
  expect_clean(session_.end_step());
}

TEST_F(SetupTest, MissingDataSetIsAnErrorNamingTheFile) {
  EXPECT_EQ(parse("testplot data=nowhere;"), host::StepParse::StatementErrors);
  EXPECT_TRUE(log_has("nowhere")) << log_text();
  expect_clean(session_.end_step());
}

TEST_F(SetupTest, NoDefaultInputDataSet) {
  EXPECT_EQ(parse("testplot;"), host::StepParse::StatementErrors);
  EXPECT_TRUE(log_has("no default input data set")) << log_text();
}

TEST_F(SetupTest, ByVariableOrderIsCheckedWhenTheModuleReads) {
  // CLASS is sorted by Sex, not by Name: the parse succeeds, reading stops with the host's message.
  ASSERT_EQ(parse("testplot data=class; by name;"), host::StepParse::Parsed) << log_text();
  DataSetHandle* input =
      host::slot_read_data_set(host::statement_slot(*host::procedure_statement(control()), 1));
  int groups = 0;
  while (host_view_next_group(input) != 0 && groups < 10) ++groups;
  EXPECT_EQ(message_ids(host()), std::vector<std::string>{id(emu::own_message::by_group_out_of_order)});
}

}  // namespace
