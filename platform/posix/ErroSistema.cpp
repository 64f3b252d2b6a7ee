/*
 * Turns errno values into text and into the TTipoErro categories. EhErro may accept several codes
 * for one category, while CodigoErro returns one code for each category, one that EhErro accepts
 * back.
 */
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

// Joins the short name and the description, e.g. signal 15 gives "SIGTERM, Terminated" under
// glibc; a signal with no name gives its number.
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

bool EhErro(int _ACodigo, TTipoErro _ATipo) {
    switch (_ATipo) {
    case TTipoErro::Inexistente:
        // A file under something that is not a folder is as missing as a file that is not there.
        return _ACodigo == ENOENT || _ACodigo == ENOTDIR;
    case TTipoErro::JaExiste:
        return _ACodigo == EEXIST;
    case TTipoErro::AcessoNegado:
        return EhAcessoNegado(_ACodigo);
    case TTipoErro::EhPasta:
        return _ACodigo == EISDIR;
    case TTipoErro::Invalido:
        return _ACodigo == EINVAL;
    case TTipoErro::SemEspaco:
        return _ACodigo == ENOSPC;
    case TTipoErro::Ocupado:
        // EAGAIN and EWOULDBLOCK may be the same value; both are accepted.
        return _ACodigo == EWOULDBLOCK || _ACodigo == EAGAIN;
    case TTipoErro::OutroVolume:
        return _ACodigo == EXDEV;
    }
    return false;
}

int CodigoErro(TTipoErro _ATipo) {
    switch (_ATipo) {
    case TTipoErro::Inexistente:
        return ENOENT;
    case TTipoErro::JaExiste:
        return EEXIST;
    case TTipoErro::AcessoNegado:
        // EPERM also counts as access denied, but EACCES is the code returned.
        return EACCES;
    case TTipoErro::EhPasta:
        return EISDIR;
    case TTipoErro::Invalido:
        return EINVAL;
    case TTipoErro::SemEspaco:
        return ENOSPC;
    case TTipoErro::Ocupado:
        return EWOULDBLOCK;
    case TTipoErro::OutroVolume:
        return EXDEV;
    }
    // Reached only for a value outside the enumeration.
    return EINVAL;
}

} // namespace plataforma
