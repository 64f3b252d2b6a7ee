#include "platform/Canal.h"
#include "platform/Termino.h"
#include "platform/Usuario.h"
#include "testsupport/ScriptsTeste.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <pthread.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plataforma;

namespace {

// Nothing there yet is no end: the reader waits no longer than asked, then gets what comes, then the end.
TEST(TCanalEntrada, EsperaComLimiteDepoisDadosDepoisFim) {
    TPipe pipe;
    ASSERT_EQ(CriarPipe(pipe), 0);
    std::string lido;
    EXPECT_EQ(pipe.Leitura.Ler(lido, 20), TLeitura::TempoEsgotado);
    ASSERT_EQ(pipe.Escrita.Escrever("primeira\nsegunda"), 0);
    EXPECT_EQ(pipe.Leitura.Ler(lido, 1000), TLeitura::Dados);
    EXPECT_EQ(lido, "primeira\nsegunda");
    pipe.Escrita.Fechar();
    EXPECT_EQ(pipe.Leitura.Ler(lido, 1000), TLeitura::Fim);
    EXPECT_EQ(pipe.Leitura.Ler(lido), TLeitura::Fim);
    EXPECT_EQ(lido, "primeira\nsegunda");
    EXPECT_FALSE(pipe.Leitura.EhTerminal());
}

// Ctrl-C while the console waits for an answer: the wait comes back so that the caller can look at the cancel,
// with or without a time limit.
void NadaFazer(int) {}

TEST(TCanalEntrada, SinalDuranteAEsperaDevolveInterrompida) {
    struct sigaction acao {};
    struct sigaction anterior {};
    acao.sa_handler = NadaFazer; // no SA_RESTART, as the console's Ctrl-C handler
    ::sigaction(SIGUSR1, &acao, &anterior);
    for (const int limite : {-1, 5000}) {
        TPipe pipe;
        ASSERT_EQ(CriarPipe(pipe), 0);
        const pthread_t leitora = ::pthread_self();
        std::thread sinal([leitora] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::pthread_kill(leitora, SIGUSR1);
        });
        std::string lido;
        EXPECT_EQ(pipe.Leitura.Ler(lido, limite), TLeitura::Interrompida) << limite;
        sinal.join();
    }
    ::sigaction(SIGUSR1, &anterior, nullptr);
}

TEST(TCanalEntrada, MovidoFechaUmaVezSo) {
    TPipe pipe;
    ASSERT_EQ(CriarPipe(pipe), 0);
    TCanalEntrada outra = std::move(pipe.Leitura);
    EXPECT_FALSE(pipe.Leitura.Aberto());
    ASSERT_TRUE(outra.Aberto());
    ASSERT_EQ(pipe.Escrita.Escrever("x"), 0);
    std::string lido;
    EXPECT_EQ(outra.Ler(lido, 1000), TLeitura::Dados);
    EXPECT_EQ(lido, "x");
}

// Runs _ACorpo in a child and returns its exit code (-1 when a signal ended it).
int EmFilho(int (*_ACorpo)()) {
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::alarm(20);
        ::_exit(_ACorpo());
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// A request sent while the worker runs is kept for the waiting thread, whichever thread the system hands it to;
// one that comes after the work is not left to end the program later.
TEST(TEsperaTermino, PedidoChegaAQuemEsperaENaoSobraDepois) {
    EXPECT_EQ(EmFilho([] {
                  int recebido = 0;
                  {
                      const TEsperaTermino espera;
                      if (espera.Aguardar(10) != 0)
                          return 1;
                      std::thread trabalhador([] { ::kill(::getpid(), SIGHUP); });
                      trabalhador.join();
                      recebido = espera.Aguardar(5000);
                      ::kill(::getpid(), SIGTERM);
                  }
                  return recebido == cSinalDesligamento ? 0 : 2;
              }),
              0);
}

TEST(Usuario, NomeEPastaPessoalSemHome) {
    const passwd* conta = ::getpwuid(::getuid());
    ASSERT_NE(conta, nullptr);
    const std::string pasta = conta->pw_dir;
    const std::string nome = conta->pw_name; // the tests run with uid and euid the same
    EXPECT_EQ(NomeUsuarioAtual(), nome);
    {
        TVariavelAmbienteTeste home("HOME", "/outra/casa");
        EXPECT_EQ(PastaPessoalUsuario(), "/outra/casa");
    }
    // A scheduler may start us without HOME, or with it empty.
    for (const char* valor : {static_cast<const char*>(nullptr), ""}) {
        TVariavelAmbienteTeste home("HOME", valor);
        EXPECT_EQ(PastaPessoalUsuario(), pasta);
    }
}

} // namespace
