#pragma once

#include <string>

namespace plataforma {

// True when a server's name or address names this machine: "localhost", a loopback address, the machine's
// own name, or a name whose every address is one of its network interfaces'. A name that cannot be resolved
// is another machine's.
bool EhEstaMaquina(const std::string& _AServidor);

} // namespace plataforma
