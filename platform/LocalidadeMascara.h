#pragma once

// What the translators of the system's date and time formats (strftime's on Linux, the pictures of Windows)
// share: a format taken apart into pieces, and the mask made of them.

#include "platform/Localidade.h"

#include <string>
#include <string_view>
#include <vector>

namespace plataforma::mascara {

enum class TClasse { Data, Hora, Segundos, Outra, Literal };

struct TPeca {
    TClasse Classe;
    std::string Texto; // the mask of a conversion, or the literal text
};

// Appends literal text, joined to the literal piece before it.
void AcrescentarLiteral(std::vector<TPeca>& _APecas, const std::string& _ATexto);

// The mask of the pieces that belong to the part. Literal text that equals a separator becomes "/" or ":";
// other literal text holding letters, quotes, "/" or ":" is quoted.
std::string Montar(const std::vector<TPeca>& _APecas, std::string_view _ASeparadorData,
                   std::string_view _ASeparadorHora, TParteFormato _AParte);

// The literal text between the first two conversions, or _APadrao when they touch.
std::string SeparadorEntreConversoes(const std::vector<TPeca>& _APecas, std::string_view _APadrao);

} // namespace plataforma::mascara
