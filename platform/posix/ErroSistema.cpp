#include "platform/ErroSistema.h"

#include <cerrno>
#include <cstring>

namespace plataforma {

int UltimoErro() {
    return errno;
}
void DefinirUltimoErro(int codigo) {
    errno = codigo;
}

std::string TextoErro(int codigo) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not live in the buffer.
    return ::strerror_r(codigo, buffer, sizeof buffer);
}

bool EhAcessoNegado(int codigo) {
    return codigo == EACCES || codigo == EPERM;
}

} // namespace plataforma
