// A template that must compile: a refusal fails the test with the compiler's message.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "compiler/template_compiler.h"

namespace emu {

inline Template compile_ok(const std::string& text) {
  CompileResult result = compile(text);
  if (!result.ok()) {
    ADD_FAILURE() << result.error->message();
    return {};
  }
  return std::move(*result.tmpl);
}

}  // namespace emu
