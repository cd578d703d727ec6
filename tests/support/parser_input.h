// The writer tests' input data set (tests/support/writer_fixture.cpp) as a parser host knows
// it, for tests that parse statements with a module's grammar and write them over that input.
#pragma once

#include "statement_parser.h"

namespace vutest {

// Adds WORK.INPUT, the same variables in the same order as the input, as the default data set.
inline void add_writer_input(vu::parser::BasicParserHost& host) {
  host.add_data_set({"WORK.INPUT",
                     {{"Region", false},
                      {"Sales", true},
                      {"Cost", true},
                      {"Day", true},
                      {"Month", true},
                      {"Year", true},
                      {"Weight", true},
                      {"A_response_name_of_thirty_chrs", true},
                      {"Shop", false},
                      {"Note", true}}});
  host.default_name = "INPUT";
}

}  // namespace vutest
