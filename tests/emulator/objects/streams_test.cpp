#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/emulator/objects/fixture.h"

namespace {

namespace fs = std::filesystem;

std::string read_stream(host::Stream& stream) {
  std::string text;
  EXPECT_TRUE(stream.read_all(text).ok());
  return text;
}

TEST_F(ObjectsTest, MemoryStreamAppendsInCallOrderAndOnReopen) {
  host::MemoryStream stream;
  ASSERT_TRUE(host::MemoryStream::create(stream).ok());
  ASSERT_TRUE(stream.open_write().ok());
  ASSERT_TRUE(stream.write("layout;").ok());
  ASSERT_TRUE(stream.write("").ok());
  ASSERT_TRUE(stream.write("end;").ok());
  int64_t size = 0;
  ASSERT_TRUE(stream.size(size).ok());
  EXPECT_EQ(size, 11);
  ASSERT_TRUE(stream.close().ok());
  ASSERT_TRUE(stream.open_write().ok());
  ASSERT_TRUE(stream.write("more;").ok());
  ASSERT_TRUE(stream.close().ok());
  ASSERT_TRUE(stream.open_read().ok());
  EXPECT_EQ(read_stream(stream), "layout;end;more;");
}

TEST_F(ObjectsTest, AppendStreamCopiesTheWholeSource) {
  host::MemoryStream source, target;
  ASSERT_TRUE(host::MemoryStream::create(source).ok());
  ASSERT_TRUE(host::MemoryStream::create(target).ok());
  ASSERT_TRUE(source.open_write().ok());
  ASSERT_TRUE(source.write("body").ok());
  ASSERT_TRUE(source.close().ok());
  ASSERT_TRUE(target.open_write().ok());
  ASSERT_TRUE(target.write("head ").ok());
  ASSERT_TRUE(source.open_read().ok());
  ASSERT_TRUE(source.append_to(target).ok());
  ASSERT_TRUE(target.close().ok());
  EXPECT_EQ(read_stream(target), "head body");
  EXPECT_EQ(read_stream(source), "body") << "the source is left as it was";
}

// A text far longer than the pieces a stream keeps it in, written in pieces of many sizes.
std::string long_text() {
  std::string text;
  for (std::size_t i = 0; text.size() < (std::size_t{1} << 20) + 7; ++i)
    text += std::to_string(i) + std::string(i % 1000, static_cast<char>('a' + i % 26));
  return text;
}

void write_in_pieces(host::Stream& stream, std::string_view text) {
  for (std::size_t at = 0, piece = 1; at < text.size(); at += piece, piece = piece * 7 % 100003 + 1)
    ASSERT_TRUE(stream.write(text.substr(at, piece)).ok());
}

TEST_F(ObjectsTest, LongTextsReadBackWhole) {
  const std::string text = long_text();
  host::MemoryStream source, target;
  ASSERT_TRUE(host::MemoryStream::create(source).ok());
  ASSERT_TRUE(host::MemoryStream::create(target).ok());
  ASSERT_TRUE(source.open_write().ok());
  write_in_pieces(source, text);
  ASSERT_TRUE(source.close().ok());
  int64_t size = 0;
  ASSERT_TRUE(source.size(size).ok());
  EXPECT_EQ(size, static_cast<int64_t>(text.size()));
  ASSERT_TRUE(source.open_read().ok());
  EXPECT_TRUE(read_stream(source) == text);
  ASSERT_TRUE(target.open_write().ok());
  ASSERT_TRUE(target.write("head ").ok());
  ASSERT_TRUE(source.append_to(target).ok());
  ASSERT_TRUE(target.close().ok());
  ASSERT_TRUE(target.open_read().ok());
  EXPECT_TRUE(read_stream(target) == "head " + text);
}

TEST_F(ObjectsTest, WritingToAClosedStreamIsRefused) {
  host::MemoryStream stream;
  ASSERT_TRUE(host::MemoryStream::create(stream).ok());
  EXPECT_TRUE(stream.write("x").failed());
  stream = host::MemoryStream();
  std::vector<std::string> problems = host_.end_step().problems;
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("not open for writing"), std::string::npos) << problems[0];
}

class FlatFileTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    dir_ = fs::temp_directory_path() / ("vu-objects-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    target_ = (dir_ / "out.txt").string();
  }
  void TearDown() override {
    ObjectsTest::TearDown();
    fs::remove_all(dir_);
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    return names;
  }
  fs::path dir_;
  std::string target_;
};

