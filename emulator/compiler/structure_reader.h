// The structure of a template, statement by statement: define statgraph NAME ... end; with the
// dynamic declarations before begingraph ... endgraph; the blocks opened and closed inside it;
// where each statement may stand; one primary plot per block. Each statement's own text is
// read by the statement reader.
#pragma once

#include <string>
#include <vector>

#include "compiler/statement_reader.h"
#include "compiler/template_compiler.h"
#include "compiler/token_cursor.h"
#include "compiler/tree_builder.h"

namespace emu::compiler {

class StructureReader {
 public:
  // `end`: the place of the end of the text.
  StructureReader(TokenReader& reader, SourcePos end) : tokens_(reader), end_(end) {}

  Template run();

  // The statement keyword, as written, of the statement being read; empty between statements.
  const std::string& statement_name() const { return tokens_.statement_name(); }

 private:
  enum class Phase { Declarations, Graph, AfterGraph, Done };

  // begingraph or a block inside it, still open: where it began, and the statements read
  // in it, which go to the store as one list when it closes.
  // The block's primary plot, once one is read, is kept with its place, so that a second
  // one can be refused naming the first.
  struct PrimaryPlot {
    const Statement* node = nullptr;
    SourcePos pos;
  };
  struct OpenBlock {
    Statement* node;
    SourcePos pos;
    std::vector<const Statement*> children;
    PrimaryPlot primary = {};
  };

  void parse_define();
  void parse_dynamic();
  void dispatch(const StatementKeyword& keyword);
  void check_place(const StatementKeyword& keyword, const Token& keyword_token) const;
  // One plot of a layout is its primary plot: a second primary=true among the statements
  // of one block is refused. True when `statement` (read at `at`) is the block's primary plot.
  bool check_primary(const Statement& statement, SourcePos at) const;
  void close_block(const StatementKeyword& keyword, const Token& keyword_token);
  void close_top_block();
  [[noreturn]] void fail_still_open(const Token& keyword_token) const;
  void finish_at_end_of_text() const;
  // How messages name a block: its keyword as written, and a layout's kind.
  static std::string opener(const Statement& block);

  TokenCursor tokens_;
  TreeBuilder tree_;
  Template tmpl_;
  StatementReader statements_{tokens_, tree_, tmpl_};
  SourcePos end_;
  Phase phase_ = Phase::Declarations;
  std::vector<OpenBlock> open_;  // begingraph and the blocks open inside it
  SourcePos define_pos_;
};

}  // namespace emu::compiler
