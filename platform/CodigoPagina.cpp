#include "platform/CodigoPagina.h"

#include <array>

namespace plataforma {
namespace {

// 0x80..0x9F of Windows-1252; the rest of the table is the identity.
constexpr std::array<char16_t, 32> cFaixa80 = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AcrescentarUtf8(std::string& saida, char32_t c) {
    if (c < 0x80) {
        saida += static_cast<char>(c);
    } else if (c < 0x800) {
        saida += static_cast<char>(0xC0 | (c >> 6));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        saida += static_cast<char>(0xE0 | (c >> 12));
        saida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        saida += static_cast<char>(0xF0 | (c >> 18));
        saida += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        saida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr char32_t cInvalido = 0xFFFFFFFF;

// Decodes one code point at i and moves i past it; a malformed sequence gives cInvalido and skips one byte.
char32_t ProximoCodigo(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        n = 1, c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 2, c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 3, c = b0 & 0x07;
    } else {
        ++i;
        return cInvalido;
    }
    if (i + n >= s.size()) {
        ++i;
        return cInvalido;
    }
    for (size_t k = 1; k <= n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return cInvalido;
        }
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t cMinimo[] = {0, 0x80, 0x800, 0x10000};
    if (c < cMinimo[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return cInvalido;
    }
    i += n + 1;
    return c;
}

char AnsiDeCodigo(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (size_t k = 0; k < cFaixa80.size(); ++k)
        if (cFaixa80[k] == c)
            return static_cast<char>(0x80 + k);
    return '?';
}

} // namespace

char16_t AnsiParaUtf16(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? cFaixa80[byte - 0x80] : static_cast<char16_t>(byte);
}

std::string AnsiParaUtf8(std::string_view bytes) {
    std::string saida;
    saida.reserve(bytes.size() + bytes.size() / 8);
    for (size_t i = 0; i < bytes.size();) {
        size_t fim = i;
        while (fim < bytes.size() && static_cast<unsigned char>(bytes[fim]) < 0x80)
            ++fim;
        saida.append(bytes.substr(i, fim - i)); // ASCII runs need no conversion
        if (fim < bytes.size())
            AcrescentarUtf8(saida, AnsiParaUtf16(static_cast<unsigned char>(bytes[fim++])));
        i = fim;
    }
    return saida;
}

std::string Utf8ParaAnsi(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (size_t i = 0; i < texto.size();) {
        const char32_t c = ProximoCodigo(texto, i);
        saida += c == cInvalido ? '?' : AnsiDeCodigo(c);
    }
    return saida;
}

std::u16string Utf8ParaUtf16(std::string_view texto) {
    std::u16string saida;
    saida.reserve(texto.size());
    for (size_t i = 0; i < texto.size();) {
        char32_t c = ProximoCodigo(texto, i);
        if (c == cInvalido)
            c = 0xFFFD;
        if (c >= 0x10000) {
            c -= 0x10000;
            saida += static_cast<char16_t>(0xD800 + (c >> 10));
            saida += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            saida += static_cast<char16_t>(c);
        }
    }
    return saida;
}

std::string Utf16ParaUtf8(std::u16string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (size_t i = 0; i < texto.size(); ++i) {
        char32_t c = texto[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < texto.size() && texto[i + 1] >= 0xDC00 && texto[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (texto[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AcrescentarUtf8(saida, c);
    }
    return saida;
}

std::string Utf16ParaAnsi(std::u16string_view texto) {
    return Utf8ParaAnsi(Utf16ParaUtf8(texto));
}

} // namespace plataforma

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace plataforma {

char32_t MaiusculaCaractere(char32_t c) {
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 32 : c;
    // C.UTF-8 carries the full Unicode case table and does not depend on the user's locale.
    static const locale_t cLocal = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (cLocal == static_cast<locale_t>(nullptr))
        return c;
    return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), cLocal));
}

std::u32string Utf8ParaUtf32(std::string_view texto) {
    std::u32string saida;
    saida.reserve(texto.size());
    for (size_t i = 0; i < texto.size();) {
        const char32_t c = ProximoCodigo(texto, i);
        saida += c == cInvalido ? char32_t{0xFFFD} : c;
    }
    return saida;
}

std::string Utf32ParaUtf8(std::u32string_view texto) {
    std::string saida;
    for (char32_t c : texto)
        AcrescentarUtf8(saida, c);
    return saida;
}

} // namespace plataforma
