#include "platform/CodigoPagina.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace plataforma {

namespace {
// C.UTF-8 carries the full Unicode case table and does not depend on the user's locale.
locale_t LocalidadeUnicode() {
    static const locale_t cLocal = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return cLocal;
}
} // namespace

char32_t MaiusculaCaractere(char32_t c) {
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 32 : c;
    if (LocalidadeUnicode() == static_cast<locale_t>(nullptr))
        return c;
    return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), LocalidadeUnicode()));
}

char32_t MinusculaCaractere(char32_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (LocalidadeUnicode() == static_cast<locale_t>(nullptr))
        return c;
    return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), LocalidadeUnicode()));
}

} // namespace plataforma
