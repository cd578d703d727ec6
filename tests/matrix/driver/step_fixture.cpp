/*
 * Tells whether any single line of the host's log contains a given text, letter case included.
 */
#include "tests/matrix/driver/step_fixture.h"

#include <algorithm>

namespace matrix_test {

bool MatrixStepTest::logged(const std::string& text) {
  return std::any_of(host.log_lines().begin(), host.log_lines().end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

}  // namespace matrix_test
