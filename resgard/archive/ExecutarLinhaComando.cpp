#include "resgard/archive/ExecutarLinhaComando.h"

#include "common/nUtilMini.h"
#include "platform/Caminhos.h"
#include "platform/Processo.h"

namespace {

std::string NomePrograma(const std::string& _ALinha) {
    int64_t posicao = _ALinha.front() == '"' ? 2 : 1;
    return PegarToken(_ALinha, posicao, _ALinha.front() == '"' ? "\"" : " ");
}

// The folder part of the program name, with its last separator; empty when it has none. "\" and ":" are
// ordinary characters of a file name here, so only the platform's separator counts.
std::string PastaPrograma(const std::string& _APrograma) {
    const size_t separador = _APrograma.rfind(plataforma::cSeparador);
    return separador == std::string::npos ? std::string() : _APrograma.substr(0, separador + 1);
}

} // namespace

void ExecutarLinhaComando(const std::string& _ALinha) {
    if (_ALinha.empty())
        return;
    // The folder reaches the child as its working folder, never as shell text, so a file name cannot
    // change what the line does.
    plataforma::TProcesso processo;
    if (plataforma::IniciarLinhaUsuario(processo, _ALinha, PastaPrograma(NomePrograma(_ALinha))) == 0)
        processo.Aguardar();
}

void ExecutarLinhasComando(const std::vector<std::string>& _ALinhas) {
    for (const std::string& linha : _ALinhas)
        ExecutarLinhaComando(linha);
}
