#include "platform/LocalidadeCaracteres.h"

#include <clocale>

namespace plataforma {

// Our texts reach the system through the wide calls, and the tools we start (the Firebird client among them)
// read narrow texts in the ANSI code page, which the program's manifest makes UTF-8. The C runtime's
// character type is left only to its own multibyte routines: the universal runtime takes UTF-8 for them,
// the older one (msvcrt) refuses it and keeps "C". The environment plays no part on Windows.
std::string DefinirLocalidadeCaracteres() {
    if (const char* nome = std::setlocale(LC_CTYPE, ".UTF8"))
        return nome;
    std::setlocale(LC_CTYPE, "C");
    return "C";
}

void RestaurarCategoriasNaoCaracteres() {
    for (int categoria : {LC_COLLATE, LC_MONETARY, LC_NUMERIC, LC_TIME})
        std::setlocale(categoria, "C");
}

} // namespace plataforma
