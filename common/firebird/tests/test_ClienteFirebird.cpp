#include "common/firebird/ClienteFirebird.h"

#include "testsupport/ServidorFirebird.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t gSinalRecebido = 0;

void Anotar(int _ASinal) {
    gSinalRecebido = _ASinal;
}

// The program's own answer to a signal (Linux-only set-up of the test, as the program's is in its platform layer).
struct TTratadorProprio {
    struct sigaction Anteriores[2];
    TTratadorProprio() {
        struct sigaction acao {};
        acao.sa_handler = Anotar;
        sigemptyset(&acao.sa_mask);
        ::sigaction(SIGINT, &acao, &Anteriores[0]);
        ::sigaction(SIGTERM, &acao, &Anteriores[1]);
    }
    ~TTratadorProprio() {
        ::sigaction(SIGINT, &Anteriores[0], nullptr);
        ::sigaction(SIGTERM, &Anteriores[1], nullptr);
    }
};

} // namespace

// The client puts handlers of its own for SIGINT and SIGTERM at its first connection; theirs shut every
// connection of the process down. A connection must leave the program's handlers in place, so that a Ctrl-C
// meant as a cancel reaches the program and the client still works afterwards.
TEST(ClienteFirebird, ConexaoDeixaOsTratadoresDeSinalDoPrograma) {
    TServidorFirebird& servidor = TServidorFirebird::Compartilhado();
    const std::string caminho = servidor.Arquivo("sinais.fdb");
    servidor.CriarBanco(caminho, "create table T (N integer);");
    const TTratadorProprio tratador;
    TClienteFirebird cliente;
    for (const int sinal : {SIGINT, SIGTERM}) {
        gSinalRecebido = 0;
        TFb<Firebird::IAttachment> conexao(ConectarFb(cliente, servidor.Conexao(caminho), "SYSDBA", servidor.Senha()));
        std::raise(sinal);
        EXPECT_EQ(gSinalRecebido, sinal);
        EXPECT_NO_THROW(conexao->ping(cliente.St())) << "the connection made before the signal";
        EXPECT_NO_THROW(
            TFb<Firebird::IAttachment>(ConectarFb(cliente, servidor.Conexao(caminho), "SYSDBA", servidor.Senha())))
            << "a connection after the signal";
    }
}
