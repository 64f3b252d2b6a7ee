/*
 * Checks the UTF-8 helpers. LerSequenciaUtf8 sorts the first sequence of a byte string as valid,
 * incomplete or invalid, and gives its length and code point. AcrescentarUtf8 and
 * ProximoCaractereUtf8 must give back the same character at each boundary of encoded length.
 * Utf8Valido and SomenteAscii judge a whole text. The cases fix how bad input is used up, one byte
 * at a time.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

using plataforma::LerSequenciaUtf8;
using TEstado = plataforma::TSequenciaUtf8::TEstado;

// Incompleta means the data ended inside a sequence that could still be valid, so its length
// counts only the bytes seen. Invalida always reports length 1, so a caller skips one byte and
// reads on. The code point is 0 in both cases.
TEST(Utf8, SequenciasValidasIncompletasEInvalidas) {
    struct Caso {
        std::string bytes;
        TEstado estado;
        size_t tamanho;
        char32_t codigo;
    };
    for (const Caso& c : std::vector<Caso>{
             {"a", TEstado::Valida, 1, U'a'},
             {"\xC3\xA7x", TEstado::Valida, 2, U'ç'},
             {"\xE2\x82\xAC", TEstado::Valida, 3, U'€'},
             {"\xF0\x9D\x84\x9E", TEstado::Valida, 4, U'𝄞'},
             {"\xF4\x8F\xBF\xBF", TEstado::Valida, 4, 0x10FFFF},
             {"\xE2\x82", TEstado::Incompleta, 2, 0}, // cut by the end of the data
             {"\xF0", TEstado::Incompleta, 1, 0},
             {"\xE2\x82x", TEstado::Invalida, 1, 0},
             {"\x80", TEstado::Invalida, 1, 0},             // a continuation byte alone
             {"\xC0\x80", TEstado::Invalida, 1, 0},         // overlong
             {"\xE0\x80\x80", TEstado::Invalida, 1, 0},     // overlong
             {"\xED\xA0\x80", TEstado::Invalida, 1, 0},     // surrogate
             {"\xF4\x90\x80\x80", TEstado::Invalida, 1, 0}, // above U+10FFFF
             {"\xFF", TEstado::Invalida, 1, 0},
         }) {
        const auto s = LerSequenciaUtf8(c.bytes);
        EXPECT_EQ(s.Estado, c.estado) << c.bytes;
        EXPECT_EQ(s.Tamanho, c.tamanho) << c.bytes;
        EXPECT_EQ(s.Codigo, c.codigo) << c.bytes;
    }
}

TEST(Utf8, CodificaCadaFaixaEVoltaIgual) {
    // Each pair of values sits on either side of a change in encoded length, from one byte up to
    // four. Checking that i ends at the string's size proves the reader takes exactly the bytes
    // that were written.
    for (const char32_t c : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000', U'\x10FFFF'}) {
        std::string bytes;
        plataforma::AcrescentarUtf8(bytes, c);
        size_t i = 0;
        EXPECT_EQ(plataforma::ProximoCaractereUtf8(bytes, i), c);
        EXPECT_EQ(i, bytes.size());
    }
    std::string euro;
    plataforma::AcrescentarUtf8(euro, U'€');
    EXPECT_EQ(euro, "\xE2\x82\xAC");

    // The stray byte and the sequence cut at the end each come back as U+FFFD, and i still reaches
    // the end, so a loop over ProximoCaractereUtf8 moves past bad bytes.
    const std::string misturado = "a\xFF\xC3";
    size_t i = 0;
    EXPECT_EQ(plataforma::ProximoCaractereUtf8(misturado, i), U'a');
    EXPECT_EQ(plataforma::ProximoCaractereUtf8(misturado, i), U'\xFFFD');
    EXPECT_EQ(plataforma::ProximoCaractereUtf8(misturado, i), U'\xFFFD');
    EXPECT_EQ(i, misturado.size());
}

TEST(Utf8, TextoValido) {
    EXPECT_TRUE(plataforma::Utf8Valido(""));
    EXPECT_TRUE(plataforma::Utf8Valido("/dados/ação/ 日本 𝄞"));
    EXPECT_FALSE(plataforma::Utf8Valido("/dados/a\xE7\xE3o/")); // Windows-1252
    // LerSequenciaUtf8 calls this cut sequence Incompleta, but checking the whole text rejects it.
    EXPECT_FALSE(plataforma::Utf8Valido("fim cortado \xC3"));
    // CR and LF still count as ASCII.
    EXPECT_TRUE(plataforma::SomenteAscii("abc\r\n"));
    EXPECT_FALSE(plataforma::SomenteAscii("ação"));
}
