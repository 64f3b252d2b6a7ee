// Linux describes its date and time formats for strftime; the formatter of the program reads masks.
// This translates the one into the other.

#include "platform/Localidade.h"
#include "platform/LocalidadeMascara.h"

#include <string>
#include <vector>

namespace plataforma {

namespace {

using mascara::AcrescentarLiteral;
using mascara::TClasse;
using mascara::TPeca;

// One strftime conversion letter and the mask text it becomes. ComZeros is the default, SemZeros
// applies when the '-' or '_' flag is in effect, and Longa (when set) overrides both in a long
// date. Classe tells Montar which part of the format the piece belongs to.
struct TConversao {
    char Letra;
    const char* ComZeros;
    const char* SemZeros;
    const char* Longa; // in a long date (full names, four-digit year); nullptr: as in a short one
    TClasse Classe;
};

// Searched linearly by letter; each letter appears once. For example, "%-d" gives "d", "%d" gives
// "dd", and "%y" gives "yy" in a short date but "yyyy" in a long one.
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
    // Each expansion is decomposed again, so "%D" yields the pieces "mm", "/", "dd", "/", "yy".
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

// Walks the format one byte at a time. Plain text is joined into literal pieces, and each
// conversion becomes one piece after its flags, width and modifiers are consumed.
void Decompor(std::string_view formato, bool longa, std::vector<TPeca>& pecas) {
    for (size_t i = 0; i < formato.size(); ++i) {
        // A '%' that is the last byte has no letter to convert, so it stays literal text.
        if (formato[i] != '%' || i + 1 >= formato.size()) {
            AcrescentarLiteral(pecas, std::string(1, formato[i]));
            continue;
        }
        ++i;
        bool semZeros = false;
        // The last flag wins: in "%-0d" the '0' resets semZeros, so the result is "dd".
        while (i < formato.size() && std::string_view("_-0^#").find(formato[i]) != std::string_view::npos) {
            semZeros = formato[i] == '-' || formato[i] == '_';
            ++i;
        }
        // Width digits and the E/O modifiers are skipped, since the mask cannot express them.
        while (i < formato.size() &&
               ((formato[i] >= '0' && formato[i] <= '9') || formato[i] == 'E' || formato[i] == 'O'))
            ++i;
        // A format that ends inside a conversion, such as "%-", drops that conversion.
        if (i >= formato.size())
            break;
        const char letra = formato[i];
        if (letra == '%' || letra == 'n' || letra == 't') {
            AcrescentarLiteral(pecas, letra == '%' ? "%" : (letra == 'n' ? "\n" : "\t"));
            continue;
        }
        if (const char* composta = Composta(letra)) {
            // The expansion keeps the caller's longa, so "%r" in a long date is translated the
            // same way as when written out.
            Decompor(composta, longa, pecas);
            continue;
        }
        // A letter missing from the table becomes an Outra piece with empty text.
        TPeca peca{TClasse::Outra, {}};
        for (const auto& c : cConversoes)
            if (c.Letra == letra)
                peca = {c.Classe, longa && c.Longa != nullptr ? c.Longa : (semZeros ? c.SemZeros : c.ComZeros)};
        pecas.push_back(peca);
    }
}

} // namespace

std::string MascaraDeStrftime(std::string_view _AFormato, std::string_view _ASeparadorData,
                              std::string_view _ASeparadorHora, TParteFormato _AParte) {
    std::vector<TPeca> pecas;
    // Only the long date takes the Longa forms.
    Decompor(_AFormato, _AParte == TParteFormato::DataLonga, pecas);
    return mascara::Montar(pecas, _ASeparadorData, _ASeparadorHora, _AParte);
}

std::string SeparadorDeStrftime(std::string_view _AFormato, std::string_view _APadrao) {
    std::vector<TPeca> pecas;
    // Only the literals between conversions matter here, so the short forms are enough.
    Decompor(_AFormato, false, pecas);
    return mascara::SeparadorEntreConversoes(pecas, _APadrao);
}

} // namespace plataforma
