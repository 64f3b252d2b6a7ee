/*
 * Turns a list of pieces (literal text, and conversions classed as date, time, seconds or other)
 * into a mask. Filtrar first drops the conversions that the requested part does not keep, together
 * with the literal text that only joined them. Montar then writes each remaining piece, turning a
 * literal equal to a separator into "/" or ":" and quoting other literal text that the mask
 * language would read as a conversion. AcrescentarLiteral merges adjacent literals as pieces are
 * gathered, so that SeparadorEntreConversoes finds at most one literal between two conversions.
 */
#include "platform/LocalidadeMascara.h"

namespace plataforma::mascara {

namespace {

bool Mantida(TClasse classe, TParteFormato parte) {
    switch (parte) {
    case TParteFormato::Tudo:
        return classe != TClasse::Outra;
    case TParteFormato::DataLonga:
        return classe == TClasse::Data;
    // The seconds have their own class, so this part leaves them out.
    case TParteFormato::HoraSemSegundos:
        return classe == TClasse::Hora;
    }
    return false;
}

// Leaves out the conversions of other parts. The literal text around them goes too, except that two kept
// conversions stay apart by the last literal text between them ("%e %H:%M %Y" keeps one blank).
std::vector<TPeca> Filtrar(const std::vector<TPeca>& pecas, TParteFormato parte) {
    std::vector<TPeca> resultado;
    std::vector<TPeca> trecho; // literals and left-out conversions since the last kept conversion
    bool removeuNoTrecho = false;
    bool houveMantida = false;
    for (const auto& peca : pecas) {
        if (peca.Classe == TClasse::Literal) {
            trecho.push_back(peca);
            continue;
        }
        if (!Mantida(peca.Classe, parte)) {
            removeuNoTrecho = true;
            trecho.push_back({TClasse::Outra, {}});
            continue;
        }
        if (!removeuNoTrecho) {
            for (const auto& t : trecho)
                resultado.push_back(t);
        } else if (houveMantida) {
            for (auto t = trecho.rbegin(); t != trecho.rend(); ++t)
                if (t->Classe == TClasse::Literal) {
                    resultado.push_back(*t);
                    break;
                }
        }
        resultado.push_back(peca);
        trecho.clear();
        removeuNoTrecho = false;
        houveMantida = true;
    }
    // Trailing literal text is kept only if no dropped conversion follows the last kept one;
    // literals before the first kept conversion go when a drop lies among them.
    if (!removeuNoTrecho)
        for (const auto& t : trecho)
            resultado.push_back(t);
    return resultado;
}

std::string Citar(const std::string& literal) {
    bool precisa = false;
    for (char c : literal)
        precisa = precisa || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c == '"' || c == '/' ||
                  c == ':';
    if (!precisa)
        return literal;
    // A single quote cannot stand inside single quotes, so it goes between double ones.
    std::string resultado;
    std::string trecho;
    auto fechar = [&]() {
        if (!trecho.empty())
            resultado += "'" + trecho + "'";
        trecho.clear();
    };
    for (char c : literal) {
        if (c == '\'') {
            fechar();
            // For example o'c becomes 'o'"'"'c'.
            resultado += "\"'\"";
        } else {
            trecho += c;
        }
    }
    fechar();
    return resultado;
}

} // namespace

void AcrescentarLiteral(std::vector<TPeca>& _APecas, const std::string& _ATexto) {
    if (!_APecas.empty() && _APecas.back().Classe == TClasse::Literal)
        _APecas.back().Texto += _ATexto;
    else
        _APecas.push_back({TClasse::Literal, _ATexto});
}

std::string Montar(const std::vector<TPeca>& _APecas, std::string_view _ASeparadorData,
                   std::string_view _ASeparadorHora, TParteFormato _AParte) {
    std::string mascara;
    for (const auto& peca : Filtrar(_APecas, _AParte)) {
        // A literal is compared whole: with date separator ".", the literal "." becomes "/", while
        // "de" is quoted as 'de'.
        if (peca.Classe != TClasse::Literal)
            mascara += peca.Texto;
        else if (peca.Texto == _ASeparadorData)
            mascara += "/";
        else if (peca.Texto == _ASeparadorHora)
            mascara += ":";
        else
            mascara += Citar(peca.Texto);
    }
    return mascara;
}

std::string SeparadorEntreConversoes(const std::vector<TPeca>& _APecas, std::string_view _APadrao) {
    for (size_t i = 0; i + 2 < _APecas.size(); ++i)
        if (_APecas[i].Classe != TClasse::Literal)
            return _APecas[i + 1].Classe == TClasse::Literal && _APecas[i + 2].Classe != TClasse::Literal
                       ? _APecas[i + 1].Texto
                       : std::string(_APadrao);
    return std::string(_APadrao);
}

} // namespace plataforma::mascara
