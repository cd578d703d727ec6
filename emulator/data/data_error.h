#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace emu {

// A data-set file (CSV or sidecar) that cannot be used. line is 1-based; 0 when
// the problem belongs to the whole file.
class DataError : public std::runtime_error {
 public:
  DataError(std::string file, std::uint64_t line, std::string problem);

  const std::string& file() const { return file_; }
  std::uint64_t line() const { return line_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::uint64_t line_;
  std::string problem_;
};

// BY-group processing met input out of order; observation is 1-based.
class ByOrderError : public std::runtime_error {
 public:
  ByOrderError(std::string data_set, std::string variable, std::uint64_t observation);

  const std::string& variable() const { return variable_; }
  std::uint64_t observation() const { return observation_; }

 private:
  std::string variable_;
  std::uint64_t observation_;
};

}  // namespace emu
