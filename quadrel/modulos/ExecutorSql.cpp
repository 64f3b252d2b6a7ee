/*
 * Runs user SQL on one Firebird attachment, with one transaction that Transacao starts on first
 * use and that only Confirmar, Desfazer or a lost connection end. Executar prepares each statement
 * and dispatches on its type: queries keep a statement, cursor, metadata and a reused row buffer
 * open for BuscarLinhas, and procedures hold their single output row as pending. Every Firebird
 * error goes through Falhar, which maps it to ECanceladoSql, EConexaoPerdidaSql or EErro. Cancelar
 * may run on another thread.
 */
#include "quadrel/modulos/ExecutorSql.h"

#include "common/Texto.h"
#include "quadrel/modulos/ConsultaFb.h"

#include <ibase.h>

using namespace Firebird;

namespace {

// Blanks and closing ";" off, as a statement typed into the editor often ends.
std::string SemFimDeComando(const std::string& _ASql) {
    std::string sql = Aparar(_ASql);
    // Example: "  select 1 ; ;  " becomes "select 1"; only ";" at the very end go, one per round,
    // with blanks trimmed in between.
    while (!sql.empty() && sql.back() == ';')
        sql = Aparar(sql.substr(0, sql.size() - 1));
    return sql;
}

// The cancel request belongs to the operation it was made for: whatever way that ends, it is spent.
class TFimOperacao {
public:
    explicit TFimOperacao(std::atomic<bool>& _ACancelado) : FCancelado(_ACancelado) {}
    // Runs on every exit of Executar or BuscarLinhas, normal or thrown, so a cancel request never
    // carries over to the next operation.
    ~TFimOperacao() { FCancelado = false; }
    TFimOperacao(const TFimOperacao&) = delete;
    TFimOperacao& operator=(const TFimOperacao&) = delete;

private:
    std::atomic<bool>& FCancelado;
};

} // namespace

TExecutorSql::TExecutorSql(IAttachment* _AConexao) : FConexao(_AConexao) {}

TExecutorSql::~TExecutorSql() {
    // The query's handles are released before the transaction they were opened in.
    FecharConsulta();
    FTransacao.reset();
}

TResultadoSql TExecutorSql::Executar(const std::string& _ASql) {
    TFimOperacao fim(FCancelado);
    ConferirConexao();
    // Closing first means the previous query's rows are gone even when this statement fails.
    FecharConsulta();
    const std::string sql = SemFimDeComando(_ASql);
    if (sql.empty())
        throw EErro("Não há comando para executar.");
    try {
        // A cancel requested before the statement starts stops it here, before anything is
        // prepared.
        ConferirCancelamento();
        return ExecutarPreparado(sql);
    } catch (const FbException& erro) {
        FecharConsulta();
        Falhar(erro);
    } catch (...) {
        FecharConsulta();
        throw;
    }
}

TResultadoSql TExecutorSql::ExecutarPreparado(const std::string& _ASql) {
    ThrowStatusWrapper* st = FCliente.St();
    ITransaction* transacao = Transacao();
    FComando.emplace(
        FConexao->prepare(st, transacao, 0, _ASql.c_str(), SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA));
    IStatement* comando = FComando->Get();
    if (TFb<IMessageMetadata>(comando->getInputMetadata(st))->getCount(st) > 0)
        throw EErro(
            "O comando tem parâmetros (?), que o executor não preenche: escreva os valores no próprio comando.");
    const unsigned tipo = comando->getType(st);
    switch (tipo) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
        return AbrirConsulta();
    case isc_info_sql_stmt_exec_procedure:
        return ExecutarProcedimento();
    case isc_info_sql_stmt_commit:
        FComando.reset();
        Confirmar();
        return {TResultadoSql::TTipo::Confirmacao, {}, 0};
    case isc_info_sql_stmt_rollback:
        FComando.reset();
        Desfazer();
        return {TResultadoSql::TTipo::Desfazimento, {}, 0};
    case isc_info_sql_stmt_start_trans:
        return IniciarTransacaoDoUsuario(_ASql);
    default:
        break;
    }
    // Any other type runs directly; DDL also marks the transaction as changed, since only queries
    // leave that flag unset.
    comando->execute(st, transacao, nullptr, nullptr, nullptr, nullptr);
    FUsada = FAlteracoes = true;
    TResultadoSql resultado;
    // Only the INSERT, UPDATE and DELETE types report Alteracao; the affected count is filled for
    // every type.
    const bool alteracao =
        tipo == isc_info_sql_stmt_insert || tipo == isc_info_sql_stmt_update || tipo == isc_info_sql_stmt_delete;
    resultado.Tipo = alteracao ? TResultadoSql::TTipo::Alteracao : TResultadoSql::TTipo::Comando;
    resultado.LinhasAfetadas = comando->getAffectedRecords(st);
    FComando.reset();
    return resultado;
}

