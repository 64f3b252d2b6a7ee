#include "common/EErro.h"
#include "common/nUtilMini.h"
#include "resgard/firebird/AlinharVersoes.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A build of a tool that reports its version the way gbak and gfix do.
void Ferramenta(const std::string& caminho, const std::string& versao, const std::string& extra = "") {
    GravarArquivoTeste(caminho, "#!/bin/sh\n" + extra + "echo 'gbak:gbak version LI-V" + versao + " Firebird'\n");
    ::chmod(caminho.c_str(), 0755);
}

std::string Versao(const std::string& caminho) {
    return VersaoArquivo(caminho);
}

} // namespace

TEST(AlinharVersoes, VersoesDoClienteEDaFerramentaReal) {
    const std::string cliente = VersaoClienteFirebird();
    EXPECT_EQ(cliente.rfind("3.0.", 0), 0u) << cliente;
    EXPECT_EQ(VersaoArquivo("fbclient.dll"), cliente);
    EXPECT_EQ(VersaoArquivo("/usr/bin/gbak"), cliente);
    EXPECT_EQ(VersaoArquivo("/nao/existe"), "");

    // The real gbak beside the program: it matches the client, nothing changes.
    TPastaTemporaria programa;
    ASSERT_EQ(::system(("cp /usr/bin/gbak " + (programa / "gbak")).c_str()), 0);
    AlinharVersoesFirebird(programa.Caminho(), programa.Caminho(), cliente);
    EXPECT_EQ(ExecutarTeste("ls " + programa.Caminho()), "gbak\n");
}

TEST(AlinharVersoes, CopiaAMelhorVersaoEGuardaASubstituida) {
    TPastaTemporaria programa;
    Ferramenta(programa / "gbak", "2.1.3.18185");
    Ferramenta(programa / "gbak_2.5.8", "2.5.8.27089");
    Ferramenta(programa / "gbak_2.5", "2.5.0.1");
    AlinharVersoesFirebird(programa.Caminho(), programa.Caminho(), "2.5.8.27089");
    EXPECT_EQ(Versao(programa / "gbak"), "2.5.8.27089");
    EXPECT_EQ(Versao(programa / "gbak_2.1.3.18185"), "2.1.3.18185");
    // Once in step, nothing happens.
    AlinharVersoesFirebird(programa.Caminho(), programa.Caminho(), "2.5.8.27089");
    EXPECT_EQ(ExecutarTeste("ls " + programa.Caminho() + " | wc -l"), "4\n");
}

TEST(AlinharVersoes, ArquivoVersaoAproximada) {
    TPastaTemporaria programa;
    GravarArquivoTeste(programa / "gbak_2.5.8-hotfix", "");
    GravarArquivoTeste(programa / "gbak_2.5.1", "");
    EXPECT_EQ(ArquivoVersaoAproximada("2.5.8.27089", programa / "gbak"), programa / "gbak_2.5.8-hotfix");
    GravarArquivoTeste(programa / "gbak_2", "");
    EXPECT_EQ(ArquivoVersaoAproximada("2.5.8.27089", programa / "gbak"), programa / "gbak_2"); // exact wins
    GravarArquivoTeste(programa / "firebird_2.5.msg", "");
    EXPECT_EQ(ArquivoVersaoAproximada("2.5.8.27089", programa / "firebird.msg"), programa / "firebird_2.5.msg");
    EXPECT_EQ(ArquivoVersaoAproximada("", programa / "gbak"), "");
    EXPECT_EQ(ArquivoVersaoAproximada("9.9", programa / "gbak"), "");
}

TEST(AlinharVersoes, ArquivoDeMensagens) {
    TPastaTemporaria pasta;
    struct Caso {
        std::string bytes, versao;
    };
    for (const Caso& c : std::vector<Caso>{{std::string("\0\0\0\0\xB0\0\0\0", 8), "2.5.5"},
                                           {std::string("\0\0\0\0\x9C", 5), "2.1.0"},
                                           {std::string("\0\0\0\0\x04\0", 6), "2.5.2"},
                                           {std::string("\0\0\0\0A\0\0\0", 8), "41"},
                                           {std::string("\0\0\0\0\x80\0\0\0", 8), "20AC"},
                                           {std::string("\0\0\0\0", 4), ""}}) {
        GravarArquivoTeste(pasta / "firebird.msg", c.bytes);
        EXPECT_EQ(VersaoFirebirdMsg(pasta / "firebird.msg"), c.versao);
    }
    EXPECT_EQ(VersaoFirebirdMsg(pasta / "nao-existe.msg"), "");

    // "2.5.5" with a client 2.5.8: replaced by the build of the program folder at every call.
    TPastaTemporaria programa, raiz;
    GravarArquivoTeste(raiz / "firebird.msg", std::string("\0\0\0\0\xB0\0\0\0", 8));
    GravarArquivoTeste(programa / "firebird_2.5.8.msg", std::string("novo\xF4", 5));
    AlinharVersoesFirebird(programa.Caminho(), raiz.Caminho(), "2.5.8.27089");
    EXPECT_EQ(LerArquivoTeste(raiz / "firebird.msg"), std::string("novo\xF4", 5));
    EXPECT_TRUE(ArquivoExisteTeste(raiz / "firebird_2.5.5.msg"));
}

TEST(AlinharVersoes, FerramentaEmUsoEAfastadaEOrigemAusenteEErro) {
    TPastaTemporaria programa;
    Ferramenta(programa / "gbak", "2.1.3.18185", "[ \"$1\" = espera ] && sleep 3\n");
    Ferramenta(programa / "gbak_2.5.8", "2.5.8.27089");
    // A running program cannot be overwritten here; it is moved aside and the copy goes in.
    FILE* emUso = ::popen((programa / "gbak").append(" espera").c_str(), "r");
    ::usleep(200000);
    RenomearArqVerAproximada(programa / "gbak", programa / "gbak_2.5.8");
    EXPECT_EQ(Versao(programa / "gbak"), "2.5.8.27089");
    EXPECT_EQ(Versao(programa / "gbak_2.1.3.18185"), "2.1.3.18185");
    ::pclose(emUso);

    try {
        RenomearArqVerAproximada(programa / "gbak", programa / "gbak_9");
        FAIL();
    } catch (const EErro& e) {
        EXPECT_EQ(std::string(e.what()), "RenomearArqVerAproximada: Arquivo não existe: " + (programa / "gbak_9"));
    }
    EXPECT_NO_THROW(RenomearArqVerAproximada("", programa / "gbak_9"));
}

TEST(AlinharVersoes, NuncaEscreveEmPastasDoSistema) {
    EXPECT_TRUE(PastaDoSistema("/usr/bin/"));
    EXPECT_TRUE(PastaDoSistema("/usr/lib/x86_64-linux-gnu/firebird/3.0/"));
    EXPECT_FALSE(PastaDoSistema("/usr/local/bin/"));
    EXPECT_FALSE(PastaDoSistema("/home/ana/resgard/"));
    EXPECT_NO_THROW(AlinharVersoesFirebird("/usr/bin/", "/usr/", "1.0.0.0"));
}
