/*
 * Converts text between Windows-1252 bytes, UTF-8, UTF-16 and UTF-32. One 32-entry table for
 * 0x80..0x9F serves both directions: a byte is looked up in it, and a code point is searched for
 * in it, while every other byte stands for the code point of the same value. UTF-8 goes through
 * ProximoCaractereUtf8 and AcrescentarUtf8, and runs that FimAscii marks are copied unchanged.
 * TextoPelaMarca chooses the decoder by a file's byte-order mark.
 */
#include "platform/CodigoPagina.h"

#include "platform/Utf8.h"

#include <array>

namespace plataforma {
namespace {

// 0x80..0x9F of Windows-1252; the rest of the table is the identity.
constexpr std::array<char16_t, 32> cFaixa80 = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Example: U+20AC gives 0x80 and U+00E9 gives 0xE9; U+0080, which the table lacks, and any code
// point above 0xFF that the table lacks give "?".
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
    // Example: 0x80 gives U+20AC, 0xE9 gives U+00E9.
    return byte >= 0x80 && byte < 0xA0 ? cFaixa80[byte - 0x80] : static_cast<char16_t>(byte);
}

std::string AnsiParaUtf8(std::string_view bytes) {
    std::string saida;
    saida.reserve(bytes.size() + bytes.size() / 8);
    for (size_t i = 0; i < bytes.size();) {
        const size_t fim = FimAscii(bytes, i);
        saida.append(bytes.substr(i, fim - i)); // ASCII runs need no conversion
        if (fim < bytes.size())
            AcrescentarUtf8(saida, AnsiParaUtf16(static_cast<unsigned char>(bytes[fim])));
        // Steps past the byte just converted; at the end of the input fim equals the size, so i
        // goes beyond it and the loop stops.
        i = fim + 1;
    }
    return saida;
}

std::string Utf8ParaAnsi(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (size_t i = 0; i < texto.size();) {
        const size_t fim = FimAscii(texto, i);
        saida.append(texto.substr(i, fim - i));
        // Unlike AnsiParaUtf8, i is not stepped by one here: ProximoCaractereUtf8 moves it past
        // the whole sequence it reads.
        i = fim;
        if (i < texto.size())
            saida += AnsiDeCodigo(ProximoCaractereUtf8(texto, i)); // U+FFFD, a malformed byte included, gives "?"
    }
    return saida;
}

std::u16string Utf8ParaUtf16(std::string_view texto) {
    std::u16string saida;
    saida.reserve(texto.size());
    for (size_t i = 0; i < texto.size();) {
        char32_t c = ProximoCaractereUtf8(texto, i);
        // Above U+FFFF a surrogate pair is written: U+1F600 gives 0xD83D, 0xDE00.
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
        // A high surrogate followed by a low one joins into one code point (0xD83D, 0xDE00 gives
        // U+1F600); a lone surrogate of either kind becomes U+FFFD.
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
    // Goes through UTF-8, so a character outside Windows-1252 becomes "?" exactly as in
    // Utf8ParaAnsi.
    return Utf8ParaAnsi(Utf16ParaUtf8(texto));
}

// Without a mark the bytes are always read as Windows-1252, never as unmarked UTF-8; after a UTF-8
// mark the rest is returned as it stands, without checking.
std::string TextoPelaMarca(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(bytes.substr(3));
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return Utf16ParaUtf8(Utf16DeBytes(bytes.substr(2), false));
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return Utf16ParaUtf8(Utf16DeBytes(bytes.substr(2), true));
    return AnsiParaUtf8(bytes);
}

std::u16string Utf16DeBytes(std::string_view bytes, bool bigEndian) {
    std::u16string texto;
    texto.reserve(bytes.size() / 2);
    // Stopping when i + 1 reaches the size drops an odd last byte.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        // Example: the bytes 0x41 0x00 give U+0041 in little-endian order and U+4100 in
        // big-endian.
        texto += static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    return texto;
}

std::string BytesDeUtf16(std::u16string_view texto, bool bigEndian) {
    std::string bytes;
    bytes.reserve(texto.size() * 2);
    for (const char16_t c : texto) {
        // The reverse of Utf16DeBytes: little-endian writes the low byte first.
        const char alto = static_cast<char>(c >> 8), baixo = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? alto : baixo;
        bytes += bigEndian ? baixo : alto;
    }
    return bytes;
}

std::u32string Utf8ParaUtf32(std::string_view texto) {
    std::u32string saida;
    saida.reserve(texto.size());
    for (size_t i = 0; i < texto.size();)
        saida += ProximoCaractereUtf8(texto, i);
    return saida;
}

std::string Utf32ParaUtf8(std::u32string_view texto) {
    std::string saida;
    for (char32_t c : texto)
        AcrescentarUtf8(saida, c);
    return saida;
}

} // namespace plataforma