TResultadoSql TExecutorSql::AbrirConsulta() {
    ThrowStatusWrapper* st = FCliente.St();
    FFormato.emplace(FComando->Get()->getOutputMetadata(st));
    // A buffer the size of one output message is reused by every fetch and read back by
    // LinhaAtual.
    FMensagem.assign(FFormato->Get()->getMessageLength(st), 0);
    FCursor.emplace(FComando->Get()->openCursor(st, Transacao(), nullptr, nullptr, FFormato->Get(), 0));
    // A query marks the transaction used but not changed, so SET TRANSACTION is refused afterwards
    // while AlteracoesPendentes stays false.
    FUsada = true;
    return {TResultadoSql::TTipo::Consulta, Colunas(), 0};
}

// EXECUTE PROCEDURE (and EXECUTE BLOCK without SUSPEND, UPDATE ... RETURNING): its output is one row.
TResultadoSql TExecutorSql::ExecutarProcedimento() {
    ThrowStatusWrapper* st = FCliente.St();
    FFormato.emplace(FComando->Get()->getOutputMetadata(st));
    const bool temSaida = FFormato->Get()->getCount(st) > 0;
    FMensagem.assign(FFormato->Get()->getMessageLength(st), 0);
    FComando->Get()->execute(st, Transacao(), nullptr, nullptr, temSaida ? FFormato->Get() : nullptr,
                             temSaida ? FMensagem.data() : nullptr);
    FUsada = FAlteracoes = true;
    if (!temSaida) {
        FecharConsulta();
        return {TResultadoSql::TTipo::Comando, {}, 0};
    }
    // The one output row is held as pending; the next BuscarLinhas returns it alone and closes
    // everything.
    FLinhaPendente = LinhaAtual();
    return {TResultadoSql::TTipo::Consulta, Colunas(), 0};
}

// SET TRANSACTION: the user's own transaction parameters, only while nothing ran in the current one.
TResultadoSql TExecutorSql::IniciarTransacaoDoUsuario(const std::string& _ASql) {
    FComando.reset();
    if (FUsada)
        throw EErro("Já há uma transação aberta: termine-a com Commit ou Rollback antes de SET TRANSACTION.");
    FTransacao.reset(); // the empty one that the statement was prepared in
    ITransaction* nova =
        FConexao->execute(FCliente.St(), nullptr, 0, _ASql.c_str(), SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
    FTransacao.emplace(nova);
    FUsada = true;
    return {TResultadoSql::TTipo::Transacao, {}, 0};
}

std::vector<TLinhaSql> TExecutorSql::BuscarLinhas(size_t _AMaximo) {
    TFimOperacao fim(FCancelado);
    ConferirConexao();
    std::vector<TLinhaSql> linhas;
    // The procedure's row comes back whatever _AMaximo is, even 0, and ends the result.
    if (FLinhaPendente) {
        linhas.push_back(std::move(*FLinhaPendente));
        FecharConsulta();
        return linhas;
    }
    try {
        // Example: with _AMaximo 100 and 30 rows left, the 31st fetch ends the cursor, 30 rows
        // return and HaMaisLinhas turns false; at exactly 100 rows the loop stops with the cursor
        // still open.
        while (FCursor && linhas.size() < _AMaximo) {
            ConferirCancelamento();
            if (FCursor->Get()->fetchNext(FCliente.St(), FMensagem.data()) != IStatus::RESULT_OK)
                FecharConsulta();
            else
                linhas.push_back(LinhaAtual());
        }
    } catch (const FbException& erro) {
        FecharConsulta();
        Falhar(erro);
    } catch (...) {
        FecharConsulta();
        throw;
    }
    return linhas;
}

void TExecutorSql::FecharConsulta() {
    FLinhaPendente.reset();
    FCursor.reset();
    FFormato.reset();
    FComando.reset();
}

void TExecutorSql::Confirmar() {
    ConferirConexao();
    FecharConsulta();
    if (!FTransacao)
        return;
    try {
        ConfirmarFb(FCliente, *FTransacao);
    } catch (const FbException& erro) {
        Falhar(erro); // the transaction stays open, with its work
    }
    // Reached only on success, as Falhar never returns; a connection lost during the commit has
    // already dropped the transaction in MarcarPerdida.
    FTransacao.reset();
    FUsada = FAlteracoes = false;
}

void TExecutorSql::Desfazer() {
    ConferirConexao();
    FecharConsulta();
    if (!FTransacao)
        return;
    try {
        (*FTransacao)->rollback(FCliente.St());
        FTransacao->Soltar();
    } catch (const FbException& erro) {
        // A rollback fails when the connection is gone, and then the server undoes the work by itself: nothing is
        // left to keep, and keeping it would hold the user in a transaction that can never end.
        if (!ErroConexaoPerdidaFb(erro)) {
            // Either way the transaction ends: here directly, and for a lost connection through
            // MarcarPerdida inside Falhar.
            FTransacao.reset();
            FUsada = FAlteracoes = false;
        }
        Falhar(erro);
    }
    FTransacao.reset();
    FUsada = FAlteracoes = false;
}

void TExecutorSql::Verificar() {
    ConferirConexao();
    try {
        FConexao->ping(FCliente.St());
    } catch (const FbException& erro) {
        Falhar(erro);
    }
}

void TExecutorSql::TrocarConexao(IAttachment* _AConexao) {
    MarcarPerdida();
    // The old handles are dropped first, so nothing opened on the old connection is used with the
    // new one.
    FConexao = _AConexao;
    FPerdida = false;
}

void TExecutorSql::Desligar() {
    MarcarPerdida();
    // FPerdida stays set, so later calls raise EConexaoPerdidaSql before touching the null
    // attachment.
    FConexao = nullptr;
}

void TExecutorSql::Cancelar() {
    // The flag is set before the server call so that an operation not yet started still sees it in
    // ConferirCancelamento.
    FCancelado = true;
    if (FConexao == nullptr)
        return;
    // A status of this thread's own: the executing thread is using the executor's.
    IStatus* status = fb_get_master_interface()->getStatus();
    CheckStatusWrapper involucro(status);
    FConexao->cancelOperation(&involucro, fb_cancel_raise); // "nothing to cancel" is fine
    status->dispose();
}

ITransaction* TExecutorSql::Transacao() {
    if (!FTransacao) {
        ThrowStatusWrapper* st = FCliente.St();
        // Read committed: a query sees what others committed meanwhile; waits for locked rows, which Cancelar ends.
        TFb<IXpbBuilder> tpb(FCliente.Util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(st, isc_tpb_write);
        tpb->insertTag(st, isc_tpb_read_committed);
        tpb->insertTag(st, isc_tpb_rec_version);
        tpb->insertTag(st, isc_tpb_wait);
        FTransacao.emplace(FConexao->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st)));
        FUsada = FAlteracoes = false;
    }
    return FTransacao->Get();
}

