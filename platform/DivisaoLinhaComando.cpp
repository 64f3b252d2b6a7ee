#include "platform/Processo.h"

#include "platform/ErroSistema.h"

#include <algorithm>

namespace plataforma {

namespace {

bool EhBranco(char _ACaractere) {
    return _ACaractere == ' ' || _ACaractere == '\t';
}

size_t PularBrancos(std::string_view _ALinha, size_t _APosicao) {
    while (_APosicao < _ALinha.size() && EhBranco(_ALinha[_APosicao]))
        ++_APosicao;
    return _APosicao;
}

// The program is taken as it stands: up to the next double quote when it starts with one, else up to the
// first blank.
std::string LerPrograma(std::string_view _ALinha, size_t& _APosicao) {
    size_t fim;
    std::string programa;
    if (_ALinha[_APosicao] == '"') {
        fim = std::min(_ALinha.find('"', _APosicao + 1), _ALinha.size());
        programa = _ALinha.substr(_APosicao + 1, fim - _APosicao - 1);
        _APosicao = std::min(fim + 1, _ALinha.size());
    } else {
        fim = std::min(_ALinha.find_first_of(" \t", _APosicao), _ALinha.size());
        programa = _ALinha.substr(_APosicao, fim - _APosicao);
        _APosicao = fim;
    }
    return programa;
}

// One further argument, up to a blank outside double quotes or the end of the line. aspas counts the
// consecutive double quotes of the quoted part in work (the opening one included); 1 means inside quotes.
std::string LerArgumento(std::string_view _ALinha, size_t& _APosicao) {
    std::string argumento;
    int aspas = 0;
    size_t barras = 0;
    while (_APosicao < _ALinha.size() && !(EhBranco(_ALinha[_APosicao]) && aspas == 0)) {
        const char caractere = _ALinha[_APosicao++];
        if (caractere != '"') {
            argumento += caractere;
            barras = caractere == '\\' ? barras + 1 : 0;
            continue;
        }
        if (barras % 2 == 0) {
            argumento.resize(argumento.size() - barras / 2);
            ++aspas;
        } else {
            argumento.resize(argumento.size() - barras / 2 - 1);
            argumento += '"';
        }
        barras = 0;
        for (; _APosicao < _ALinha.size() && _ALinha[_APosicao] == '"'; ++_APosicao)
            if (++aspas == 3) {
                argumento += '"';
                aspas = 0;
            }
        if (aspas == 2)
            aspas = 0;
    }
    return argumento;
}

} // namespace

std::vector<std::string> DividirLinhaComando(std::string_view _ALinha) {
    std::vector<std::string> argumentos;
    size_t posicao = PularBrancos(_ALinha, 0);
    if (posicao == _ALinha.size())
        return argumentos;
    argumentos.push_back(LerPrograma(_ALinha, posicao));
    for (posicao = PularBrancos(_ALinha, posicao); posicao < _ALinha.size(); posicao = PularBrancos(_ALinha, posicao))
        argumentos.push_back(LerArgumento(_ALinha, posicao));
    return argumentos;
}

// Shared by both systems: the split is the Windows rules everywhere, the program is found the system's way.
int IniciarLinhaFerramenta(TProcesso& _AProcesso, const std::string& _ALinha, const TOpcoesInicio& _AOpcoes,
                           const TPrepararArgumentos& _APreparar) {
    std::vector<std::string> argumentos = DividirLinhaComando(_ALinha);
    TOpcoesInicio opcoes = _AOpcoes;
    if (_APreparar)
        _APreparar(argumentos, opcoes.AmbienteExtra);
    if (argumentos.empty())
        return CodigoErro(TTipoErro::Inexistente);
    const std::string programa = LocalizarPrograma(argumentos[0]);
    if (programa.empty())
        return CodigoErro(TTipoErro::Inexistente);
    return _AProcesso.Iniciar(programa, argumentos, opcoes);
}

} // namespace plataforma
