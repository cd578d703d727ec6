/*
 * Builds the message texts for the reader's file errors and for input out of BY order, and keeps
 * the parts for callers to query.
 */
#include "data/data_error.h"

namespace emu {

namespace {
std::string located(const std::string& file, std::uint64_t line, const std::string& problem) {
  if (line == 0) return file + ": " + problem;
  return file + ":" + std::to_string(line) + ": " + problem;
}
}  // namespace

// The base class is initialised first, so the message is composed before file and problem are
// moved into the members.
DataError::DataError(std::string file, std::uint64_t line, std::string problem)
    : std::runtime_error(located(file, line, problem)),
      file_(std::move(file)),
      line_(line),
      problem_(std::move(problem)) {}

ByOrderError::ByOrderError(std::string data_set, std::string variable, std::uint64_t observation)
    : std::runtime_error("data set " + data_set + " is not sorted by the BY variable " + variable +
                         " at observation " + std::to_string(observation)),
      variable_(std::move(variable)),
      observation_(observation) {}

}  // namespace emu