std::vector<TColunaSql> TExecutorSql::Colunas() {
    ThrowStatusWrapper* st = FCliente.St();
    IMessageMetadata* formato = FFormato->Get();
    std::vector<TColunaSql> colunas;
    for (unsigned i = 0; i < formato->getCount(st); ++i) {
        const char* apelido = formato->getAlias(st, i);
        // An empty or missing alias falls back to the field name.
        const std::string nome = apelido != nullptr && *apelido != '\0' ? apelido : formato->getField(st, i);
        colunas.push_back({nome, AlinhamentoColunaFb(FCliente, formato, i)});
    }
    return colunas;
}

TLinhaSql TExecutorSql::LinhaAtual() {
    IMessageMetadata* formato = FFormato->Get();
    const TCampoFb campo{FCliente, FConexao, Transacao(), formato, FMensagem.data()};
    TLinhaSql linha;
    for (unsigned i = 0; i < formato->getCount(FCliente.St()); ++i)
        linha.push_back(TextoCampoFb(campo, i));
    return linha;
}

void TExecutorSql::ConferirCancelamento() {
    if (FCancelado)
        throw ECanceladoSql();
}

void TExecutorSql::ConferirConexao() const {
    if (FPerdida)
        throw EConexaoPerdidaSql("A conexão com o banco de dados foi perdida.", false);
}

void TExecutorSql::MarcarPerdida() {
    FecharConsulta();
    FTransacao.reset();
    FUsada = FAlteracoes = false;
    FPerdida = true;
}

void TExecutorSql::Falhar(const FbException& _AErro) {
    // Cancellation is checked first, so an error meaning cancelled is never taken for a lost
    // connection.
    if (ErroCanceladoFb(_AErro))
        throw ECanceladoSql();
    if (ErroConexaoPerdidaFb(_AErro)) {
        // Saved before MarcarPerdida clears it, so the exception still tells whether work was
        // lost.
        const bool alteracoes = FAlteracoes;
        MarcarPerdida();
        throw EConexaoPerdidaSql(FCliente.TextoErro(_AErro), alteracoes);
    }
    throw EErro(FCliente.TextoErro(_AErro));
}
