#include "platform/CodigoPagina.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace plataforma {

namespace {

// The invariant locale's case table: the same answer whatever the user's language (no Turkish dotless i).
char32_t Mapear(char32_t c, DWORD _AMapa) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return c;
    wchar_t entrada[2];
    int tamanho = 1;
    if (c < 0x10000) {
        entrada[0] = static_cast<wchar_t>(c);
    } else {
        entrada[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        entrada[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        tamanho = 2;
    }
    wchar_t saida[4] = {};
    const int escrito = LCMapStringEx(LOCALE_NAME_INVARIANT, _AMapa, entrada, tamanho, saida, 4, nullptr, nullptr, 0);
    // One character for one: a mapping that changes the length has no single-character answer.
    if (escrito == 1 && (saida[0] < 0xD800 || saida[0] > 0xDFFF))
        return saida[0];
    if (escrito == 2 && saida[0] >= 0xD800 && saida[0] <= 0xDBFF && saida[1] >= 0xDC00 && saida[1] <= 0xDFFF)
        return 0x10000 + ((static_cast<char32_t>(saida[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(saida[1]) - 0xDC00);
    return c;
}

} // namespace

char32_t MaiusculaCaractere(char32_t c) {
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 32 : c;
    return Mapear(c, LCMAP_UPPERCASE);
}

char32_t MinusculaCaractere(char32_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return Mapear(c, LCMAP_LOWERCASE);
}

} // namespace plataforma
