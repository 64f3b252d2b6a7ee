#include "resgard/archive/FontesArquivo.h"

#include "platform/Caminhos.h"

#include <sys/stat.h>

namespace {

bool EhPasta(const std::string& caminho) {
    struct stat info {};
    return ::stat(caminho.empty() ? "." : caminho.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string FonteInexistente(const TBackupItem& _AFonte) {
    const std::string& caminho = _AFonte.FileName;
    const std::string nome = caminho.substr(caminho.rfind(plataforma::cSeparador) + 1);
    bool existe;
    if (nome.empty() || nome.find_first_of("*?") != std::string::npos || nome[0] == '>') {
        existe = EhPasta(_AFonte.Dir);
    } else {
        struct stat info {};
        existe = ::lstat(caminho.c_str(), &info) == 0;
    }
    return existe ? std::string() : "Origem não encontrada: " + caminho;
}

std::string NomeArquivoInvalido(const std::string& _ANome) {
    if (_ANome.find(plataforma::cSeparador) == std::string::npos)
        return {};
    return "Nome de arquivo inválido (a máscara do nome não pode gerar \"" + std::string(1, plataforma::cSeparador) +
           "\"): " + _ANome;
}
