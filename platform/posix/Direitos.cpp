#include "platform/Direitos.h"

#include <unistd.h>

namespace plataforma {

bool EhAdministrador() {
    return ::geteuid() == 0;
}

} // namespace plataforma
