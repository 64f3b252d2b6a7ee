#include "platform/Roteiro.h"

#include "platform/Citacao.h"

#include <string_view>

namespace plataforma {

namespace {
// A word the shell takes as it stands; anything else goes in single quotes.
std::string PalavraShell(std::string_view _APalavra) {
    constexpr std::string_view cSeguros = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@%+=:,./_-";
    if (!_APalavra.empty() && _APalavra.find_first_not_of(cSeguros) == std::string_view::npos)
        return std::string(_APalavra);
    std::string citada = "'";
    for (const char c : _APalavra) {
        if (c == '\'')
            citada += "'\\''";
        else
            citada += c;
    }
    return citada + "'";
}
} // namespace

const char* ExtensaoRoteiro() {
    return ".sh";
}

TRoteiro TextoRoteiro(const std::string& _APasta, const std::string& _APrograma,
                      const std::vector<std::string>& _AArgumentos) {
    TRoteiro roteiro;
    roteiro.Texto = "cd " + PalavraShell(_APasta) + " || exit 1\nexec " + PalavraShell(_APrograma);
    for (const std::string& argumento : _AArgumentos)
        roteiro.Texto.append(" ").append(PalavraShell(argumento));
    roteiro.Texto += "\n";
    return roteiro;
}

std::string LinhaRoteiro(const std::string& _ACaminho) {
    // The capturing runner splits a command line by the Windows rules on every system.
    return "/bin/sh " + CitarArgumentoWindows(_ACaminho);
}

std::string RaizDoCaminho(const std::string& _ACaminho) {
    return !_ACaminho.empty() && _ACaminho[0] == '/' ? "/" : std::string();
}

} // namespace plataforma
