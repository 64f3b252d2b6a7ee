/*
 * Checks that TnFileStreamNotUnicodeMini reads each file byte as one UTF-16 unit and writes narrow
 * bytes unchanged and wide units back as single bytes. It also checks that opening a missing file
 * for reading throws EErro.
 */
#include "common/EErro.h"
#include "common/TnFileStreamNotUnicodeMini.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

TEST(FileStreamNotUnicode, LeBytesAnsiComoUnidadesUtf16EGrava) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "firebird.msg", std::string("\x01\x02\x03\x04\x9C\xD0zz", 8));
    {
        TnFileStreamNotUnicodeMini f(pasta / "firebird.msg", TnFileStreamNotUnicodeMini::TModo::Leitura);
        char16_t buffer[8] = {};
        EXPECT_EQ(f.Read(buffer, 8), 8u);
        // Byte 0x9C comes back as U+0153 and 0xD0 as U+00D0.
        EXPECT_EQ(buffer[4], 0x0153);
        EXPECT_EQ(buffer[5], 0x00D0);
        // Reading again at end of file returns 0.
        EXPECT_EQ(f.Read(buffer, 8), 0u);
    }
    {
        TnFileStreamNotUnicodeMini f(pasta / "saida", TnFileStreamNotUnicodeMini::TModo::Criacao);
        EXPECT_EQ(f.Write("abc", 3), 3u);
        const char16_t largo[] = u"\u00e7\u20ac";
        EXPECT_EQ(f.Write(largo, 2), 2u);
    }
    EXPECT_EQ(LerArquivoTeste(pasta / "saida"), "abc\xE7\x80");
    EXPECT_THROW(TnFileStreamNotUnicodeMini(pasta / "nao", TnFileStreamNotUnicodeMini::TModo::Leitura), EErro);
}
