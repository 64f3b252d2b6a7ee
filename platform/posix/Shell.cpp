#include "platform/Shell.h"

namespace plataforma {

void RegistrarTipoArquivo(const std::string&, const std::string&, const std::string&, const std::string&,
                          const std::string&) {
    // The desktop's file-type association (a MIME package and a .desktop entry) comes with the shell
    // integration of this platform; until then start-up goes on as it does when the registration is refused.
}

} // namespace plataforma
