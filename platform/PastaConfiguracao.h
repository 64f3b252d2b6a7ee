#pragma once

#include <string>

namespace plataforma {

// The folder where a program keeps the current user's own settings (on POSIX $XDG_CONFIG_HOME, else
// ~/.config; on Windows the roaming application data), with its trailing separator; empty when the user has
// no home folder. The folder may not exist yet.
std::string PastaConfiguracaoUsuario();

} // namespace plataforma
