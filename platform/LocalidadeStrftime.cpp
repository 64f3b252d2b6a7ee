// The system describes its date and time formats for strftime; the formatter of the program reads masks.
// This translates the one into the other.

#include "platform/Localidade.h"

#include <string>
#include <vector>

namespace plataforma {

namespace {

enum class TClasse { Data, Hora, Segundos, Outra, Literal };

struct TPeca {
    TClasse Classe;
    std::string Texto; // the mask of a conversion, or the literal text
};

struct TConversao {
    char Letra;
    const char* ComZeros;
    const char* SemZeros;
    const char* Longa; // in a long date (full names, four-digit year); nullptr: as in a short one
    TClasse Classe;
};

constexpr TConversao cConversoes[] = {
    {'d', "dd", "d", nullptr, TClasse::Data},         {'e', "d", "d", nullptr, TClasse::Data},
    {'m', "mm", "m", nullptr, TClasse::Data},         {'y', "yy", "yy", "yyyy", TClasse::Data},
    {'Y', "yyyy", "yyyy", nullptr, TClasse::Data},    {'g', "yy", "yy", "yyyy", TClasse::Data},
    {'G', "yyyy", "yyyy", nullptr, TClasse::Data},    {'b', "mmm", "mmm", "mmmm", TClasse::Data},
    {'h', "mmm", "mmm", "mmmm", TClasse::Data},       {'B', "mmmm", "mmmm", nullptr, TClasse::Data},
    {'a', "ddd", "ddd", "dddd", TClasse::Data},       {'A', "dddd", "dddd", nullptr, TClasse::Data},
    {'x', "ddddd", "ddddd", "dddddd", TClasse::Data}, {'c', "c", "c", nullptr, TClasse::Data},
    {'H', "hh", "h", nullptr, TClasse::Hora},         {'k', "h", "h", nullptr, TClasse::Hora},
    {'I', "hh", "h", nullptr, TClasse::Hora},         {'l', "h", "h", nullptr, TClasse::Hora},
    {'M', "nn", "n", nullptr, TClasse::Hora},         {'p', "ampm", "ampm", nullptr, TClasse::Hora},
    {'P', "ampm", "ampm", nullptr, TClasse::Hora},    {'X', "tt", "tt", nullptr, TClasse::Hora},
    {'S', "ss", "s", nullptr, TClasse::Segundos},
};

// Conversions that stand for a sequence of others.
const char* Composta(char letra) {
    switch (letra) {
    case 'D':
        return "%m/%d/%y";
    case 'F':
        return "%Y-%m-%d";
    case 'T':
        return "%H:%M:%S";
    case 'R':
        return "%H:%M";
    case 'r':
        return "%I:%M:%S %p";
    default:
        return nullptr;
    }
}

void AcrescentarLiteral(std::vector<TPeca>& pecas, const std::string& texto) {
    if (!pecas.empty() && pecas.back().Classe == TClasse::Literal)
        pecas.back().Texto += texto;
    else
        pecas.push_back({TClasse::Literal, texto});
}

void Decompor(std::string_view formato, bool longa, std::vector<TPeca>& pecas) {
    for (size_t i = 0; i < formato.size(); ++i) {
        if (formato[i] != '%' || i + 1 >= formato.size()) {
            AcrescentarLiteral(pecas, std::string(1, formato[i]));
            continue;
        }
        ++i;
        bool semZeros = false;
        while (i < formato.size() && std::string_view("_-0^#").find(formato[i]) != std::string_view::npos) {
            semZeros = formato[i] == '-' || formato[i] == '_';
            ++i;
        }
        while (i < formato.size() &&
               ((formato[i] >= '0' && formato[i] <= '9') || formato[i] == 'E' || formato[i] == 'O'))
            ++i;
        if (i >= formato.size())
            break;
        const char letra = formato[i];
        if (letra == '%' || letra == 'n' || letra == 't') {
            AcrescentarLiteral(pecas, letra == '%' ? "%" : (letra == 'n' ? "\n" : "\t"));
            continue;
        }
        if (const char* composta = Composta(letra)) {
            Decompor(composta, longa, pecas);
            continue;
        }
        TPeca peca{TClasse::Outra, {}};
        for (const auto& c : cConversoes)
            if (c.Letra == letra)
                peca = {c.Classe, longa && c.Longa != nullptr ? c.Longa : (semZeros ? c.SemZeros : c.ComZeros)};
        pecas.push_back(peca);
    }
}

bool Mantida(TClasse classe, TParteFormato parte) {
    switch (parte) {
    case TParteFormato::Tudo:
        return classe != TClasse::Outra;
    case TParteFormato::DataLonga:
        return classe == TClasse::Data;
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
            resultado += "\"'\"";
        } else {
            trecho += c;
        }
    }
    fechar();
    return resultado;
}

} // namespace

std::string MascaraDeStrftime(std::string_view _AFormato, std::string_view _ASeparadorData,
                              std::string_view _ASeparadorHora, TParteFormato _AParte) {
    std::vector<TPeca> pecas;
    Decompor(_AFormato, _AParte == TParteFormato::DataLonga, pecas);
    std::string mascara;
    for (const auto& peca : Filtrar(pecas, _AParte)) {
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

std::string SeparadorDeStrftime(std::string_view _AFormato, std::string_view _APadrao) {
    std::vector<TPeca> pecas;
    Decompor(_AFormato, false, pecas);
    for (size_t i = 0; i + 2 < pecas.size(); ++i)
        if (pecas[i].Classe != TClasse::Literal)
            return pecas[i + 1].Classe == TClasse::Literal && pecas[i + 2].Classe != TClasse::Literal
                       ? pecas[i + 1].Texto
                       : std::string(_APadrao);
    return std::string(_APadrao);
}

} // namespace plataforma
