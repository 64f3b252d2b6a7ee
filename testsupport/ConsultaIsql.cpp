#include "testsupport/ConsultaIsql.h"

#include <stdexcept>

namespace {

constexpr size_t cLarguraNome = 32; // isql pads column names (at most 31 bytes) to this width
constexpr const char* cInicioDescricao = "OUTPUT message field count: ";
constexpr const char* cMarcaFim = "\nINPUT message field count:";

struct TColuna {
    std::string Nome;
    bool Blob = false;
};

[[noreturn]] void FormaInesperada(const std::string& _AMotivo, const std::string& _ASaida) {
    throw std::runtime_error("saída do isql inesperada (" + _AMotivo + "):\n" + _ASaida);
}

std::string LinhaEm(const std::string& _ATexto, size_t& _APosicao) {
    const size_t fim = _ATexto.find('\n', _APosicao);
    const std::string linha = _ATexto.substr(_APosicao, fim - _APosicao);
    _APosicao = fim == std::string::npos ? _ATexto.size() : fim + 1;
    return linha;
}

// The column descriptions; _APosicao ends right after them.
std::vector<TColuna> LerColunas(const std::string& _ASaida, size_t& _APosicao) {
    _APosicao = _ASaida.find(cInicioDescricao);
    if (_APosicao == std::string::npos)
        FormaInesperada("sem descrição das colunas", _ASaida);
    const int quantidade = std::stoi(LinhaEm(_ASaida, _APosicao).substr(std::string(cInicioDescricao).size()));
    std::vector<TColuna> colunas(static_cast<size_t>(quantidade));
    for (auto& coluna : colunas) {
        const std::string tipo = LinhaEm(_ASaida, _APosicao);   // "01: sqltype: 520 BLOB ..."
        const std::string nomes = LinhaEm(_ASaida, _APosicao);  // "  :  name: X  alias: Y"
        const std::string tabela = LinhaEm(_ASaida, _APosicao); // "  : table: T  owner: O"
        const size_t alias = nomes.find("alias: ");
        if (tipo.find("sqltype: ") == std::string::npos || alias == std::string::npos ||
            tabela.find(": table:") == std::string::npos)
            FormaInesperada("descrição de coluna", _ASaida);
        coluna.Nome = nomes.substr(alias + 7);
        coluna.Blob = tipo.find(" BLOB ") != std::string::npos;
    }
    return colunas;
}

std::string Cabecalho(const TColuna& _AColuna) {
    std::string cabecalho = _AColuna.Nome;
    cabecalho.resize(cLarguraNome, ' ');
    return cabecalho;
}

// A BLOB shows its id on the first line, then the content and a line end.
std::string ValorColuna(const TColuna& _AColuna, const std::string& _ATrecho) {
    if (!_AColuna.Blob || _ATrecho == cNuloIsql)
        return _ATrecho;
    const size_t fimId = _ATrecho.find('\n');
    return fimId == std::string::npos ? std::string() : _ATrecho.substr(fimId + 1);
}

// Rows as isql prints them: each row starts with an empty line and each column ends with a line end.
TLinhasIsql LerLinhas(const std::vector<TColuna>& _AColunas, const std::string& _ADados, const std::string& _ASaida) {
    TLinhasIsql linhas;
    size_t posicao = 0;
    while (posicao < _ADados.size()) {
        if (_ADados[posicao] != '\n')
            FormaInesperada("início de linha", _ASaida);
        ++posicao;
        std::vector<std::string> linha;
        for (size_t i = 0; i < _AColunas.size(); ++i) {
            if (_ADados.compare(posicao, cLarguraNome, Cabecalho(_AColunas[i])) != 0)
                FormaInesperada("coluna " + _AColunas[i].Nome, _ASaida);
            const size_t inicio = posicao + cLarguraNome;
            const bool ultima = i + 1 == _AColunas.size();
            // The next column's name, or after the last one the next row's first.
            const std::string proximo = Cabecalho(_AColunas[ultima ? 0 : i + 1]);
            size_t fim = _ADados.find((ultima ? "\n\n" : "\n") + proximo, inicio);
            if (fim == std::string::npos && ultima)
                fim = _ADados.size() - 1;
            if (fim == std::string::npos || fim < inicio || _ADados[fim] != '\n')
                FormaInesperada("fim da coluna " + _AColunas[i].Nome, _ASaida);
            linha.push_back(ValorColuna(_AColunas[i], _ADados.substr(inicio, fim - inicio)));
            posicao = fim + 1;
        }
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

} // namespace

std::string MontarConsultaIsql(const std::string& _ASelect) {
    std::string comando = _ASelect;
    while (!comando.empty() && (comando.back() == ' ' || comando.back() == '\n'))
        comando.pop_back();
    if (comando.empty() || comando.back() != ';')
        comando += ';';
    // The closing statement's description marks the end of the rows.
    return "set list on;\nset blob all;\nset sqlda_display on;\n" + comando + "\nselect 1 as FIM from rdb$database;\n";
}

TLinhasIsql LerConsultaIsql(const std::string& _ASaida) {
    size_t posicao = 0;
    const std::vector<TColuna> colunas = LerColunas(_ASaida, posicao);
    const size_t marca = _ASaida.rfind(cMarcaFim);
    if (marca == std::string::npos || marca < posicao)
        FormaInesperada("sem a consulta de fechamento", _ASaida);
    std::string dados = _ASaida.substr(posicao, marca - posicao);
    if (dados.empty())
        return {};
    // After the last row isql leaves two line ends.
    if (dados.size() < 2 || dados.compare(dados.size() - 2, 2, "\n\n") != 0)
        FormaInesperada("fim das linhas", _ASaida);
    dados.resize(dados.size() - 2);
    return LerLinhas(colunas, dados, _ASaida);
}
