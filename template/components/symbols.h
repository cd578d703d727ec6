// SYMBOLCHAR and SYMBOLIMAGE statements as "SymbolChar" and "SymbolImage" template statements.
#pragma once

#include <array>
#include <string_view>

#include "host/abi.h"
#include "host/status.h"

class TemplateOut;

// Option slots of the symbol statements (the same in both procedures).
namespace symbol_slot {
inline constexpr int kImage = 1;
inline constexpr int kCharCode = 2;
inline constexpr int kCharGreek = 3;
inline constexpr int kHOffset = 4;
inline constexpr int kVOffset = 5;
inline constexpr int kTextStyleElement = 6;
inline constexpr int kScale = 7;
inline constexpr int kRotate = 8;
inline constexpr int kName = 9;
inline constexpr int kFamily = 10;
inline constexpr int kWeight = 11;
inline constexpr int kStyle = 12;
}  // namespace symbol_slot

// CHAR=ALPHA .. OMEGA_U: value v names entry v - 1.
inline constexpr std::array<std::string_view, 48> GreekSymbolNames{
    "alpha",  "alpha_u",  "beta", "beta_u", "gamma", "gamma_u", "delta", "delta_u", "epsilon", "epsilon_u",
    "zeta",   "zeta_u",   "eta",  "eta_u",  "theta", "theta_u", "iota",  "iota_u",  "kappa",   "kappa_u",
    "lambda", "lambda_u", "mu",   "mu_u",   "nu",    "nu_u",    "xi",    "xi_u",    "omicron", "omicron_u",
    "pi",     "pi_u",     "rho",  "rho_u",  "sigma", "sigma_u", "tau",   "tau_u",   "upsilon", "upsilon_u",
    "phi",    "phi_u",    "chi",  "chi_u",  "psi",   "psi_u",   "omega", "omega_u"};

// Appends one SymbolChar or SymbolImage statement. The character-code block that the
// option-value callback stored is freed and its slot cleared. The name is written upper-cased;
// the parser's record keeps it as given. 0, or kStatusOutOfMemory when a text cannot be escaped.
host::Status tpl_write_symbol_definition(StatementNode* statement, TemplateOut& out);