TEST_F(FlatFileTest, FileAppearsWhenClosed) {
  host::FlatFileStream stream;
  ASSERT_TRUE(host::FlatFileStream::create(stream, target_).ok());
  ASSERT_TRUE(stream.open_write().ok());
  ASSERT_TRUE(stream.write("first ").ok());
  ASSERT_TRUE(stream.write("second").ok());
  EXPECT_FALSE(fs::exists(target_)) << "nothing at the target before close";
  ASSERT_TRUE(stream.close().ok());
  std::ifstream in(target_);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "first second");
  EXPECT_EQ(files(), std::vector<std::string>{"out.txt"});
  ASSERT_TRUE(stream.open_read().ok());
  EXPECT_EQ(read_stream(stream), "first second");
}

TEST_F(FlatFileTest, LongFileReadsBackWhole) {
  const std::string text = long_text();
  host::FlatFileStream stream;
  ASSERT_TRUE(host::FlatFileStream::create(stream, target_).ok());
  ASSERT_TRUE(stream.open_write().ok());
  write_in_pieces(stream, text);
  ASSERT_TRUE(stream.close().ok());
  ASSERT_TRUE(stream.open_read().ok());
  EXPECT_TRUE(read_stream(stream) == text);
}

TEST_F(FlatFileTest, ReleasedWithoutCloseLeavesNoFile) {
  {
    std::ofstream(target_) << "old";
    host::FlatFileStream stream;
    ASSERT_TRUE(host::FlatFileStream::create(stream, target_).ok());
    ASSERT_TRUE(stream.open_write().ok());
    ASSERT_TRUE(stream.write("partial").ok());
  }
  EXPECT_EQ(files(), std::vector<std::string>{"out.txt"});
  std::ifstream in(target_);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "old") << "a failed run keeps the previous file whole";
}

// A path the host refuses is a file the program asked for and did not get: a warning that
// names it and says why, and a finding of the step.
TEST_F(FlatFileTest, BadPathsAreRefusedAtCreate) {
  struct Case {
    std::string path;
    std::string why;
  };
  const Case cases[] = {
      {"", "the path is empty"},
      {"a\nb", "the path holds a control character"},
      {"tab\there", "the path holds a control character"},
      {"x\x7Fy", "the path holds a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    {
      host::FlatFileStream stream;
      EXPECT_TRUE(host::FlatFileStream::create(stream, c.path).failed());
      EXPECT_FALSE(stream);
    }
    const std::string finding = "the file \"" + c.path + "\" could not be written: " + c.why + ".";
    EXPECT_EQ(host_.end_step().problems, std::vector<std::string>{finding});
    session_.begin_step();
  }
}

