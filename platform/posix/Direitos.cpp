#include "platform/Direitos.h"

#include <fcntl.h>
#include <unistd.h>

namespace plataforma {

bool EhAdministrador() {
    return ::geteuid() == 0;
}

bool PastaGravavel(const std::string& _APasta) {
    // Creating a file takes the right to write the folder and to pass through it, for our effective user.
    return ::faccessat(AT_FDCWD, _APasta.empty() ? "." : _APasta.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace plataforma
