/*
 * Checks that archive sources exist and that archive names hold no separator, giving the reasons
 * as error texts.
 */
#include "resgard/archive/FontesArquivo.h"

#include "platform/Caminhos.h"
#include "platform/OperacoesArquivo.h"

namespace {

// An empty Dir stands for the current folder, so it is checked as ".".
bool EhPasta(const std::string& caminho) {
    plataforma::TInfoArquivo info;
    return plataforma::InfoCaminho(caminho.empty() ? "." : caminho, true, info) == 0 &&
           info.Tipo == plataforma::TTipoEntrada::Pasta;
}

} // namespace

std::string FonteInexistente(const TBackupItem& _AFonte) {
    const std::string& caminho = _AFonte.FileName;
    // Without a separator, npos + 1 wraps to 0, so the whole path is the name.
    const std::string nome = caminho.substr(caminho.rfind(plataforma::cSeparador) + 1);
    bool existe;
    // Empty names, masks and names starting with '>' are checked through their folder Dir instead.
    if (nome.empty() || nome.find_first_of("*?") != std::string::npos || nome[0] == '>') {
        existe = EhPasta(_AFonte.Dir);
    } else {
        plataforma::TInfoArquivo info;
        existe = plataforma::InfoCaminho(caminho, false, info) == 0;
    }
    return existe ? std::string() : "Origem não encontrada: " + caminho;
}

std::string NomeArquivoInvalido(const std::string& _ANome) {
    if (_ANome.find(plataforma::cSeparador) == std::string::npos)
        return {};
    return "Nome de arquivo inválido (a máscara do nome não pode gerar \"" + std::string(1, plataforma::cSeparador) +
           "\"): " + _ANome;
}
