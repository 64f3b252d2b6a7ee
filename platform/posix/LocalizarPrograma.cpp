/*
 * Resolves a bare program name to a path. It tries the program's own folder first, then each
 * absolute folder of PATH, or the system's default search path when PATH is unset.
 */
#include "platform/Caminhos.h"
#include "platform/Processo.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace plataforma {

namespace {

bool EhExecutavel(const std::string& _ACaminho) {
    struct stat dados;
    return ::stat(_ACaminho.c_str(), &dados) == 0 && S_ISREG(dados.st_mode) && ::access(_ACaminho.c_str(), X_OK) == 0;
}

std::string CaminhoBusca() {
    if (const char* caminho = std::getenv("PATH"))
        return caminho;
    // The size confstr reports includes the terminating NUL; zero means there is no value, and the
    // resize below drops that NUL.
    const size_t tamanho = ::confstr(_CS_PATH, nullptr, 0);
    if (tamanho == 0)
        return std::string();
    std::string padrao(tamanho, '\0');
    ::confstr(_CS_PATH, padrao.data(), tamanho);
    padrao.resize(tamanho - 1);
    return padrao;
}

std::vector<std::string> PastasBusca() {
    std::vector<std::string> pastas{PastaPrograma()};
    const std::string caminho = CaminhoBusca();
    // Using <= lets a trailing colon produce one last empty piece, which is skipped like other
    // empty or relative entries.
    for (size_t inicio = 0; inicio <= caminho.size();) {
        const size_t fim = std::min(caminho.find(':', inicio), caminho.size());
        std::string pasta = caminho.substr(inicio, fim - inicio);
        inicio = fim + 1;
        if (pasta.empty() || pasta.front() != cSeparador)
            continue;
        if (pasta.back() != cSeparador)
            pasta += cSeparador;
        pastas.push_back(pasta);
    }
    return pastas;
}

} // namespace

std::string LocalizarPrograma(const std::string& _ANome) {
    // An empty name or one containing a separator is returned untouched; an empty result means not
    // found.
    if (_ANome.empty() || _ANome.find(cSeparador) != std::string::npos)
        return _ANome;
    for (const std::string& pasta : PastasBusca())
        if (EhExecutavel(pasta + _ANome))
            return pasta + _ANome;
    return std::string();
}

} // namespace plataforma
