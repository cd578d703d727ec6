// What the second pass of either procedure does with a body statement, found by its keyword:
// the rows both procedures share and each procedure's own rows (its axes, axis tables and,
// in the panels, PANELBY). Each procedure's pass hands the action to its writers.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "host/abi_parse.h"
#include "template/plot/statement_access.h"

enum class StatementAction : uint8_t {
  style_attrs,
  reference_line,
  drop_line,
  legend_item,
  discrete_legend,
  gradient_legend,
  axis_table,
  inset,
  symbol,
  axis,
  fit_plot,
  panelby,
  plot,
};

using StatementActionRow = tpl::KeywordAction<StatementAction>;

// The statements of both procedures. No keyword of a procedure's own rows begins with one of
// these, nor one of these with an own row's keyword, so the two lists are searched apart.
inline constexpr std::array kSharedStatementActions{
    StatementActionRow{"STYLEATTRS", StatementAction::style_attrs},
    StatementActionRow{"REFLINE", StatementAction::reference_line},
    StatementActionRow{"DROPLINE", StatementAction::drop_line},
    StatementActionRow{"LEGENDITEM", StatementAction::legend_item},
    StatementActionRow{"DISCRETELEGEND", StatementAction::discrete_legend},
    StatementActionRow{"KEYLEGEND", StatementAction::discrete_legend},
    StatementActionRow{"GRADLEGEND", StatementAction::gradient_legend},
    StatementActionRow{"INSET", StatementAction::inset},
    StatementActionRow{"SYMBOL", StatementAction::symbol},
    StatementActionRow{"LOESS", StatementAction::fit_plot},
    StatementActionRow{"REG", StatementAction::fit_plot},
    StatementActionRow{"PBSPLINE", StatementAction::fit_plot},
};

// The action of a statement: the procedure's own rows, then the shared rows, the first row
// whose keyword the statement's keyword begins with; a plot when no row matches.
StatementAction tpl_statement_action(std::span<const StatementActionRow> own_rows,
                                     const StatementNode* statement);
