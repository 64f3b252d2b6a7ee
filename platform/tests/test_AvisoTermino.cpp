// A program that ends itself in order (a window with a transaction to undo) is told of a termination signal on a
// thread of its own; a second signal, or a program that does not end in time, ends it at once. Each case runs in
// a child process, whose end is what is checked.

#include "platform/Termino.h"
#include "testsupport/PastaTemporaria.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plataforma;
using namespace std::chrono_literals;

namespace {

struct TFimFilho {
    bool PorSinal = false;
    int Valor = -1; // the signal, or the exit status
};

// Runs _ACorpo in a child that ends by _exit(0) when it returns (SIGALRM ends a child that hangs).
template <typename TCorpo> TFimFilho RodarFilho(TCorpo _ACorpo) {
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::alarm(20);
        _ACorpo();
        ::_exit(0);
    }
    int estado = 0;
    EXPECT_EQ(::waitpid(filho, &estado, 0), filho);
    if (WIFSIGNALED(estado))
        return {true, WTERMSIG(estado)};
    return {false, WEXITSTATUS(estado)};
}

void AguardarAviso(const std::atomic<int>& _ARecebido) {
    while (_ARecebido == 0)
        std::this_thread::sleep_for(10ms);
}

TEST(AvisoTermino, PrimeiroSinalAvisaEOProgramaTerminaDoSeuJeito) {
    for (const int sinal : {SIGTERM, SIGHUP, SIGINT}) {
        const TFimFilho fim = RodarFilho([sinal] {
            static std::atomic<int> recebido{0};
            static std::atomic<bool> avisadoNaMesmaThread{false};
            const auto principal = std::this_thread::get_id();
            {
                TAvisoTermino aviso(
                    [principal](int _ASinal) {
                        avisadoNaMesmaThread = std::this_thread::get_id() == principal;
                        recebido = _ASinal;
                    },
                    10s);
                ::kill(::getpid(), sinal);
                AguardarAviso(recebido);
            }
            // The handlers that were there are back once the object ends.
            struct sigaction atual {};
            ::sigaction(sinal, nullptr, &atual);
            if (recebido != sinal || avisadoNaMesmaThread || atual.sa_handler != SIG_DFL)
                ::_exit(1);
            ::_exit(128 + sinal);
        });
        EXPECT_FALSE(fim.PorSinal) << sinal;
        EXPECT_EQ(fim.Valor, 128 + sinal);
    }
}

TEST(AvisoTermino, SegundoSinalEncerraJaComALinhaRegistrada) {
    TPastaTemporaria pasta;
    const std::string registro = pasta / "registro";
    const TFimFilho fim = RodarFilho([&] {
        static std::atomic<int> recebido{0};
        const int descritor = ::open(registro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        TLinhaTermino linha(descritor, "encerrado pelo sinal ");
        TAvisoTermino aviso([](int _ASinal) { recebido = _ASinal; }, 10s);
        ::kill(::getpid(), SIGINT);
        ::kill(::getpid(), SIGINT); // the same request twice at once, as timeout(1) sends it: no second signal
        AguardarAviso(recebido);
        std::this_thread::sleep_for(1200ms);
        ::kill(::getpid(), SIGTERM); // the program is still undoing its work: this one does not wait
        for (;;)
            ::pause();
    });
    EXPECT_TRUE(fim.PorSinal);
    EXPECT_EQ(fim.Valor, SIGTERM);
    // The line carries the moment it was written, as every line of a record does.
    EXPECT_THAT(LerArquivoTeste(registro),
                ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} "
                                        "encerrado pelo sinal 15 \\(SIGTERM\\)\n\n"));
}

TEST(AvisoTermino, ProgramaQueNaoTerminaNoPrazoEhEncerrado) {
    const auto inicio = std::chrono::steady_clock::now();
    const TFimFilho fim = RodarFilho([] {
        TAvisoTermino aviso([](int) {}, 300ms); // told, but stuck (a call that never returns)
        ::kill(::getpid(), SIGHUP);
        for (;;)
            ::pause();
    });
    EXPECT_TRUE(fim.PorSinal);
    EXPECT_EQ(fim.Valor, SIGHUP);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 15s); // not by the child's SIGALRM
}

// The Firebird client puts its own SIGINT and SIGTERM handlers in place at its first connection.
TEST(AvisoTermino, ReafirmarTomaDeVoltaOSinalDeUmaBiblioteca) {
    const TFimFilho fim = RodarFilho([] {
        static std::atomic<int> recebido{0};
        TAvisoTermino aviso([](int _ASinal) { recebido = _ASinal; }, 10s);
        std::signal(SIGTERM, [](int) { ::_exit(3); }); // the library's
        TAvisoTermino::Reafirmar();
        ::kill(::getpid(), SIGTERM);
        AguardarAviso(recebido);
        ::_exit(recebido == SIGTERM ? 0 : 1);
    });
    EXPECT_FALSE(fim.PorSinal);
    EXPECT_EQ(fim.Valor, 0);
}

} // namespace
