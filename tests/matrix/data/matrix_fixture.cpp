/*
 * Builds the result list at construction; opening then records the panel variables' numbers in
 * key_vars, in the given order.
 */
#include "tests/matrix/data/matrix_fixture.h"

namespace matrixtest {

MatrixTest::MatrixTest() { EXPECT_TRUE(host::List::create(result_).ok()); }

void MatrixTest::open(const std::vector<emu::Variable>& variables,
                      const std::vector<std::vector<std::string>>& rows,
                      const std::vector<std::string>& panels) {
  DataStepTest::open(variables, rows, panels);
  // A fatal assertion leaves only its own function, so a failed base open must be checked here.
  if (panels.empty() || HasFatalFailure()) return;
  ASSERT_TRUE(host::List::create(state_.key_vars).ok());
  for (const std::string& name : panels) ASSERT_TRUE(state_.key_vars.add(host::Value::int32(var(name))).ok());
}

}  // namespace matrixtest
