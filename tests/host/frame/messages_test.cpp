#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <utility>

#include "host/messages.h"
#include "tests/support/host_session.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace {

TEST(Messages, TextArgumentsArePassedAsLengthAndPointer) {
  vutest::HostSession session;
  std::string_view variable("NameXYZ", 4);  // not zero-ended at its length
  host::message<msg::chart::attribute_map_conflict>(variable);
  ASSERT_EQ(session.host().messages().size(), 1u);
  const emu::MessageRecord& record = session.host().messages()[0];
  EXPECT_EQ(record.set, 854);
  EXPECT_EQ(record.number, 81);
  EXPECT_EQ(record.args, (std::vector<std::string>{"Name"}));
  EXPECT_EQ(
      record.text,
      "WARNING: Variable Name is already used with another attribute map; the attribute map is not used.");
}

// Every message the modules may issue is in the catalogue, and the catalogue's text reads
// the arguments the callers pass: a text that read more would read what no caller gave.
TEST(Messages, EveryModuleMessageIsInTheCatalogueWithItsArguments) {
  emu::MessageCatalogue catalogue;
  catalogue.load_file(emu::default_catalogue_path());
  std::set<std::pair<int32_t, int32_t>> seen;
  for (const host::MessageSignature& entry : host::kMessageSignatures) {
    SCOPED_TRACE(id({entry.set, entry.number}));
    EXPECT_TRUE(seen.insert({entry.set, entry.number}).second) << "listed twice";
    const emu::MessageCatalogue::Entry* found = catalogue.find(entry.set, entry.number);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->signature, entry.arguments);
  }
  for (const host::ExtraArguments& extra : host::kExtraArguments) {
    SCOPED_TRACE(id(extra.message));
    const std::string_view arguments = host::message_signature(extra.message);
    EXPECT_EQ(extra.arguments.substr(0, arguments.size()), arguments);
  }
}

