// Cases of the attribute bundles that both procedures' plot writers write: a statement filled
// by the case, one bundle, and the text it is written as.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/text/template_out.h"
#include "tests/support/test_statement.h"
#include "tests/support/writer_fixture.h"

namespace vutest {

struct BundleCase {
  const char* what;
  StatementFill fill;
  const BundleSpec* bundle;
  const char* default_style;
  const char* written;
};

// The text of one bundle of the statement, read over `slot_count` option slots.
inline std::string write_bundle(const TestStatement& statement, const BundleSpec& bundle, int32_t slot_count,
                                std::string_view default_style = {}) {
  StatementOptions options(statement.node(), slot_count);
  std::string text;
  TemplateOut out(text);
  write_attribute_bundle(out, options, bundle, default_style);
  return text;
}

// Writes each case's bundle of a SCATTER statement and compares its text.
inline void expect_bundles(std::span<const BundleCase> cases, int32_t slot_count) {
  for (const BundleCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestStatement statement("SCATTER");
    c.fill(statement);
    EXPECT_EQ(write_bundle(statement, *c.bundle, slot_count, c.default_style), c.written);
  }
}

}  // namespace vutest
