#pragma once

// The product the user works in ("Contabilidade", "Financeiro"), chosen on the command line; the executor
// shows it in its title. Empty when none was chosen.

#include <string>

inline std::string FProdutoEscolhido;
