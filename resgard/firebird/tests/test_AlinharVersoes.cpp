#include "common/EErro.h"
#include "common/nUtilMini.h"
#include "resgard/firebird/AlinharVersoes.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A real executable that is running cannot be opened for writing (ETXTBSY); the new build is renamed over
// it, and the running one goes on undisturbed.
TEST(AlinharVersoes, ExecutavelEmUsoESubstituidoSemSerAberto) {
    TPastaTemporaria programa;
    ASSERT_EQ(::system(("cp /bin/sleep " + (programa / "gbak")).c_str()), 0);
    Ferramenta(programa / "gbak_2.5.8", "2.5.8.27089");
    const pid_t emUso = ::fork();
    ASSERT_GE(emUso, 0);
    if (emUso == 0) {
        const std::string caminho = programa / "gbak";
        ::execl(caminho.c_str(), "gbak", "2", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Until the program runs, its file can still be opened for writing: wait for the refusal.
    bool ocupado = false;
    for (int i = 0; i < 200 && !ocupado; ++i) {
        const int d = ::open((programa / "gbak").c_str(), O_WRONLY);
        ocupado = d < 0 && errno == ETXTBSY;
        if (d >= 0)
            ::close(d);
        if (!ocupado)
            ::usleep(10000);
    }
    ASSERT_TRUE(ocupado) << "o executável não ficou em uso";

    RenomearArqVerAproximada(programa / "gbak", programa / "gbak_2.5.8");
    EXPECT_EQ(Versao(programa / "gbak"), "2.5.8.27089");
    // sleep does not report a version: the replaced build keeps the bare suffix.
    EXPECT_EQ(LerArquivoTeste(programa / "gbak_"), LerArquivoTeste("/bin/sleep"));
    int estado = 0;
    ASSERT_EQ(::waitpid(emUso, &estado, 0), emUso);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    // Nothing left behind but the three files.
    EXPECT_EQ(ExecutarTeste("ls -A " + programa.Caminho() + " | wc -l"), "3\n");
}

TEST(AlinharVersoes, OrigemAusenteEErro) {
    TPastaTemporaria programa;
    Ferramenta(programa / "gbak", "2.1.3.18185");
    try {
        RenomearArqVerAproximada(programa / "gbak", programa / "gbak_9");
        FAIL();
    } catch (const EErro& e) {
        EXPECT_EQ(std::string(e.what()), "RenomearArqVerAproximada: Arquivo não existe: " + (programa / "gbak_9"));
    }
    EXPECT_NO_THROW(RenomearArqVerAproximada("", programa / "gbak_9"));
}

// A tool of the program folder that is a link to a file elsewhere: the link is replaced, the file it led to
// stays as it was.
TEST(AlinharVersoes, LinkSimbolicoESubstituidoSemTocarNoDestino) {
    TPastaTemporaria programa, fora;
    Ferramenta(fora / "gbak", "2.1.3.18185");
    const std::string original = LerArquivoTeste(fora / "gbak");
    ASSERT_EQ(::symlink((fora / "gbak").c_str(), (programa / "gbak").c_str()), 0);
    Ferramenta(programa / "gbak_2.5.8", "2.5.8.27089");

    AlinharVersoesFirebird(programa.Caminho(), programa.Caminho(), "2.5.8.27089");
    EXPECT_EQ(LerArquivoTeste(fora / "gbak"), original);
    struct stat info {};
    ASSERT_EQ(::lstat((programa / "gbak").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(Versao(programa / "gbak"), "2.5.8.27089");
    EXPECT_EQ(Versao(programa / "gbak_2.1.3.18185"), "2.1.3.18185");
}

TEST(AlinharVersoes, NuncaEscreveEmPastasDoSistema) {
    EXPECT_TRUE(PastaDoSistema("/usr/bin/"));
    EXPECT_TRUE(PastaDoSistema("/usr/lib/x86_64-linux-gnu/firebird/3.0/"));
    EXPECT_TRUE(PastaDoSistema("/opt/firebird/bin/"));
    EXPECT_FALSE(PastaDoSistema("/usr/local/bin/"));
    EXPECT_FALSE(PastaDoSistema("/home/ana/resgard/"));
    EXPECT_NO_THROW(AlinharVersoesFirebird("/usr/bin/", "/usr/", "1.0.0.0"));
}

// A folder under /opt (package-managed, like the official Firebird install) with an old tool and a matching
// build beside it: the alignment would replace the tool there, and must not; nor through a link to it.
TEST(AlinharVersoes, PastaDoSistemaComVersaoDiferenteFicaIntacta) {
    char modelo[] = "/opt/resgard-teste-XXXXXX";
    if (::mkdtemp(modelo) == nullptr)
        GTEST_SKIP() << "sem permissão para criar uma pasta em /opt";
    const std::string pasta = std::string(modelo) + "/";
    struct TApagar {
        std::string Pasta;
        ~TApagar() { std::filesystem::remove_all(Pasta); }
    } apagar{pasta};
    Ferramenta(pasta + "gbak", "2.1.3.18185");
    Ferramenta(pasta + "gbak_2.5.8", "2.5.8.27089");
    const std::string antes = ExecutarTeste("ls -l --time-style=+ " + pasta + " | md5sum");

    AlinharVersoesFirebird(pasta, pasta, "2.5.8.27089");
    EXPECT_EQ(Versao(pasta + "gbak"), "2.1.3.18185");
    TPastaTemporaria atalho;
    ASSERT_EQ(::symlink(modelo, (atalho / "programa").c_str()), 0);
    AlinharVersoesFirebird(atalho / "programa/", atalho / "programa/", "2.5.8.27089");
    EXPECT_EQ(Versao(pasta + "gbak"), "2.1.3.18185");
    EXPECT_EQ(ExecutarTeste("ls -l --time-style=+ " + pasta + " | md5sum"), antes);
}
