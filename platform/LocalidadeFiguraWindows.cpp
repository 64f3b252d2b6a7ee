// Windows describes its date and time formats as pictures ("dd/MM/yyyy", "h:mm:ss tt"); the formatter of the
// program reads masks. This translates the one into the other; it speaks of no system call, so it is built
// and tested everywhere.

#include "platform/Localidade.h"
#include "platform/LocalidadeMascara.h"

#include <string>
#include <vector>

namespace plataforma {

namespace {

using mascara::TClasse;
using mascara::TPeca;

// The mask of a run of one picture letter: the letter, the length of its run, and whether a long date is made.
TPeca Conversao(char letra, size_t vezes, bool longa) {
    switch (letra) {
    case 'd':
        if (vezes >= 3)
            return {TClasse::Data, longa || vezes >= 4 ? "dddd" : "ddd"};
        return {TClasse::Data, vezes == 2 ? "dd" : "d"};
    case 'M':
        if (vezes >= 3)
            return {TClasse::Data, longa || vezes >= 4 ? "mmmm" : "mmm"};
        return {TClasse::Data, vezes == 2 ? "mm" : "m"};
    case 'y':
        // One "y" is the year of the century without its leading zero, which masks cannot write: two digits.
        return {TClasse::Data, longa || vezes >= 3 ? "yyyy" : "yy"};
    case 'h':
    case 'H':
        // The mask counts to 12 when a marker follows, as a picture's "h" with its "tt" does.
        return {TClasse::Hora, vezes >= 2 ? "hh" : "h"};
    case 'm':
        return {TClasse::Hora, vezes >= 2 ? "nn" : "n"};
    case 's':
        return {TClasse::Segundos, vezes >= 2 ? "ss" : "s"};
    case 't':
        return {TClasse::Hora, "ampm"};
    default:
        return {TClasse::Outra, {}}; // "g": the era
    }
}

bool LetraDeFigura(char c) {
    return std::string_view("dMyhHmstg").find(c) != std::string_view::npos;
}

void Decompor(std::string_view figura, bool longa, std::vector<TPeca>& pecas) {
    for (size_t i = 0; i < figura.size();) {
        const char c = figura[i];
        if (c == '\'') {
            // Quoted text; two quotes in a row, inside quotes or out, stand for one.
            ++i;
            if (i < figura.size() && figura[i] == '\'') {
                mascara::AcrescentarLiteral(pecas, "'");
                ++i;
                continue;
            }
            std::string texto;
            while (i < figura.size()) {
                if (figura[i] == '\'' && i + 1 < figura.size() && figura[i + 1] == '\'') {
                    texto += '\'';
                    i += 2;
                } else if (figura[i] == '\'') {
                    ++i;
                    break;
                } else {
                    texto += figura[i++];
                }
            }
            mascara::AcrescentarLiteral(pecas, texto);
            continue;
        }
        if (!LetraDeFigura(c)) {
            mascara::AcrescentarLiteral(pecas, std::string(1, c));
            ++i;
            continue;
        }
        size_t vezes = 0;
        while (i < figura.size() && figura[i] == c) {
            ++vezes;
            ++i;
        }
        pecas.push_back(Conversao(c, vezes, longa));
    }
}

} // namespace

std::string MascaraDeFiguraWindows(std::string_view _AFigura, std::string_view _ASeparadorData,
                                   std::string_view _ASeparadorHora, TParteFormato _AParte) {
    std::vector<TPeca> pecas;
    Decompor(_AFigura, _AParte == TParteFormato::DataLonga, pecas);
    return mascara::Montar(pecas, _ASeparadorData, _ASeparadorHora, _AParte);
}

std::string SeparadorDeFiguraWindows(std::string_view _AFigura, std::string_view _APadrao) {
    std::vector<TPeca> pecas;
    Decompor(_AFigura, false, pecas);
    return mascara::SeparadorEntreConversoes(pecas, _APadrao);
}

} // namespace plataforma
