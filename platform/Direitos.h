#pragma once

#include <string>

namespace plataforma {

// True when the program runs with the system administrator's rights (root on POSIX, an elevated token on
// Windows): what installing a system service needs.
bool EhAdministrador();

// True when the user who runs the program may create files in the folder (an installed program's folder, a
// read-only file system: no).
bool PastaGravavel(const std::string& _APasta);

} // namespace plataforma
