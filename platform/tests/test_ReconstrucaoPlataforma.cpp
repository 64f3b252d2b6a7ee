// What a database rebuild asks of the system: a swap of two files in one step, files that tell themselves apart,
// a child that outlived its program, the server's machine, and a termination signal that waits until the work
// in hand is put right.

#include "platform/ArquivoDuravel.h"
#include "platform/Maquina.h"
#include "platform/Processo.h"
#include "platform/ProcessoDeixado.h"
#include "platform/Termino.h"
#include "testsupport/LimitesTeste.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace plataforma;

TEST(ArquivoDuravel, TrocaEmUmPassoEIdentidades) {
    TPastaTemporaria pasta;
    const std::string base = pasta / "base.fdb", nova = pasta / "basenovo.fdb";
    GravarArquivoTeste(base, "antiga");
    GravarArquivoTeste(nova, "reconstruída");
    const std::string idBase = IdentidadeArquivo(base), idNova = IdentidadeArquivo(nova);
    ASSERT_FALSE(idBase.empty());
    EXPECT_NE(idBase, idNova);
    ASSERT_EQ(TrocarArquivos(base, nova), 0);
    EXPECT_EQ(LerArquivoTeste(base), "reconstruída");
    EXPECT_EQ(LerArquivoTeste(nova), "antiga");
    // The identity follows the file, not the name.
    EXPECT_EQ(IdentidadeArquivo(base), idNova);
    EXPECT_EQ(IdentidadeArquivo(nova), idBase);
    // A swap with nothing on the other side changes nothing.
    EXPECT_NE(TrocarArquivos(base, pasta / "nada.fdb"), 0);
    EXPECT_EQ(LerArquivoTeste(base), "reconstruída");
    EXPECT_EQ(IdentidadeArquivo(pasta / "nada.fdb"), "");

    GravarArquivoDuravel(pasta / "registro", "etapa=troca\n");
    EXPECT_EQ(LerArquivoTeste(pasta / "registro"), "etapa=troca\n");
    EXPECT_EQ(ApagarArquivoDuravel(pasta / "registro"), 0);
    EXPECT_FALSE(ArquivoExisteTeste(pasta / "registro"));
    EXPECT_EQ(ApagarArquivoDuravel(pasta / "registro"), 0);
    EXPECT_THROW(GravarArquivoDuravel(pasta / "nao/existe/registro", "x"), std::system_error);
}

TEST(ProcessoDeixado, EncerraSomenteOMesmoProcesso) {
    TProcesso processo;
    ASSERT_EQ(processo.Iniciar("/bin/sleep", {"sleep", "60"}), 0);
    const TProcessoDeixado deixado = IdentificarProcesso(processo.Id());
    ASSERT_FALSE(deixado.Marca.empty());
    EXPECT_EQ(IdentificarProcesso(processo.Id()).Marca, deixado.Marca);

    // Another process under the same id (a mark of another start) is left alone.
    TProcessoDeixado outro = deixado;
    outro.Marca += "0";
    EXPECT_TRUE(EncerrarProcessoDeixado(outro, 1));
    EXPECT_FALSE(processo.JaTerminou());

    EXPECT_TRUE(EncerrarProcessoDeixado(deixado, 10));
    const TFimProcesso fim = processo.Aguardar();
    EXPECT_TRUE(fim.PorSinal && fim.Codigo == SIGKILL);
    EXPECT_EQ(IdentificarProcesso(deixado.Id).Marca, "");
    EXPECT_TRUE(EncerrarProcessoDeixado(deixado, 1)); // gone already
}

TEST(ProcessoDeixado, AvisoDeInicioDizOIdDoFilho) {
    std::vector<TIdProcesso> avisados;
    TProcesso processo;
    {
        TAvisoInicioProcesso aviso([&](TIdProcesso _AId) { avisados.push_back(_AId); });
        ASSERT_EQ(processo.Iniciar("/bin/true", {"true"}), 0);
    }
    TProcesso depois;
    ASSERT_EQ(depois.Iniciar("/bin/true", {"true"}), 0);
    ASSERT_EQ(avisados.size(), 1u);
    EXPECT_EQ(avisados[0], processo.Id());
    processo.Aguardar();
    depois.Aguardar();
}

TEST(Maquina, EstaMaquinaOuOutra) {
    char nome[256] = {};
    ASSERT_EQ(::gethostname(nome, sizeof nome - 1), 0);
    for (const std::string& propria : {std::string("localhost"), std::string("127.0.0.1"), std::string("127.0.1.1"),
                                       std::string("[::1]"), std::string(nome)})
        EXPECT_TRUE(EhEstaMaquina(propria)) << propria;
    for (const std::string& outra : {std::string("192.0.2.7"), std::string("servidor.invalid"), std::string("")})
        EXPECT_FALSE(EhEstaMaquina(outra)) << outra;
}

// A termination signal while the work must not be left half done: the child in work ends at once, the owner
// sees the signal and finishes its clean-up, and only then does the program end by the signal.
TEST(TerminoAdiado, OSinalEsperaOFimDaLimpeza) {
    TPastaTemporaria pasta;
    const std::string marca = pasta / "limpeza-feita";
    const int resultado = ExecutarEmFilhoTeste([&] {
        InstalarTerminoLimpo();
        {
            TTerminoAdiado adiado;
            TProcesso processo;
            if (processo.Iniciar("/bin/sleep", {"sleep", "60"}) != 0)
                return 1;
            // As timeout(1) sends it: to the program, and at once again to its process group.
            ::kill(::getpid(), SIGTERM);
            ::kill(::getpid(), SIGTERM);
            const TFimProcesso fim = processo.Aguardar(); // the handler ended it
            if (!fim.PorSinal || fim.Codigo != SIGKILL || SinalTerminoPendente() != SIGTERM)
                return 2;
            GravarArquivoTeste(marca, "ok"); // the clean-up, before the end
        }
        return 3; // the program did not end by the signal
    });
    EXPECT_EQ(resultado, 128 + SIGTERM);
    EXPECT_TRUE(ArquivoExisteTeste(marca));

    // A second request, a while after the first, does not wait for the clean-up.
    EXPECT_EQ(ExecutarEmFilhoTeste([&] {
                  InstalarTerminoLimpo();
                  TTerminoAdiado adiado;
                  ::kill(::getpid(), SIGTERM);
                  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
                  ::kill(::getpid(), SIGTERM);
                  std::this_thread::sleep_for(std::chrono::seconds(5));
                  return 0;
              }),
              128 + SIGTERM);

    // Outside such work the signal ends the program at once.
    EXPECT_EQ(ExecutarEmFilhoTeste([] {
                  InstalarTerminoLimpo();
                  ::kill(::getpid(), SIGTERM);
                  std::this_thread::sleep_for(std::chrono::seconds(5));
                  return 0;
              }),
              128 + SIGTERM);
}
