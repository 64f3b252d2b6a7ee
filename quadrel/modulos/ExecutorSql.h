#pragma once

// The engine of the SQL command executor: runs one statement at a time on the logged-in connection, inside a
// transaction that only the user ends (Commit or Rollback; also the statements COMMIT and ROLLBACK). A query's
// rows are fetched in portions, as the grid asks for them. A running statement or fetch can be cancelled from
// another thread; everything else runs on one thread at a time.

#include "common/EErro.h"
#include "common/firebird/ClienteFirebird.h"
#include "quadrel/modulos/ValorCampoFb.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TColunaSql {
    std::string Nome;
    TAlinhamentoColuna Alinhamento = TAlinhamentoColuna::Esquerda;
};

// One row: each column's text, empty for NULL.
using TLinhaSql = std::vector<std::optional<std::string>>;

struct TResultadoSql {
    enum class TTipo {
        Consulta,     // rows follow through BuscarLinhas
        Alteracao,    // INSERT, UPDATE, DELETE, MERGE: LinhasAfetadas
        Comando,      // anything else that ran (DDL, SET GENERATOR, ...)
        Confirmacao,  // the transaction was committed
        Desfazimento, // the transaction was rolled back
        Transacao,    // SET TRANSACTION started the next transaction
    } Tipo = TTipo::Comando;
    std::vector<TColunaSql> Colunas;
    uint64_t LinhasAfetadas = 0;
};

// A statement or fetch that the user cancelled.
class ECanceladoSql : public EErro {
public:
    ECanceladoSql() : EErro("Comando cancelado.") {}
};

// The connection is gone (server stopped, attachment ended by someone): nothing more runs on it, and the work
// of the transaction is lost. The message is the server's (or the client's) word for it.
class EConexaoPerdidaSql : public EErro {
public:
    EConexaoPerdidaSql(const std::string& _AMensagem, bool _AAlteracoesPerdidas)
        : EErro(_AMensagem), AlteracoesPerdidas(_AAlteracoesPerdidas) {}
    // The transaction held work that ended without a Commit.
    bool AlteracoesPerdidas;
};

class TExecutorSql {
public:
    // The connection stays its owner's; it must outlive the executor.
    explicit TExecutorSql(Firebird::IAttachment* _AConexao);
    // Rolls back what the user left open.
    ~TExecutorSql();
    TExecutorSql(const TExecutorSql&) = delete;
    TExecutorSql& operator=(const TExecutorSql&) = delete;

    // Runs the statement (blanks and a closing ";" removed). A query leaves its rows open for BuscarLinhas; the
    // previous query's rows are closed first. Failures raise EErro with the server's message (ECanceladoSql
    // when cancelled); the transaction stays as it was, only the failed statement is undone.
    TResultadoSql Executar(const std::string& _ASql);
    // Up to _AMaximo further rows of the open query.
    std::vector<TLinhaSql> BuscarLinhas(size_t _AMaximo);
    // Whether the open query may have further rows.
    bool HaMaisLinhas() const { return FCursor.has_value() || FLinhaPendente.has_value(); }
    // Closes the open query's rows (the transaction stays).
    void FecharConsulta();

    // A failed Commit keeps the transaction and its work; a failed Rollback (the connection lost) ends it all the
    // same. Both raise EErro with the server's message.
    void Confirmar();
    void Desfazer();
    // Whether the transaction ran anything but queries: then ending without Commit loses work.
    bool AlteracoesPendentes() const { return FAlteracoes; }
    bool TransacaoAberta() const { return FTransacao.has_value(); }

    // Asks the server whether the connection still answers; raises EConexaoPerdidaSql when it is gone.
    void Verificar();
    // Once lost, every operation raises EConexaoPerdidaSql until TrocarConexao.
    bool ConexaoPerdida() const { return FPerdida; }
    // Goes on with a new connection of the same user (the lost one stays its owner's, who may now let it go);
    // what was open on the old one is let go without a word to the server.
    void TrocarConexao(Firebird::IAttachment* _AConexao);
    // Lets go of everything on the lost connection before its owner closes it, and stays lost.
    void Desligar();

    // From any thread: stops the statement or fetch that runs now, or the next one to start.
    void Cancelar();
    // Forgets a cancel request that came too late for the operation it was meant for (call only while no
    // operation runs).
    void DescartarCancelamento() { FCancelado = false; }

private:
    Firebird::IAttachment* FConexao;
    TClienteFirebird FCliente;
    bool FPerdida = false;
    std::optional<TFb<Firebird::ITransaction>> FTransacao;
    bool FUsada = false; // the transaction ran a statement
    bool FAlteracoes = false;
    std::optional<TFb<Firebird::IStatement>> FComando;
    std::optional<TFb<Firebird::IResultSet>> FCursor;
    std::optional<TFb<Firebird::IMessageMetadata>> FFormato;
    std::vector<unsigned char> FMensagem;
    std::optional<TLinhaSql> FLinhaPendente; // the output of EXECUTE PROCEDURE
    std::atomic<bool> FCancelado{false};

    Firebird::ITransaction* Transacao();
    TResultadoSql ExecutarPreparado(const std::string& _ASql);
    TResultadoSql AbrirConsulta();
    TResultadoSql ExecutarProcedimento();
    TResultadoSql IniciarTransacaoDoUsuario(const std::string& _ASql);
    std::vector<TColunaSql> Colunas();
    TLinhaSql LinhaAtual();
    void ConferirCancelamento();
    void ConferirConexao() const;
    // Forgets the transaction and the statements of a connection that is gone; the work is lost.
    void MarcarPerdida();
    [[noreturn]] void Falhar(const Firebird::FbException& _AErro);
};
