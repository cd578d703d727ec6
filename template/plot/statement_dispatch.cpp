/*
 * Picks a statement's action by keyword prefix; the first matching row wins, not the longest, so
 * row order matters within a list.
 */
#include "template/plot/statement_dispatch.h"

StatementAction tpl_statement_action(std::span<const StatementActionRow> own_rows,
                                     const StatementNode* statement) {
  if (const StatementActionRow* row = tpl::find_keyword_action(own_rows, statement)) return row->action;
  if (const StatementActionRow* row = tpl::find_keyword_action(kSharedStatementActions, statement))
    return row->action;
  return StatementAction::plot;
}