// A word is cut to the room it is fetched into, and the blanks the cut leaves at its end are
// dropped; an entry the catalogue lacks is empty.
TEST(Messages, AWordIsCutToItsRoom) {
  vutest::HostSession session;
  struct Case {
    size_t capacity;
    const char* text;
  };
  // "Confidence Ellipse of the Mean": 30 characters, a blank after the 10th and the 18th.
  const Case cases[] = {
      {host::kWordCapacity, "Confidence Ellipse of the Mean"},
      {30, "Confidence Ellipse of the Mean"},
      {29, "Confidence Ellipse of the Mea"},
      {19, "Confidence Ellipse"},
      {11, "Confidence"},
      {0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    EXPECT_EQ(host::catalogue_word(msg::chart::word_mean_ellipse, c.capacity), c.text);
  }
  EXPECT_EQ(host::catalogue_word(host::CatalogueWord{854, 9999}), "");
}

// A message some callers pass more arguments than its text shows: the host reads what the
// text names and the rest goes unread.
TEST(Messages, ArgumentsTheTextDoesNotShowAreLeftUnread) {
  vutest::HostSession session;
  host::message<msg::chart::rattrmap_lacks_columns>();
  host::message<msg::chart::rattrmap_lacks_columns>(int32_t{-1});
  ASSERT_EQ(session.host().messages().size(), 2u);
  for (const emu::MessageRecord& record : session.host().messages()) {
    EXPECT_TRUE(record.args.empty());
    EXPECT_EQ(record.text, "WARNING: The RATTRMAP data set lacks the variables ID and MIN; it is not used.");
  }
}

TEST(Messages, NumbersArePassedByValue) {
  vutest::HostSession session;
  host::message<msg::host::too_many_observations>(2000000, 2000001);
  ASSERT_EQ(session.host().messages().size(), 1u);
  EXPECT_EQ(session.host().messages()[0].args, (std::vector<std::string>{"2000000", "2000001"}));
}

TEST(Messages, ObjectErrorNamesTheStatus) {
  vutest::HostSession session;
  host_report_object_error(0, static_cast<int32_t>(0x80008026u));
  ASSERT_EQ(session.host().messages().size(), 1u);
  EXPECT_EQ(session.host().messages()[0].text,
            "ERROR: A host object, sort or view call failed (status 0x80008026).");
}

// Lack of memory the host reported is an error of the step: a module that goes on and sets
// a lower code at the end does not make the step a success.
TEST(Messages, OutOfMemoryKeepsTheStepCodeNonZero) {
  vutest::HostSession session;
  host_report_no_memory(64);
  host_set_return_code(0, 0);
  ASSERT_EQ(session.host().messages().size(), 1u);
  EXPECT_EQ(session.end_step().return_code, 112);
}

TEST(Messages, CatalogueLinesAreChecked) {
  std::string path = testing::TempDir() + "/bad" + std::to_string(getpid()) + ".catalog";
  std::ofstream(path) << "854 1 TQ bad letter\n";
  emu::MessageCatalogue catalogue;
  EXPECT_THROW(catalogue.load_file(path), std::runtime_error);
  std::ofstream(path) << "854 1 T one\n854 1 T two\n";
  EXPECT_THROW(emu::MessageCatalogue().load_file(path), std::runtime_error) << "a message given twice";
  // Each mark of the host's own must name a message the catalogue holds, by set and number.
  for (const char* mark : {"@file_not_written", "@refuses_character"}) {
    std::ofstream(path) << mark << " 854 2\n854 1 T one\n";
    EXPECT_THROW(emu::MessageCatalogue().load_file(path), std::runtime_error) << mark << " of no message";
    std::ofstream(path) << "854 1 T one\n" << mark << " 854\n";
    EXPECT_THROW(emu::MessageCatalogue().load_file(path), std::runtime_error)
        << mark << " without its number";
  }
  // A mark may stand before the message it marks; only that message is marked, in its own set.
  std::ofstream(path) << "@file_not_written 854 1\n@refuses_character 854 2\n854 1 T one\n854 2 T two %N1\n";
  emu::MessageCatalogue marked;
  marked.load_file(path);
  EXPECT_TRUE(marked.says_file_not_written(854, 1));
  EXPECT_FALSE(marked.says_file_not_written(854, 2));
  EXPECT_TRUE(marked.refuses_character(854, 2));
  EXPECT_FALSE(marked.refuses_character(854, 1));
}

// A file the program asked for and did not get is one finding of the step, whoever refused
// it: the host's, which names the path it could not write and why, and which the module's
// warning that follows only repeats; or the module's warning when the host never saw the name.
TEST(Messages, AFileNotWrittenIsOneFindingWhoeverRefusedIt) {
  vutest::HostSession session;
  emu::Host& host = session.host();
  host.file_not_written("/out/t.vu", "No such file or directory");
  host::message<msg::matrix::template_file_not_written>(std::string_view("t.vu"));
  host::message<msg::matrix::template_file_not_written>(std::string_view(""));
  host::message<msg::matrix::template_file_not_written>(std::string_view("u.vu"));
  EXPECT_EQ(host.log_lines(),
            (std::vector<std::string>{
                "WARNING: host: the file \"/out/t.vu\" could not be written: No such file or directory.",
                "WARNING: The template file t.vu could not be written.",
                "WARNING: The template file '' could not be written.",
                "WARNING: The template file u.vu could not be written.",
            }));
  EXPECT_EQ(session.end_step().problems,
            (std::vector<std::string>{
                "the file \"/out/t.vu\" could not be written: No such file or directory.",
                "The template file '' could not be written.",
                "The template file u.vu could not be written.",
            }));
  // What the host refused in one step is not answered by a warning of the next.
  session.begin_step();
  host.file_not_written("/out/t.vu", "Permission denied");
  session.end_step();
  session.begin_step();
  host::message<msg::matrix::template_file_not_written>(std::string_view("t.vu"));
  EXPECT_EQ(session.end_step().problems,
            std::vector<std::string>{"The template file t.vu could not be written."});
}

TEST(Messages, MessageMissingFromTheCatalogueIsReported) {
  vutest::HostSession session;
  host_issue_message(854, 9999);
  emu::StepReport report = session.end_step();
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0], "message 854-9999 is not in the catalogue");
}

}  // namespace
