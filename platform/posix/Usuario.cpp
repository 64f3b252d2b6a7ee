/*
 * Finds the current user's name and home folder in the password database with getpwuid_r, and
 * returns an empty string when the entry or the field is missing.
 */
#include "platform/Usuario.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace plataforma {

std::string NomeUsuarioAtual() {
    long tamanho = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, and then a fixed 16384-byte buffer is used.
    std::vector<char> buffer(tamanho > 0 ? static_cast<size_t>(tamanho) : 16384);
    passwd registro{};
    passwd* resultado = nullptr;
    if (::getpwuid_r(::geteuid(), &registro, buffer.data(), buffer.size(), &resultado) != 0 || resultado == nullptr)
        return "";
    return resultado->pw_name;
}

std::string PastaPessoalUsuario() {
    // A set, non-empty HOME is used before the database. The lookup uses the real uid, not the
    // effective uid that the name lookup uses.
    if (const char* casa = std::getenv("HOME"); casa != nullptr && *casa != '\0')
        return casa;
    std::vector<char> memoria(16384);
    passwd registro{};
    passwd* achado = nullptr;
    if (::getpwuid_r(::getuid(), &registro, memoria.data(), memoria.size(), &achado) == 0 && achado != nullptr &&
        achado->pw_dir != nullptr)
        return achado->pw_dir;
    return {};
}

} // namespace plataforma
