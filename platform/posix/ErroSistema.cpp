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

std::string TextoSinal(int _ASinal) {
    const char* nome = ::sigabbrev_np(_ASinal);
    const char* descricao = ::sigdescr_np(_ASinal);
    if (nome == nullptr)
        return std::to_string(_ASinal);
    return std::string("SIG") + nome + (descricao != nullptr ? std::string(", ") + descricao : std::string());
}

bool EhAcessoNegado(int codigo) {
    return codigo == EACCES || codigo == EPERM;
}

} // namespace plataforma
