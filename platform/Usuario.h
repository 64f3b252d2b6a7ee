#pragma once

// The user who runs the program: the login name and the personal folder.

#include <string>

namespace plataforma {

// The login name of the user who runs the program; empty when it cannot be found.
std::string NomeUsuarioAtual();

// The user's personal folder: HOME when it is set (and not empty), else the account's own (a scheduler may
// start us without HOME); empty when there is none.
std::string PastaPessoalUsuario();

} // namespace plataforma
