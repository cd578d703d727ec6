/*
 * Walks a template statement by statement and builds its tree. run takes the define statement,
 * then hands each further keyword to dispatch, which moves phase_ forward or reads a statement
 * into the innermost open block. While the graph is open, open_ is a stack with begingraph at the
 * bottom, and each level gathers its children until it closes. The cursor, the tree builder and
 * the template are shared with the statement reader, so declarations read here are known when
 * later values are read.
 */
#include "compiler/structure_reader.h"

#include <string_view>
#include <utility>

#include "compiler/name_checks.h"
#include "compiler/parse_failure.h"
#include "compiler/template_language.h"

namespace emu::compiler {

Template StructureReader::run() {
  tokens_.skip_empty_statements();
  const Token* first = tokens_.peek();
  // With no token to point at, the message takes the end of the text as its place.
  if (first == nullptr) fail(end_, "empty template: define statgraph expected");
  const StatementKeyword* opening = is_word(*first) ? find_statement_keyword(first->text) : nullptr;
  if (opening == nullptr || opening->shape != StatementShape::Define)
    fail(first->pos, "the template must begin with define statgraph, found " + describe(*first));
  parse_define();

  for (;;) {
    // Tokens of the previous statement are dropped here, so no pointer or reference to one may be
    // kept across turns of this loop. Ending the statement clears its name, and a fault found
    // between statements then names none.
    tokens_.forget_read_tokens();
    tokens_.end_statement();
    tokens_.skip_empty_statements();
    const Token* t = tokens_.peek();
    if (t == nullptr) break;
    if (phase_ == Phase::Done) fail(t->pos, "text after end;");
    if (!is_word(*t)) fail(t->pos, "statement keyword expected, found " + describe(*t));
    const StatementKeyword* keyword = find_statement_keyword(t->text);
    if (keyword == nullptr) fail(t->pos, "unknown statement keyword " + quoted(t->text));
    dispatch(*keyword);
  }
  finish_at_end_of_text();
  tmpl_.store = tree_.release();
  // The template is moved out, so a reader serves for a single run. The store goes with it because
  // the nodes of the graph point into it.
  return std::move(tmpl_);
}

void StructureReader::parse_define() {
  const Token& define = tokens_.take();
  tokens_.begin_statement(define);
  const Token& graph_word = tokens_.need();
  if (!is_word(graph_word) || !equals_ignoring_case(graph_word.text, "statgraph"))
    fail(graph_word.pos, "define statgraph expected, found " + describe(graph_word));
  const Token& name = tokens_.need();
  if (!is_word(name))
    fail(name.pos, "template name expected after define statgraph, found " + describe(name));
  tmpl_.name = name.text;
  // Kept for finish_at_end_of_text, which points back here when the closing end; never comes.
  define_pos_ = define.pos;
  tokens_.need_terminator("define statgraph " + name.text);
}

// Shapes that steer the phase, or close a block, return from inside the switch. What falls out of
// it is content, allowed only between begingraph and endgraph.
void StructureReader::dispatch(const StatementKeyword& keyword) {
  const Token keyword_token = tokens_.take();  // a copy: a long list of the statement forgets the tokens read
  tokens_.begin_statement(keyword_token);
  switch (keyword.shape) {
    case StatementShape::Define:
      fail(keyword_token.pos, "define statgraph may stand only once, at the start");
    case StatementShape::Dynamic:
      if (phase_ != Phase::Declarations)
        fail(keyword_token.pos, "dynamic declarations must come before begingraph");
      parse_dynamic();
      return;
    case StatementShape::BeginGraph: {
      if (phase_ != Phase::Declarations) fail(keyword_token.pos, "begingraph may stand only once");
      tmpl_.graph = statements_.parse(keyword, keyword_token);
      open_.clear();
      // begingraph lives in tmpl_ and not in the store. Its address stays good while the block is
      // open, since tmpl_ is moved only at the end of run.
      open_.push_back({&tmpl_.graph, keyword_token.pos, {}});
      phase_ = Phase::Graph;
      return;
    }
    case StatementShape::EndGraph:
      if (phase_ != Phase::Graph) fail(keyword_token.pos, "endgraph; without begingraph");
      // One open level is begingraph itself; more than one means an inner block still waits for
      // its end.
      if (open_.size() > 1) fail_still_open(keyword_token);
      tokens_.need_terminator(keyword_token.text);
      close_top_block();
      phase_ = Phase::AfterGraph;
      return;
    case StatementShape::End:
      if (phase_ == Phase::Declarations)
        fail(keyword_token.pos, "the template defines no graph: begingraph expected before end;");
      if (phase_ == Phase::Graph) fail_still_open(keyword_token);
      tokens_.need_terminator(keyword_token.text);
      phase_ = Phase::Done;
      return;
    case StatementShape::BlockEnd:
      if (phase_ != Phase::Graph) fail(keyword_token.pos, quoted(keyword_token.text) + " outside begingraph");
      close_block(keyword, keyword_token);
      return;
    default: break;
  }
  if (phase_ != Phase::Graph)
    fail(keyword_token.pos, quoted(keyword_token.text) + " stands outside begingraph ... endgraph");
  // The place is checked before the statement is read, so a misplaced statement is reported as
  // such and not for some option in it.
  check_place(keyword, keyword_token);
  Statement statement = statements_.parse(keyword, keyword_token);
  const bool primary = check_primary(statement, keyword_token.pos);
  // begingraph counts as a level. If the limit were 3, begingraph and two nested blocks would
  // pass, and a third block inside them would be refused.
  if (!keyword.closed_by.empty() && open_.size() >= kDeepestNesting)
    fail(keyword_token.pos, "blocks nested more than " + std::to_string(kDeepestNesting) + " deep");
  // The node joins its parent's list now, while its own children are filled in through this same
  // pointer when the block closes.
  Statement* node = tree_.node(statement);
  OpenBlock& parent = open_.back();
  parent.children.push_back(node);
  if (primary) parent.primary = {node, keyword_token.pos};
  // This must stay last: growing open_ can move its elements and leave `parent` dangling.
  if (!keyword.closed_by.empty()) open_.push_back({node, keyword_token.pos, {}});
}

// A block's keyword says what place it holds. Place::Graph fits both directly inside begingraph
// and inside a layout, and the other places need an exact match.
void StructureReader::check_place(const StatementKeyword& keyword, const Token& keyword_token) const {
  const Statement* block = open_.back().node;
  const Place holds = block->keyword->holds;
  const bool in_graph = holds == Place::GraphLevel || holds == Place::Layout;
  if (keyword.place == holds || (keyword.place == Place::Graph && in_graph)) return;
  const std::string word = quoted(keyword_token.text);
  // The open block is not one of graph level or layout, so the likely cause is its missing end
  // word, which the message gives.
  if (!in_graph)
    fail(keyword_token.pos, word + " cannot stand inside " + std::string(block->keyword->name) + "; " +
                                std::string(block->keyword->closed_by) + "; expected");
  switch (keyword.place) {
    case Place::GraphLevel:
      fail(keyword_token.pos, word + " cannot stand inside the " + opener(*block) + " opened at " +
                                  where(open_.back().pos) + ": it stands directly inside begingraph");
    case Place::Layout:
      fail(keyword_token.pos, word + " cannot stand directly inside begingraph: it stands inside a layout");
    default: {
      const std::string_view home = keyword.place == Place::DiscreteMap ? "DiscreteAttrMap" : "RangeAttrMap";
      fail(keyword_token.pos, word + " stands outside a " + std::string(home) + " block");
    }
  }
}

// Only the plain word true counts; a string, a dynamic or a bare "primary" does not. Repeated
// options are joined by now, so "primary=true primary=false" is not primary. Must be called before
// the statement's own block is opened, while the top of open_ is still its parent.
bool StructureReader::check_primary(const Statement& statement, SourcePos at) const {
  const Entry* e = statement.find("primary");
  if (e == nullptr || e->value.kind != ValueKind::Name || !equals_ignoring_case(e->value.text, kTrue))
    return false;
  const OpenBlock& parent = open_.back();
  if (const Statement* sibling = parent.primary.node)
    fail(at, std::string(statement.keyword->name) + " is marked primary=true, but the " +
                 std::string(sibling->keyword->name) + " at " + where(parent.primary.pos) +
                 " already is the primary plot of the " + opener(*parent.node) +
                 "; a block has one primary plot");
  return true;
}

void StructureReader::close_block(const StatementKeyword& keyword, const Token& keyword_token) {
  // The bottom level is begingraph, which endgraph closes and a block end cannot.
  if (open_.size() <= 1) fail(keyword_token.pos, keyword_token.text + "; closes no open block");
  const OpenBlock& block = open_.back();
  if (!equals_ignoring_case(block.node->keyword->closed_by, keyword.name))
    fail(keyword_token.pos, keyword_token.text + "; does not close the " + opener(*block.node) +
                                " opened at " + where(block.pos) + " (" +
                                std::string(block.node->keyword->closed_by) + "; expected)");
  tokens_.need_terminator(keyword_token.text);
  close_top_block();
}

// Names the innermost open block, as that one has to be closed first. For end; with only
// begingraph open, that is begingraph itself.
void StructureReader::fail_still_open(const Token& keyword_token) const {
  const OpenBlock& block = open_.back();
  fail(keyword_token.pos, keyword_token.text + "; found while the " + opener(*block.node) + " opened at " +
                              where(block.pos) + " is still open (" +
                              std::string(block.node->keyword->closed_by) + "; expected)");
}

std::string StructureReader::opener(const Statement& block) {
  return block.kind.empty() ? std::string(block.spelling) : block.spelling + " " + block.kind;
}

// The place reported depends on the phase: the innermost unclosed opener, the define statement, or
// the end of the text where there is no opener to show.
void StructureReader::finish_at_end_of_text() const {
  switch (phase_) {
    case Phase::Done: return;
    case Phase::Graph: {
      const OpenBlock& block = open_.back();
      fail(block.pos, "the " + opener(*block.node) +
                          " opened here is not closed: " + std::string(block.node->keyword->closed_by) +
                          "; expected before the end of the text");
    }
    case Phase::Declarations:
      fail(end_, "the template defines no graph: begingraph expected before the end of the text");
    case Phase::AfterGraph:
      fail(define_pos_,
           "define statgraph opened here is not closed: end; expected before the end of the text");
  }
}

void StructureReader::parse_dynamic() {
  std::size_t count = 0;
  for (;;) {
    // At the end of the text peek gives null, and the call of need below reports it.
    if (tokens_.peek() != nullptr && is_word(*tokens_.peek()))
      check_name(tokens_, tokens_.at(), NameJoin::Touching, "the dynamic statement", "dynamic");
    const Token& t = tokens_.need();
    if (t.kind == TokenKind::Punct && t.text == ";") break;
    // A name literal such as 'any text'n is accepted as well as a plain word, but skips
    // check_name.
    const bool literal = t.kind == TokenKind::Name && t.suffix == 'n';
    if (!is_word(t) && !literal) fail(t.pos, "dynamic variable name expected, found " + describe(t));
    // Counts repeats too: "dynamic A A;" counts 2 but declares A once, at its first place.
    ++count;
    if (!tmpl_.declares(t.value)) tmpl_.dynamics.push_back({t.value, t.pos});
  }
  if (count == 0) fail(tokens_.statement_pos(), "dynamic statement names no variable");
}

void StructureReader::close_top_block() {
  OpenBlock& block = open_.back();
  // Has to come before the pop, which destroys the gathered list; the node itself lives on in the
  // store or in tmpl_.
  block.node->children = tree_.statements(block.children);
  open_.pop_back();
}

}  // namespace emu::compiler
