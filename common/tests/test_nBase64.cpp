#include "common/nBase64.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

TEST(Base64, ConcordaComAFerramentaDoSistemaEVoltaIgual) {
    TPastaTemporaria pasta;
    // Every padding case, and more than one piece of the encoder (3 MiB) to see the pieces join.
    for (const size_t tamanho :
         {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{57}, size_t{(3 << 20) + 1}}) {
        const std::string bytes = BytesAleatoriosTeste(tamanho, tamanho);
        GravarArquivoTeste(pasta / "dados", bytes);
        const std::string codificado = CodificarBase64(bytes);
        EXPECT_EQ(codificado, ExecutarTeste("base64 -w0 " + (pasta / "dados"))) << tamanho;
        EXPECT_EQ(DecodificarBase64Tolerante(codificado), bytes) << tamanho;
    }
}

// RFC 4648, section 10: needs no outside tool.
TEST(Base64, VetoresDaRfc4648) {
    for (const auto& [bytes, texto] : std::vector<std::pair<std::string, std::string>>{
             {"", ""},
             {"f", "Zg=="},
             {"fo", "Zm8="},
             {"foo", "Zm9v"},
             {"foob", "Zm9vYg=="},
             {"fooba", "Zm9vYmE="},
             {"foobar", "Zm9vYmFy"},
         }) {
        EXPECT_EQ(CodificarBase64(bytes), texto) << bytes;
        EXPECT_EQ(DecodificarBase64Tolerante(texto), bytes) << texto;
    }
    EXPECT_EQ(CodificarBase64("\xFB\xFF\xBF"), "+/+/"); // the two letters past the digits
}

TEST(Base64, LeituraTolerante) {
    EXPECT_EQ(DecodificarBase64Tolerante("YWJj"), "abc");
    EXPECT_EQ(DecodificarBase64Tolerante("YWI="), "ab");
    EXPECT_EQ(DecodificarBase64Tolerante("YQ=="), "a");
    EXPECT_EQ(DecodificarBase64Tolerante("YWJjZA"), "abc");              // an incomplete last group is ignored
    EXPECT_EQ(DecodificarBase64Tolerante("@@@@"), std::string(3, '\0')); // outside the alphabet: zero bits
    EXPECT_EQ(DecodificarBase64Tolerante("YW\nj"), "a`#");
    EXPECT_EQ(DecodificarBase64Tolerante(""), "");
}