// The names stepK.template and stepK.renders.jsonl of the output folder are the run's own, for
// each step K it numbers (12 here) and in any case, however a path reaches that folder: the host
// refuses them at create, naming the run's file, and what is there stays whole. The same names
// elsewhere, names of that form the run does not write (K with a leading zero, 0, or beyond its
// steps) and other names there are files like any other; without an output folder the run
// writes none of its own.
TEST_F(FlatFileTest, TheRunsOwnFilesAreRefused) {
  const fs::path out = dir_ / "out";
  fs::create_directories(out / "sub");
  fs::create_symlink(out, dir_ / "alias");
  std::ofstream(out / "step1.template", std::ios::binary) << "the run's";
  struct Case {
    std::string path;
    std::string own;  // the run's file it names; empty: none, it is not refused
  };
  const Case cases[] = {
      // clang-format off
      {"step1.template", "step1.template"},
      {"step2.renders.jsonl", "step2.renders.jsonl"},
      {"step12.template", "step12.template"},
      {"STEP1.Template", "step1.template"},
      {"Step3.RENDERS.JSONL", "step3.renders.jsonl"},
      {"./step1.template", "step1.template"},
      {"sub/../step1.template", "step1.template"},
      {(out / "step1.renders.jsonl").string(), "step1.renders.jsonl"},
      {(dir_ / "alias" / "step2.template").string(), "step2.template"},
      {"../out/step9.renders.jsonl", "step9.renders.jsonl"},
      {"step01.template", ""},
      {"step0.template", ""},
      {"STEP00.renders.jsonl", ""},
      {"step100.template", ""},
      {"step99999999999999999999.template", ""},
      {"step1.templates", ""},
      {"step.template", ""},
      {"stepA.template", ""},
      {"step1.renders.json", ""},
      {"step1.template.vu", ""},
      {"sub/step1.template", ""},
      {"../step1.template", ""},
      // clang-format on
  };
  for (const bool with_output_folder : {true, false}) {
    host_.set_run_folders({dir_.string(), with_output_folder ? out.string() : std::string(), 12});
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path + (with_output_folder ? "" : " without an output folder"));
      // Without an output folder a relative path is taken from the current folder: only the
      // absolute ones are tried there.
      if (!with_output_folder && fs::path(c.path).is_relative()) continue;
      const bool refused = !c.own.empty() && with_output_folder;
      {
        host::FlatFileStream stream;
        EXPECT_EQ(host::FlatFileStream::create(stream, c.path).failed(), refused);
      }
      const std::vector<std::string> findings =
          refused ? std::vector<std::string>{"the file \"" + c.path +
                                             "\" could not be written: the run keeps the name " + c.own +
                                             " of the output folder for its own file."}
                  : std::vector<std::string>{};
      EXPECT_EQ(host_.end_step().problems, findings);
      session_.begin_step();
    }
  }
  // A host that no runner numbers the steps for keeps the names of the steps begun so far.
  host_.set_run_folders({dir_.string(), out.string()});
  const std::string current = "step" + std::to_string(host_.step_number()) + ".template";
  const std::string next = "step" + std::to_string(host_.step_number() + 1) + ".template";
  for (const std::string& name : {current, next}) {
    SCOPED_TRACE(name);
    host::FlatFileStream stream;
    EXPECT_EQ(host::FlatFileStream::create(stream, name).failed(), name == current);
  }
  EXPECT_EQ(
      host_.end_step().problems,
      std::vector<std::string>{"the file \"" + current + "\" could not be written: the run keeps the name " +
                               current + " of the output folder for its own file."});
  session_.begin_step();
  std::ifstream in(out / "step1.template", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the run's");
}

// A file the host cannot write fails the call that finds it (the open in a missing folder or
// under a regular file, the close over a folder) and is a finding of the step, which vuhost's
// exit status counts; the step's own code is the module's. A file it cannot read is not.
TEST_F(FlatFileTest, MissingDirectoryFailsAtOpen) {
  std::ofstream(dir_ / "plain") << "a file";
  fs::create_directories(dir_ / "folder");
  struct Case {
    fs::path path;
    bool open_fails;  // else the close does
    std::string finding;
  };
  const Case cases[] = {
      {dir_ / "no" / "such" / "f.txt", true,
       "the file \"" + (dir_ / "no/such/f.txt").string() +
           "\" could not be written: No such file or directory"},
      {dir_ / "plain" / "f.txt", true,
       "the file \"" + (dir_ / "plain/f.txt").string() + "\" could not be written: Not a directory"},
      {dir_ / "folder", false,
       "the file \"" + (dir_ / "folder").string() +
           "\" could not be written: it cannot replace what is there: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    {
      host::FlatFileStream stream;
      ASSERT_TRUE(host::FlatFileStream::create(stream, c.path.string()).ok());
      if (c.open_fails) {
        EXPECT_TRUE(stream.open_write().failed());
      } else {
        ASSERT_TRUE(stream.open_write().ok());
        ASSERT_TRUE(stream.write("text").ok());
        EXPECT_TRUE(stream.close().failed());
      }
    }
    EXPECT_EQ(host_.end_step().problems, std::vector<std::string>{c.finding + "."});
    session_.begin_step();
  }
  {
    host::FlatFileStream stream;
    ASSERT_TRUE(host::FlatFileStream::create(stream, (dir_ / "absent.txt").string()).ok());
    EXPECT_TRUE(stream.open_read().failed());
  }
  EXPECT_TRUE(host_.end_step().problems.empty());
  EXPECT_EQ(host_.log_lines().back(), "NOTE: host: stream_flatfile: cannot open \"" +
                                          (dir_ / "absent.txt").string() +
                                          "\" for reading: No such file or directory.");
  EXPECT_EQ(files(), (std::vector<std::string>{"folder", "plain"}));
}

}  // namespace
