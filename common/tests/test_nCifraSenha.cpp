#include "common/EErro.h"
#include "common/nCifraSenha.h"
#include "common/nConfiguracaoLocal.h"
#include "platform/CodigoPagina.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace {

// The key's digest from the command-line tool too, so that no byte of the oracle comes from our code.
std::string ChaveHex() {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "chave", std::string("\x25\x03\x21\x2B\x1C\x04"));
    return ExecutarTeste("openssl dgst -sha1 -r " + (pasta / "chave") + " | cut -c1-40 | tr -d \"\\n\"") + "00000000";
}

// The command-line tool is the independent implementation: first the initial vector (the enciphered zero
// block), then the 8-bit cipher feedback itself.
std::string CifrarComOpenssl(const std::string& ansi) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "zero", std::string(8, '\0'));
    GravarArquivoTeste(pasta / "claro", ansi);
    const std::string iv = ExecutarTeste("openssl enc -des-ede3 -nopad -K " + ChaveHex() + " -in " + (pasta / "zero") +
                                         " | od -An -tx1 | tr -d ' \\n'");
    return ExecutarTeste("openssl enc -des-ede3-cfb8 -K " + ChaveHex() + " -iv " + iv + " -in " + (pasta / "claro") +
                         " | base64 -w0");
}

} // namespace

TEST(CifraSenha, ConcordaComOpensslEmTextoAsciiEAcentuado) {
    for (const std::string& senha : {std::string("velocrane"), std::string("x"), std::string("senha ação €!")}) {
        const std::string ansi = plataforma::Utf8ParaAnsi(senha);
        const std::string cifrado = CriptografarSenha(ansi);
        EXPECT_EQ(cifrado, CifrarComOpenssl(ansi)) << senha;
        EXPECT_EQ(DescriptografarSenha(cifrado), ansi) << senha;
    }
}

// A known answer that needs no outside tool: key "chave de teste", Windows-1252 "Senha secreta ção 123".
TEST(CifraSenha, RespostaConhecida) {
    const std::string ansi = "Senha secreta \xE7\xE3o 123";
    // 62197a6f29204e1a2253af79d9b1b474cce2962266 in Base64
    const std::string cifrado = "Yhl6bykgThoiU6952bG0dMziliJm";
    EXPECT_EQ(CriptografarSenha(ansi, "chave de teste"), cifrado);
    EXPECT_EQ(DescriptografarSenha(cifrado, "chave de teste"), ansi);
}

TEST(CifraSenha, VazioEBase64MalFormado) {
    EXPECT_EQ(CriptografarSenha(""), "");
    EXPECT_EQ(DescriptografarSenha(""), "");
    // Deciphered all the same: no error, some text.
    EXPECT_NO_THROW(DescriptografarSenha("@@@@"));
    EXPECT_EQ(DescriptografarSenha("@@@@").size(), 3u);
    EXPECT_EQ(DescriptografarSenha("abc").size(), 0u); // an incomplete group is ignored
    EXPECT_EQ(DescriptografarSenha("ab==").size(), 1u);
    EXPECT_EQ(DescriptografarSenha(CriptografarSenha("abcd")), "abcd");
    EXPECT_NE(CriptografarSenha("abcd", "outra chave"), CriptografarSenha("abcd"));
}

TEST(CifraSenha, ChaveDaConfiguracaoLocalMalFormadaEhRecusada) {
    TPastaTemporaria pasta;
    struct TRestaurar {
        ~TRestaurar() { DefinirArquivoConfiguracaoLocal(""); }
    } restaurar;
    const std::string conf = pasta / "mardeno.conf";
    GravarArquivoTeste(conf, "[Configuracao]\r\nChaveCifraSenhas=0aFF10\r\n");
    DefinirArquivoConfiguracaoLocal(conf);
    EXPECT_EQ(ChaveCifraSenhas(), "\x0A\xFF\x10");
    EXPECT_EQ(CriptografarSenha("abcd"), CriptografarSenha("abcd", "\x0A\xFF\x10"));
    EXPECT_NO_THROW(ConferirConfiguracaoLocal());

    for (const std::string ruim : {"2503212B1C0", "2503212B1CZZ", "25 03"}) {
        GravarArquivoTeste(conf, "[Configuracao]\r\nChaveCifraSenhas=" + ruim + "\r\n");
        DefinirArquivoConfiguracaoLocal(conf);
        try {
            ConferirConfiguracaoLocal();
            ADD_FAILURE() << ruim << " was accepted";
        } catch (const EErro& e) {
            EXPECT_NE(std::string(e.what()).find("\"ChaveCifraSenhas\" de \"" + conf + "\""), std::string::npos)
                << e.what();
        }
        EXPECT_THROW(CriptografarSenha("abcd"), EErro) << ruim;
    }
}
