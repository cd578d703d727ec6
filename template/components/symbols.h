// SYMBOLCHAR and SYMBOLIMAGE statements as "SymbolChar" and "SymbolImage" template statements.
#pragma once

#include <array>
#include <string_view>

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
};

// The table under a procedure's generated option names, `opt` being the namespace of its
// grammar header: both procedures' statements have these options alike, and a namespace
// cannot be a template argument.
#define VU_SYMBOL_SLOTS(opt)                                                                                 \
  SymbolSlots {                                                                                              \
    .image = opt::symbol::slot::image, .char_code = opt::symbolchar::slot::char_2,                           \
    .char_greek = opt::symbolchar::slot::char_3, .hoffset = opt::symbol::slot::hoffset,                      \
    .voffset = opt::symbol::slot::voffset, .text_style_element = opt::symbol::slot::textattrs,               \
    .scale = opt::symbol::slot::scale, .rotate = opt::symbol::slot::rotate, .name = opt::symbol::slot::name, \
    .family = opt::symbol::slot::textattrs_family, .weight = opt::symbol::slot::textattrs_weight,            \
    .style = opt::symbol::slot::textattrs_style,                                                             \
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
// message (854, 190). 0, or kStatusOutOfMemory when a text cannot be escaped.
host::Status tpl_write_symbol_definition(StatementNode* statement, TemplateOut& out, const SymbolSlots& slot);
