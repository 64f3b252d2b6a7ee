#include "resgard/archive/ExecutarLinhaComando.h"

#include "common/nUtilMini.h"
#include "platform/Caminhos.h"
#include "platform/CaminhosUtf8.h"
#include "platform/ErroSistema.h"
#include "platform/Processo.h"
#include "resgard/archive/SeteZip.h"

#include <cctype>
#include <filesystem>

namespace {

bool EhBranco(char c) {
    return c == ' ' || c == '\t';
}

// Where the shell word at _AInicio ends: at the first blank outside quotes.
size_t FimDaPalavraShell(const std::string& _ALinha, size_t _AInicio) {
    size_t i = _AInicio;
    while (i < _ALinha.size() && !EhBranco(_ALinha[i])) {
        const char c = _ALinha[i++];
        if (c == '\\')
            ++i;
        else if (c == '\'' || c == '"')
            while (i < _ALinha.size() && _ALinha[i] != c)
                i += (c == '"' && _ALinha[i] == '\\') ? 2 : 1;
        if (c == '\'' || c == '"')
            ++i;
    }
    return std::min(i, _ALinha.size());
}

// NAME=value before the program, as the shell allows.
bool EhAtribuicao(const std::string& _ALinha, size_t _AInicio) {
    size_t i = _AInicio;
    if (i >= _ALinha.size() || !(std::isalpha(static_cast<unsigned char>(_ALinha[i])) || _ALinha[i] == '_'))
        return false;
    while (i < _ALinha.size() && (std::isalnum(static_cast<unsigned char>(_ALinha[i])) || _ALinha[i] == '_'))
        ++i;
    return i < _ALinha.size() && _ALinha[i] == '=';
}

// Where the program word begins: after the leading assignments.
size_t InicioDoPrograma(const std::string& _ALinha) {
    size_t inicio = 0;
    while (EhAtribuicao(_ALinha, inicio)) {
        size_t proximo = FimDaPalavraShell(_ALinha, inicio);
        while (proximo < _ALinha.size() && EhBranco(_ALinha[proximo]))
            ++proximo;
        if (proximo >= _ALinha.size())
            return _ALinha.size(); // only assignments: there is no program
        inicio = proximo;
    }
    return inicio;
}

// The program name: up to the next double quote when the word starts with one, else up to the first blank.
std::string NomePrograma(const std::string& _ALinha, size_t _AInicio) {
    const std::string resto = _ALinha.substr(_AInicio);
    if (resto.empty())
        return {};
    int64_t posicao = resto.front() == '"' ? 2 : 1;
    return PegarToken(resto, posicao, resto.front() == '"' ? "\"" : " ");
}

// The folder part of the program name, with its last separator; empty when it has none or when only the
// shell could tell it. "\" and ":" are ordinary characters of a file name here.
std::string PastaPrograma(const std::string& _APrograma) {
    if (_APrograma.empty() || _APrograma[0] == '~' || _APrograma.find_first_of("$`") != std::string::npos)
        return {};
    const size_t separador = _APrograma.rfind(plataforma::cSeparador);
    return separador == std::string::npos ? std::string() : _APrograma.substr(0, separador + 1);
}

std::string PastaAtual() {
    std::error_code erro;
    const std::string atual = plataforma::Utf8DeCaminho(std::filesystem::current_path(erro));
    return erro ? std::string() : atual + (atual.back() == plataforma::cSeparador ? "" : "/");
}

} // namespace

std::string ExecutarLinhaComando(const std::string& _ALinha) {
    if (_ALinha.empty())
        return {};
    const size_t inicio = InicioDoPrograma(_ALinha);
    std::string pasta = PastaPrograma(NomePrograma(_ALinha, inicio));
    std::string linha = _ALinha;
    if (!pasta.empty() && pasta[0] != plataforma::cSeparador) {
        const std::string atual = PastaAtual();
        pasta = atual + pasta;
        linha.insert(inicio, CitarParaShell(atual));
    }
    // The folder reaches the child as its working folder, never as shell text, so a file name cannot
    // change what the line does.
    plataforma::TProcesso processo;
    if (const int erro = plataforma::IniciarLinhaUsuario(processo, linha, pasta); erro != 0)
        return plataforma::TextoErro(erro) + (pasta.empty() ? "" : " (" + pasta + ")");
    const plataforma::TFimProcesso fim = processo.Aguardar();
    if (fim.Lido && !fim.PorSinal && (fim.Codigo == 126 || fim.Codigo == 127))
        return "o programa não foi encontrado ou não pôde ser executado (código " + std::to_string(fim.Codigo) + ")";
    return {};
}

std::vector<std::string> ExecutarLinhasComando(const std::vector<std::string>& _ALinhas) {
    std::vector<std::string> falhas;
    for (const std::string& linha : _ALinhas)
        if (const std::string motivo = ExecutarLinhaComando(linha); !motivo.empty())
            falhas.push_back("Linha de comando não iniciada: " + linha + " - " + motivo);
    return falhas;
}
