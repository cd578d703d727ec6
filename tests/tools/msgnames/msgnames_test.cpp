// The message-name generator run on small catalogues: what the header declares for a
// message and for a word, and the catalogues it refuses; and run on the project's catalogue:
// each word's name stands for the text of its own entry, as the modules fetch it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "host/messages.h"
#include "tests/support/host_session.h"

namespace {

class MessageNamesTest : public ::testing::Test {
 protected:
  MessageNamesTest()
      : dir_(std::filesystem::path(::testing::TempDir()) / ("vumsgnames_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~MessageNamesTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Runs the generator on `catalogue`: its exit status, the header in `header`.
  int generate(const std::string& catalogue, std::string& header) {
    const std::filesystem::path in = dir_ / "test.catalog";
    const std::filesystem::path out = dir_ / "message_names.h";
    std::filesystem::remove(out);
    std::ofstream(in) << catalogue;
    const std::string command = std::string(MSGNAMES_PROGRAM) + " '" + in.string() + "' '" + out.string() +
                                "' 2>'" + (dir_ / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream written(out);
    std::stringstream text;
    text << written.rdbuf();
    header = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir_;
};

const char kCatalogue[] =
    "@names 854 chart\n"
    "854 18 - @no_variables ERROR: The input data set has no variables.\n"
    "854 6 TTT @role_needs_number ERROR: %2 needs a numeric variable; %N3 is character.\n"
    "854 1 - @word_frequency Frequency\n"
    "854 59 - The VUCHART Procedure\n";

TEST_F(MessageNamesTest, AWordIsDeclaredAsAWordAndHasNoSignature) {
  std::string header;
  ASSERT_EQ(generate(kCatalogue, header), 0);
  // Messages are issued: each is a MessageNumber with its signature listed.
  EXPECT_NE(header.find("inline constexpr ::host::MessageNumber no_variables{854, 18};\n"), std::string::npos)
      << header;
  EXPECT_NE(header.find("inline constexpr ::host::MessageNumber role_needs_number{854, 6};\n"),
            std::string::npos);
  EXPECT_NE(header.find("    {854, 18, \"\"},\n"), std::string::npos);
  EXPECT_NE(header.find("    {854, 6, \"TTT\"},\n"), std::string::npos);
  // A word is fetched, never issued: no message call may take it, so it is not a
  // MessageNumber and has no signature.
  EXPECT_NE(header.find("inline constexpr ::host::CatalogueWord word_frequency{854, 1};\n"),
            std::string::npos);
  EXPECT_EQ(header.find("{854, 1, "), std::string::npos);
  EXPECT_EQ(header.find("MessageNumber word_frequency"), std::string::npos);
  // An entry without a name is left out.
  EXPECT_EQ(header.find("854, 59"), std::string::npos);
}

// The set's namespace also holds the type `names`, a member for each of its names, so that a
// table is made once over either procedure's set.
TEST_F(MessageNamesTest, EachSetHasATypeOfItsNames) {
  std::string header;
  ASSERT_EQ(generate(kCatalogue, header), 0);
  EXPECT_NE(header.find("struct names {\n"
                        "  static constexpr auto no_variables = ::msg::chart::no_variables;\n"
                        "  static constexpr auto role_needs_number = ::msg::chart::role_needs_number;\n"
                        "  static constexpr auto word_frequency = ::msg::chart::word_frequency;\n"
                        "};\n"
                        "}  // namespace chart\n"),
            std::string::npos)
      << header;
  // The project's sets: a member stands for the name of its namespace, of the same type.
  static_assert(msg::matrix::names::no_variables == msg::matrix::no_variables);
  static_assert(msg::chart::names::no_variables == msg::chart::no_variables);
  static_assert(std::is_same_v<decltype(msg::chart::names::word_frequency), const host::CatalogueWord>);
}

TEST_F(MessageNamesTest, CataloguesItCannotNameAreRefused) {
  struct Case {
    const char* what;
    const char* catalogue;
  };
  const Case cases[] = {
      {"a word that takes an argument", "@names 854 chart\n854 2 T @word_percent Percent of %1\n"},
      {"a name given twice in one namespace",
       "@names 854 chart\n@names 860 chart\n854 1 - @word_sum Sum\n860 56 - @word_sum Sum\n"},
      {"a named entry of a set without @names", "854 1 - @word_frequency Frequency\n"},
      {"a name that is not lower case", "@names 854 chart\n854 1 - @Word_frequency Frequency\n"},
      {"a signature letter the host does not pass", "@names 854 chart\n854 3 X @bad_letter Bad %1\n"},
      {"a message named as the type of a set's names", "@names 854 chart\n854 4 - @names Names\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string header;
    EXPECT_EQ(generate(c.catalogue, header), 1);
    EXPECT_TRUE(header.empty()) << "no header is written";
  }
}

// A word of the project's catalogue: the entry that names it, and the text that follows.
struct CatalogueWordLine {
  std::string space, name, text;
  int32_t set = 0, number = 0;
};

std::vector<CatalogueWordLine> catalogue_words(const std::string& catalogue) {
  std::map<int32_t, std::string> spaces;  // by set, from the "@names SET NAMESPACE" lines
  std::vector<CatalogueWordLine> words;
  std::istringstream lines(catalogue);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first == "@names") {
      int32_t set = 0;
      fields >> set;
      fields >> spaces[set];
      continue;
    }
    if (first.empty() || first[0] == '#' || first[0] == '@') continue;
    CatalogueWordLine word;
    std::string signature, name;
    word.set = std::stoi(first);
    fields >> word.number >> signature >> name;
    if (name.rfind("@word_", 0) != 0) continue;
    word.name = name.substr(1);
    std::getline(fields >> std::ws, word.text);
    words.push_back(word);
  }
  for (CatalogueWordLine& word : words) word.space = spaces[word.set];
  return words;
}

// The generator run on the project's catalogue names each word in its set's namespace by the
// set and number of the entry that gives the name, and the host gives that entry's whole
// text for it (not cut to the room a word is fetched into): a wording changes in the
// catalogue alone.
TEST_F(MessageNamesTest, EachWordOfTheCatalogueIsItsOwnEntrysText) {
  std::ifstream in(MESSAGE_CATALOGUE);
  std::stringstream catalogue;
  catalogue << in.rdbuf();
  std::string header;
  ASSERT_EQ(generate(catalogue.str(), header), 0);
  const std::vector<CatalogueWordLine> words = catalogue_words(catalogue.str());
  // The header declares no other word.
  size_t declared = 0;
  for (size_t at = header.find("::host::CatalogueWord "); at != std::string::npos;
       at = header.find("::host::CatalogueWord ", at + 1))
    ++declared;
  EXPECT_EQ(declared, words.size());
  vutest::HostSession session;
  for (const CatalogueWordLine& word : words) {
    SCOPED_TRACE(word.space + "::" + word.name);
    const size_t open = header.find("namespace " + word.space + " {\n");
    const size_t close = header.find("}  // namespace " + word.space + "\n", open);
    ASSERT_NE(open, std::string::npos) << header;
    const std::string declaration = "inline constexpr ::host::CatalogueWord " + word.name + "{" +
                                    std::to_string(word.set) + ", " + std::to_string(word.number) + "};\n";
    const size_t at = header.find(declaration, open);
    EXPECT_TRUE(at != std::string::npos && at < close) << declaration;
    EXPECT_EQ(host::catalogue_word(host::CatalogueWord{word.set, word.number}), word.text);
  }
}

}  // namespace
