// SYMBOLCHAR and SYMBOLIMAGE statements as "SymbolChar" and "SymbolImage" template statements.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/abi.h"
#include "host/status.h"

class TemplateOut;

// The option slots of a procedure's SYMBOLCHAR and SYMBOLIMAGE statements.
struct SymbolSlots {
  int image;
  int char_code;   // a character code through the option-value callback
  int char_greek;  // CHAR=ALPHA .. OMEGA_U
  int hoffset;
  int voffset;
  int text_style_element;
  int scale;
  int rotate;
  int name;
  int family;
  int weight;
  int style;
  int bold;    // WEIGHT='s code of BOLD
  int italic;  // STYLE='s code of ITALIC
};

// The table over the names of a procedure's SYMBOLCHAR and SYMBOLIMAGE statements (`Symbol`,
// their family's generated `names`) and of SYMBOLCHAR, whose CHAR= has two slots: both
// procedures' statements have these options alike.
template <class Symbol, class SymbolChar>
constexpr SymbolSlots tpl_symbol_slots() {
  using slot = typename Symbol::slot;
  return {.image = slot::image,
          .char_code = SymbolChar::slot::char_2,
          .char_greek = SymbolChar::slot::char_3,
          .hoffset = slot::hoffset,
          .voffset = slot::voffset,
          .text_style_element = slot::textattrs,
          .scale = slot::scale,
          .rotate = slot::rotate,
          .name = slot::name,
          .family = slot::textattrs_family,
          .weight = slot::textattrs_weight,
          .style = slot::textattrs_style,
          .bold = Symbol::code::textattrs_weight_bold,
          .italic = Symbol::code::textattrs_style_italic};
}

// CHAR=ALPHA .. OMEGA_U: value v names entry v - 1.
inline constexpr std::array<std::string_view, 48> GreekSymbolNames{
    "alpha",  "alpha_u",  "beta", "beta_u", "gamma", "gamma_u", "delta", "delta_u", "epsilon", "epsilon_u",
    "zeta",   "zeta_u",   "eta",  "eta_u",  "theta", "theta_u", "iota",  "iota_u",  "kappa",   "kappa_u",
    "lambda", "lambda_u", "mu",   "mu_u",   "nu",    "nu_u",    "xi",    "xi_u",    "omicron", "omicron_u",
    "pi",     "pi_u",     "rho",  "rho_u",  "sigma", "sigma_u", "tau",   "tau_u",   "upsilon", "upsilon_u",
    "phi",    "phi_u",    "chi",  "chi_u",  "psi",   "psi_u",   "omega", "omega_u"};

// Appends one SymbolChar or SymbolImage statement. The character-code block that the
// option-value callback stored is freed and its slot cleared. The name is written upper-cased;
// the parser's record keeps it as given. The image file name is written as given; one that
// holds a double quote or a control character cannot be, so the symbol is left out after
// message (854, 190). Status(), or kStatusOutOfMemory when a text cannot be escaped.
host::Status tpl_write_symbol_definition(StatementNode* statement, TemplateOut& out, const SymbolSlots& slot);

// An option that names a marker symbol: `option` of every statement that `holds` accepts.
struct SymbolNameOption {
  bool (*holds)(const StatementNode& statement);
  int32_t option;
};

bool tpl_is_legend_item(const StatementNode& statement);

// The options that name a marker symbol in both procedures, over a procedure's generated
// `names` of its plot statements (`Plot`) and of LEGENDITEM: the marker, mean and outlier
// symbols of the plot statements, which `is_plot` tells, and the marker symbol of LEGENDITEM.
template <class Plot, class LegendItem>
constexpr std::array<SymbolNameOption, 4> tpl_symbol_name_options(bool (*is_plot)(const StatementNode&)) {
  return {{{is_plot, Plot::slot::markerattrs_symbol},
           {is_plot, Plot::slot::meanattrs_symbol},
           {is_plot, Plot::slot::outlierattrs_symbol},
           {tpl_is_legend_item, LegendItem::slot::markerattrs_symbol}}};
}

// A SYMBOLIMAGE statement whose file name cannot be written defines no symbol, so markers
// that name it are drawn with their default symbol: before the statements are written, each
// option among `uses` that names such a symbol (and no other definition of the name) is taken
// out of its statement, and the names are kept in `refused` for the lists that name symbols.
// The statements' own order does not matter: a plot may name a symbol defined after it.
void tpl_forget_refused_symbols(StatementNode* first, const SymbolSlots& slots,
                                std::span<const SymbolNameOption> uses, std::vector<std::string>& refused);

// True when `name` is one of the `refused` symbol names (case is ignored).
bool tpl_symbol_refused(const std::vector<std::string>& refused, std::string_view name);
