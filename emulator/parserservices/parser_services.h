// The host's parser services (interface 39 slots 41, 108, 116-119, 132, 138 and interface 40
// slots 38, 121, 137, 236, 242, 243, 249, 309) over the statement parser engine.
//
// host_run_parser parses the current program step's text with the module's own grammar.
// Data sets named in the statements are opened from the step's library folder; the step's
// BY list is handed to the input handle. The records, the text lists and the data-set
// handles of a parse live until the step ends; a step-end hook releases them (the handles
// are closed there, not reported as left open by the module).
//
// Install before install_data_services: step-end hooks run in installation order, and the
// parse's handles must be closed before the data services look for open handles.
#pragma once

#include <functional>
#include <string>

#include "emulator/core/host.h"
#include "host/abi.h"

namespace vu::parser {
class StatementParser;
}

namespace emu {

class ProgramRunner;

void install_parser_services(Host& host);

// The text parsed when no program step is running (tests and tools), and the folder its
// data sets come from.
void set_standalone_statements(Host& host, std::string text, std::string library_dir = ".");

// What a parse of the current step handed to the host, for vuhost parse and vuhost grammar.
struct ParseView {
  const GrammarDescriptor* descriptor = nullptr;
  const GrammarTableSizes* sizes = nullptr;  // null when the tables are not laid out in one block
  const ParseControlBlock* control = nullptr;
  const vu::parser::StatementParser* parser = nullptr;  // null before the parse
};

// Observers of host_run_parser. before_parse sees the grammar; returning false stops the
// step before parsing. after_parse sees the records; returning false stops the step after
// them. A stopped step gets error state 1, so the module ends as after a statement error.
struct ParseObserver {
  std::function<bool(const ParseView&)> before_parse;
  std::function<bool(const ParseView&)> after_parse;
};
void set_parse_observer(Host& host, ParseObserver observer);

// The statement records of a finished parse as text: one block per statement with its
// keyword, the flags set and every present slot with its kind and value.
std::string statement_records_text(const ParseView& view);

}  // namespace emu
