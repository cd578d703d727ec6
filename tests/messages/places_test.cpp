// Whole steps whose messages say where something is: the file a data set's name picks, the BY
// group and panel cell a renderer's finding is about, and a BY or class variable named twice.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "message_steps.h"

namespace {

using namespace vumessages;

class PlaceTest : public MessageTextTest {
 protected:
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
};

// A data set's name picks the one entry of the library folder whose name matches it when case is
// ignored; two such files, whatever the spelling of the name, are an error naming both, and a
// folder of the name is told as a folder. Both procedures open their input alike.
TEST_F(PlaceTest, ANameMatchingTwoFilesOrAFolderIsAnError) {
  write("Twins.csv", "a\n1\n2\n");
  write("twins.csv", "a\n1\n2\n3\n");
  std::filesystem::create_directories(dir_ / "bad_folder.csv");
  const auto opened = [this](int column, const std::string& name, const std::string& reason) {
    return "ERROR: line 1, column " + std::to_string(column) + ": data set " + name +
           " in the library folder " + lib() + " cannot be opened: " + reason;
  };
  const auto twins = [](const std::string& spelt) {
    return "the folder has 2 entries named " + spelt + ".csv when case is ignored: Twins.csv, twins.csv";
  };
  const std::string folder = "the entry bad_folder.csv is a folder, not a file";
  const std::vector<Case> cases = {
      {"VUCHART, the lower-case spelling",
       "proc vuchart data=twins; scatter x=a y=a; run;",
       112,
       {opened(19, "twins", twins("twins"))}},
      {"VUCHART, the spelling of one of the files",
       "proc vuchart data=Twins; scatter x=a y=a; run;",
       112,
       {opened(19, "Twins", twins("Twins"))}},
      {"VUMATRIX, capitals with a library",
       "proc vumatrix data=work.TWINS; panelby a; scatter x=a y=a; run;",
       112,
       {opened(20, "work.TWINS", twins("TWINS"))}},
      {"VUCHART, a folder",
       "proc vuchart data=bad_folder; scatter x=a y=a; run;",
       112,
       {opened(19, "bad_folder", folder)}},
      {"VUMATRIX, a folder",
       "proc vumatrix data=BAD_FOLDER; panelby a; scatter x=a y=a; run;",
       112,
       {opened(20, "BAD_FOLDER", folder)}},
  };
  expect_cases(cases);
}

}  // namespace
