// The optional data sets a step may name (VUANNO=, DATTRMAP=, RATTRMAP=) that cannot be used:
// each is dropped with its warning and the step still ends 0. Both procedures' step tests run
// the one table of cases, each with its own messages.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace vutest {

// The data sets the cases name: "broken" cannot be used, "idonly" lacks the VALUE and MIN
// columns, "anno", "dmap" and "rmap" are sound.
inline const std::pair<const char*, const char*> kOptionalDataSets[] = {
    {"anno.csv", "function,x1,y1,label\ntext,1,1,A\n"},
    {"broken.csv", "id,value,min\nA,red,1\n"},
    {"broken.json", R"({"attributes": {"unusable": 1}})"},
    {"idonly.csv", "id\nA\n"},
    {"dmap.csv", "ID,Value\nA,red\n"},
    {"rmap.csv", "id,min\nA,1\n"},
};

// Why a data set is dropped: a procedure's warnings in this order.
enum class Dropped { unusable, dattrmap_lacks_column, rattrmap_lacks_column };
using DroppedMessages = std::array<std::string, 3>;

struct OptionalDataSetCase {
  const char* options;           // of the procedure statement
  std::vector<Dropped> dropped;  // the warnings, in the order the step issues them
  const char* argument;          // the option the first "cannot be used" names; none without one
};

inline const OptionalDataSetCase kOptionalDataSetCases[] = {
    {"vuanno=broken", {Dropped::unusable}, "VUANNO"},
    {"dattrmap=broken", {Dropped::unusable}, "DATTRMAP"},
    {"rattrmap=broken", {Dropped::unusable}, "RATTRMAP"},
    {"dattrmap=idonly", {Dropped::dattrmap_lacks_column}, nullptr},
    {"rattrmap=idonly", {Dropped::rattrmap_lacks_column}, nullptr},
    {"dattrmap=dmap rattrmap=broken", {Dropped::unusable}, "RATTRMAP"},
    {"vuanno=anno dattrmap=dmap rattrmap=rmap", {}, nullptr},
    {"vuanno=broken dattrmap=idonly rattrmap=broken",
     {Dropped::unusable, Dropped::dattrmap_lacks_column, Dropped::unusable},
     "VUANNO"},
    // A RATTRMAP data set is checked on its own, without DATTRMAP.
    {"rattrmap=rmap", {}, nullptr},
};

// Runs every case: `step(options, messages)` runs the procedure's one-step program with these
// options, expecting it to end 0 with these messages, and returns the arguments of the first
// "cannot be used" message it issued; `messages` are the procedure's warnings in the order of
// Dropped.
template <typename Step>
void expect_dropped_data_sets(const DroppedMessages& messages, Step step) {
  for (const OptionalDataSetCase& c : kOptionalDataSetCases) {
    SCOPED_TRACE(c.options);
    std::vector<std::string> told;
    for (const Dropped d : c.dropped) told.push_back(messages[static_cast<size_t>(d)]);
    const std::vector<std::string> arguments = step(std::string(c.options), told);
    if (c.argument) {
      EXPECT_EQ(arguments, std::vector<std::string>{c.argument});
    }
  }
}

}  // namespace vutest
