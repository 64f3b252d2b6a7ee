/*
 * Checks the code-page conversions: all 256 byte values survive ANSI to UTF-8 and back, while
 * characters outside the code page and broken UTF-8 bytes become '?'. UTF-8 and UTF-16 also
 * convert both ways, a four-byte character included.
 */
#include "platform/CodigoPagina.h"

#include <gtest/gtest.h>

TEST(CodigoPagina, TodosOs256BytesIdaEVolta) {
    std::string todos;
    for (int b = 0; b < 256; ++b)
        todos += static_cast<char>(b);
    const std::string utf8 = plataforma::AnsiParaUtf8(todos);
    EXPECT_EQ(plataforma::Utf8ParaAnsi(utf8), todos);
    EXPECT_EQ(plataforma::AnsiParaUtf8("\x80\x81\x9F\xE7"), "€\xC2\x81Ÿç");
}

TEST(CodigoPagina, ForaDoCodigoViraInterrogacao) {
    EXPECT_EQ(plataforma::Utf8ParaAnsi("a日b"), "a?b");
    EXPECT_EQ(plataforma::Utf8ParaAnsi("a\xFF\xC3"), "a??");
    EXPECT_EQ(plataforma::Utf8ParaUtf16("ação𝄞"), u"ação𝄞");
    EXPECT_EQ(plataforma::Utf16ParaUtf8(u"ação𝄞"), "ação𝄞");
    EXPECT_EQ(plataforma::MaiusculaCaractere(U'ç'), U'Ç');
}
