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

TEST(Base64, LeituraTolerante) {
    EXPECT_EQ(DecodificarBase64Tolerante("YWJj"), "abc");
    EXPECT_EQ(DecodificarBase64Tolerante("YWI="), "ab");
    EXPECT_EQ(DecodificarBase64Tolerante("YQ=="), "a");
    EXPECT_EQ(DecodificarBase64Tolerante("YWJjZA"), "abc");              // an incomplete last group is ignored
    EXPECT_EQ(DecodificarBase64Tolerante("@@@@"), std::string(3, '\0')); // outside the alphabet: zero bits
    EXPECT_EQ(DecodificarBase64Tolerante("YW\nj"), "a`#");
    EXPECT_EQ(DecodificarBase64Tolerante(""), "");
}
