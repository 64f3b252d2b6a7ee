#include "platform/PastaConfiguracao.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace plataforma {

std::string PastaConfiguracaoUsuario() {
    // Only an absolute path counts: a relative one would depend on the current folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        const std::string pasta = xdg;
        return pasta.back() == '/' ? pasta : pasta + "/";
    }
    std::string casa;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        casa = home;
    } else {
        // A scheduler may start us without HOME.
        std::vector<char> memoria(16384);
        passwd registro{};
        passwd* achado = nullptr;
        if (::getpwuid_r(::getuid(), &registro, memoria.data(), memoria.size(), &achado) == 0 && achado != nullptr &&
            achado->pw_dir != nullptr)
            casa = achado->pw_dir;
    }
    if (casa.empty())
        return {};
    if (casa.back() != '/')
        casa += '/';
    return casa + ".config/";
}

} // namespace plataforma
