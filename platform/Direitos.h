#pragma once

namespace plataforma {

// True when the program runs with the system administrator's rights (root on POSIX, an elevated token on
// Windows): what installing a system service needs.
bool EhAdministrador();

} // namespace plataforma
