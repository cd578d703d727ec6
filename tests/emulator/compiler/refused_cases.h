// Templates the compiler must refuse, each with the place and the problem its error names,
// and the lines that open and close a template around a case's own.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "compiler/template_compiler.h"

namespace emu {

// Lines 1 to 3 open the template; a case's own lines start at line 4.
inline const std::string kHead = "define statgraph t;\nbegingraph;\nlayout overlay;\n";
inline const std::string kTail = "endlayout;\nendgraph;\nend;\n";

struct RefusedCase {
  std::string what;
  std::string text;
  int line;
  int column;
  std::string problem;
  std::optional<std::string> statement = std::nullopt;  // the statement the error names
};

inline void expect_refused(const std::vector<RefusedCase>& cases) {
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CompileResult result = compile(c.text);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->problem, c.problem);
    EXPECT_EQ(result.error->pos.line, c.line);
    EXPECT_EQ(result.error->pos.column, c.column);
    if (c.statement) {
      EXPECT_EQ(result.error->statement, *c.statement);
    }
  }
}

}  // namespace emu
