// The executor's engine on a real Firebird server: queries with every kind of value, work that only the user
// commits or rolls back, the server's errors, rows in portions and a cancelled statement.

#include "common/EErro.h"
#include "quadrel/modulos/EncerramentoSinal.h"
#include "quadrel/modulos/ExecutorSql.h"
#include "quadrel/modulos/nDMConexao.h"
#include "quadrel/modulos/tests/BaseProdutoTeste.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using TTipo = TResultadoSql::TTipo;

// The database is created and filled once per test program through a function-local static, so
// every test shares the same file and whatever a test commits stays for the tests after it; this
// is why each test works on its own ID (10, 20, 30, 77, 78). Row 1 holds a value in every column,
// and row 2 holds only its ID, so its other columns are null.
const std::string& BaseDados() {
    static const std::string base = [] {
        const std::string caminho = CriarBaseProdutoTeste("executor");
        ServidorProdutoTeste().Executar(
            caminho,
            "create table CLIENTE (ID integer not null primary key, NOME varchar(60), OBS blob sub_type text,\n"
            "  SALDO numeric(15,2), DESDE date, ALTERADO timestamp, ATIVO boolean, FOTO blob sub_type 0,\n"
            "  UF char(2), FATOR double precision);\n"
            "commit;\n"
            "insert into CLIENTE values (1, 'Conceição Araújo', 'Relatório anual: ação concluída.', -1234.5,\n"
            "  '2024-02-29', '2024-03-01 13:45:07.1230', true, x'CAFE01', 'SP', 0.1);\n"
            "insert into CLIENTE (ID) values (2);\n");
        return caminho;
    }();
    return base;
}

// Connects the given module as SYSDBA to the shared test server and returns the module's
// attachment, which is what the executor is built on.
Firebird::IAttachment* ConectarSysdba(TnDMConexao& _AConexao) {
    TServidorFirebird& servidor = ServidorProdutoTeste();
    _AConexao.Conectar({"127.0.0.1", std::to_string(servidor.Porta()), BaseDados(), "SYSDBA", servidor.Senha()});
    return _AConexao.Conexao();
}

class ExecutorSqlTeste : public ::testing::Test {
protected:
    // Runs a statement that must be a query and fetches up to 10000 rows, which is enough for
    // every query in these tests to come back whole.
    std::vector<TLinhaSql> Consultar(const std::string& _ASql) {
        const TResultadoSql resultado = executor.Executar(_ASql);
        EXPECT_EQ(resultado.Tipo, TTipo::Consulta);
        return executor.BuscarLinhas(10000);
    }

    // What another connection sees: only committed work.
    std::string NomeVistoDeFora(int _AId) {
        // Reads through the server's own query path rather than the executor's attachment, so work
        // the executor has not committed shows as "<sem linha>".
        const TLinhasIsql linhas = ServidorProdutoTeste().Consultar(
            BaseDados(), "select NOME from CLIENTE where ID = " + std::to_string(_AId));
        return linhas.empty() ? "<sem linha>" : linhas[0][0];
    }

    // Declared before the executor: members are initialised in declaration order, so
    // ConectarSysdba has already connected this module when the executor is built from its
    // attachment, and the executor is destroyed first.
    TnDMConexao conexao;
    TExecutorSql executor{ConectarSysdba(conexao)};
};

TEST_F(ExecutorSqlTeste, ConsultaMostraCadaTipoDeValor) {
    // The leading spaces and the trailing semicolon are accepted, and the alias FATOR_X is the
    // column name reported.
    const TResultadoSql resultado = executor.Executar(
        "  select ID, NOME, OBS, SALDO, DESDE, ALTERADO, ATIVO, FOTO, UF, FATOR as FATOR_X from CLIENTE order by ID ;");
    ASSERT_EQ(resultado.Tipo, TTipo::Consulta);
    std::vector<std::string> nomes;
    for (const TColunaSql& coluna : resultado.Colunas)
        nomes.push_back(coluna.Nome);
    EXPECT_THAT(nomes,
                ElementsAre("ID", "NOME", "OBS", "SALDO", "DESDE", "ALTERADO", "ATIVO", "FOTO", "UF", "FATOR_X"));
    EXPECT_EQ(resultado.Colunas[0].Alinhamento, TAlinhamentoColuna::Direita);
    EXPECT_EQ(resultado.Colunas[1].Alinhamento, TAlinhamentoColuna::Esquerda);
    EXPECT_EQ(resultado.Colunas[3].Alinhamento, TAlinhamentoColuna::Direita);

    const std::vector<TLinhaSql> linhas = executor.BuscarLinhas(100);
    ASSERT_EQ(linhas.size(), 2u);
    // numeric(15,2) keeps both decimals ("-1234.50"), the boolean prints "TRUE", the binary blob
    // prints as hexadecimal, and the timestamp keeps four fraction digits.
    EXPECT_THAT(linhas[0], ElementsAre("1", "Conceição Araújo", "Relatório anual: ação concluída.", "-1234.50",
                                       "2024-02-29", "2024-03-01 13:45:07.1230", "TRUE", "CAFE01", "SP", "0.1"));
    EXPECT_EQ(linhas[1][0], "2");
    // Row 2 was inserted with only its ID, so every other cell is an empty optional (a null), not
    // an empty string.
    for (size_t i = 1; i < linhas[1].size(); ++i)
        EXPECT_FALSE(linhas[1][i].has_value()) << i;
    EXPECT_FALSE(executor.HaMaisLinhas());
    // A plain select leaves no pending changes.
    EXPECT_FALSE(executor.AlteracoesPendentes());
}

TEST_F(ExecutorSqlTeste, BlobDeTextoLongoECortadoNumCaractere) {
    // 70,000 characters of two bytes each: more than a cell holds.
    const TResultadoSql resultado =
        executor.Executar("execute block returns (B blob sub_type text character set UTF8) as begin B = '';\n"
                          "  while (char_length(B) < 70000) do B = B || lpad('', 1000, 'ç');\n"
                          "  suspend; end");
    ASSERT_EQ(resultado.Tipo, TTipo::Consulta);
    const std::vector<TLinhaSql> linhas = executor.BuscarLinhas(1);
    ASSERT_EQ(linhas.size(), 1u);
    const std::string& texto = *linhas[0][0];
    ASSERT_TRUE(texto.ends_with(cMarcaCorte));
    // The cut marker is stripped. What remains must be exactly cLimiteBlobTexto bytes made only of
    // whole two-byte 'ç' characters, so the cut never splits a character.
    const std::string conteudo = texto.substr(0, texto.size() - std::string(cMarcaCorte).size());
    EXPECT_EQ(conteudo.size(), cLimiteBlobTexto);
    std::string esperado;
    while (esperado.size() < cLimiteBlobTexto)
        esperado += "ç";
    EXPECT_EQ(conteudo, esperado);
}

TEST_F(ExecutorSqlTeste, AlteracaoSoValeDepoisDoCommit) {
    // The insert and the update run in the same transaction. The update reports one row affected
    // and pending changes, while another connection still sees no row 10.
    executor.Executar("insert into CLIENTE (ID, NOME) values (10, 'Antes')");
    const TResultadoSql resultado = executor.Executar("update CLIENTE set NOME = 'Depois' where ID = 10");
    EXPECT_EQ(resultado.Tipo, TTipo::Alteracao);
    EXPECT_EQ(resultado.LinhasAfetadas, 1u);
    EXPECT_TRUE(executor.AlteracoesPendentes());
    EXPECT_EQ(NomeVistoDeFora(10), "<sem linha>");

    // Only after Confirmar does the other connection see "Depois", and no transaction is left
    // open.
    executor.Confirmar();
    EXPECT_FALSE(executor.AlteracoesPendentes());
    EXPECT_FALSE(executor.TransacaoAberta());
    EXPECT_EQ(NomeVistoDeFora(10), "Depois");
}

TEST_F(ExecutorSqlTeste, RollbackDesfazTudoDaTransacao) {
    executor.Executar("insert into CLIENTE (ID, NOME) values (20, 'Fica')");
    // Row 20 is committed first by a typed "commit", so the later rollback has a committed state
    // to return to.
    executor.Executar("commit");
    EXPECT_EQ(executor.Executar("update CLIENTE set NOME = 'Some' where ID = 20").LinhasAfetadas, 1u);
    // A delete that matches nothing reports 0 rows affected. The executor's own query still sees
    // its uncommitted "Some".
    EXPECT_EQ(executor.Executar("delete from CLIENTE where ID = 999").LinhasAfetadas, 0u);
    EXPECT_EQ(Consultar("select NOME from CLIENTE where ID = 20")[0][0], "Some");

    executor.Desfazer();
    EXPECT_FALSE(executor.AlteracoesPendentes());
    EXPECT_EQ(Consultar("select NOME from CLIENTE where ID = 20")[0][0], "Fica");
    EXPECT_EQ(NomeVistoDeFora(20), "Fica");

    // The statement works as the button does.
    executor.Executar("update CLIENTE set NOME = 'Some' where ID = 20");
    // A typed "rollback;" is reported as Desfazimento and undoes the pending update, just as
    // Desfazer does.
    EXPECT_EQ(executor.Executar("rollback;").Tipo, TTipo::Desfazimento);
    EXPECT_EQ(NomeVistoDeFora(20), "Fica");
}

TEST_F(ExecutorSqlTeste, ErroDeSintaxeMostraOServidorEGuardaOTrabalhoAnterior) {
    executor.Executar("insert into CLIENTE (ID, NOME) values (30, 'Pendente')");
    try {
        // A failing statement raises EErro carrying the server's message text.
        executor.Executar("selec * from CLIENTE");
        FAIL() << "executou um comando inválido";
    } catch (const EErro& erro) {
        EXPECT_THAT(erro.what(), HasSubstr("Token unknown"));
        EXPECT_THAT(erro.what(), HasSubstr("selec"));
    }
    try {
        // ID 30 was just inserted in this same transaction, so this insert hits the primary key.
        executor.Executar("insert into CLIENTE (ID) values (30)");
        FAIL() << "aceitou uma chave repetida";
    } catch (const EErro& erro) {
        EXPECT_THAT(erro.what(), HasSubstr("PRIMARY or UNIQUE KEY"));
    }
    // Neither error discarded the earlier insert: it is still pending, and committing it makes it
    // visible from outside.
    EXPECT_TRUE(executor.AlteracoesPendentes());
    executor.Confirmar();
    EXPECT_EQ(NomeVistoDeFora(30), "Pendente");
}

TEST_F(ExecutorSqlTeste, ComandosSemLinhasEComParametros) {
    // A text made only of blanks and semicolons is refused with EErro, and so is a statement with
    // a parameter marker.
    EXPECT_THROW(executor.Executar(" ;  "), EErro);
    EXPECT_THROW(executor.Executar("select * from CLIENTE where ID = ?"), EErro);

    // One row back from a statement that changes data.
    const TResultadoSql retorno =
        executor.Executar("update CLIENTE set SALDO = SALDO * 2 where ID = 1 returning ID, SALDO");
    ASSERT_EQ(retorno.Tipo, TTipo::Consulta);
    EXPECT_TRUE(executor.AlteracoesPendentes());
    EXPECT_THAT(executor.BuscarLinhas(10), ElementsAre(ElementsAre("1", "-2469.00")));
    EXPECT_FALSE(executor.HaMaisLinhas());
    executor.Desfazer();

    // DDL is reported as Comando, and Desfazer rolls it back too: afterwards the sequence is
    // absent from RDB$GENERATORS.
    EXPECT_EQ(executor.Executar("create sequence SEQ_TESTE").Tipo, TTipo::Comando);
    executor.Desfazer();
    EXPECT_TRUE(ServidorProdutoTeste()
                    .Consultar(BaseDados(), "select 1 from RDB$GENERATORS where "
                                            "RDB$GENERATOR_NAME = 'SEQ_TESTE'")
                    .empty());
}

TEST_F(ExecutorSqlTeste, LinhasVemEmPorcoes) {
    // The recursive query yields the numbers 1 to 1000. Fetching 300 at a time gives 300, 300, 300
    // and then 100, after which HaMaisLinhas is false, so no extra empty portion is fetched.
    executor.Executar("with recursive N (I) as (select 1 from rdb$database union all select I + 1 from N where I < "
                      "1000) select I from N");
    std::vector<size_t> porcoes;
    std::string ultimo;
    while (executor.HaMaisLinhas()) {
        const std::vector<TLinhaSql> linhas = executor.BuscarLinhas(300);
        porcoes.push_back(linhas.size());
        if (!linhas.empty())
            ultimo = *linhas.back()[0];
    }
    EXPECT_THAT(porcoes, ElementsAre(300u, 300u, 300u, 100u));
    EXPECT_EQ(ultimo, "1000");

    // A new statement closes the open query.
    executor.Executar("select I from (select 1 as I from rdb$database)");
    executor.Executar("select 2 from rdb$database");
    EXPECT_THAT(executor.BuscarLinhas(10), ElementsAre(ElementsAre("2")));
}

TEST_F(ExecutorSqlTeste, ConsultaDemoradaPodeSerCancelada) {
    // Counting a cross product of the system tables keeps the server busy far longer than the test waits.
    executor.Executar("select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$types d");
    std::thread cancelador([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        executor.Cancelar();
    });
    EXPECT_THROW(executor.BuscarLinhas(1), ECanceladoSql);
    cancelador.join();
    // After the cancel no rows remain, and the same attachment still runs queries.
    EXPECT_FALSE(executor.HaMaisLinhas());
    // The connection goes on.
    EXPECT_THAT(Consultar("select 'segue' from rdb$database"), ElementsAre(ElementsAre("segue")));
}

TEST_F(ExecutorSqlTeste, CancelarAntesDeComecarParaOProximo) {
    // A Cancelar made while nothing is running is kept for the next Executar, which raises
    // ECanceladoSql. The cancel is used up by that one statement, so the following query runs
    // normally.
    executor.Cancelar();
    EXPECT_THROW(executor.Executar("select 1 from rdb$database"), ECanceladoSql);
    EXPECT_THAT(Consultar("select 1 from rdb$database"), ElementsAre(ElementsAre("1")));
}

// The server goes away with work in the transaction: the executor notices at its next question, the work counts
// as lost, nothing can be committed, and ending the program rolls back nothing and commits nothing.
TEST(ExecutorSqlConexaoPerdida, ServidorParadoPerdeOTrabalhoPendente) {
    // A private server, not the shared one, so that it can be destroyed by resetting the
    // unique_ptr while the insert is still pending.
    auto servidor = std::make_unique<TServidorFirebird>();
    const std::string base = servidor->Arquivo("perdida.fdb");
    servidor->CriarBanco(base, "create table T (ID integer);");
    TnDMConexao conexao;
    conexao.Conectar({"127.0.0.1", std::to_string(servidor->Porta()), base, "SYSDBA", servidor->Senha()});
    TExecutorSql executor(conexao.Conexao());
    executor.Executar("insert into T values (1)");
    EXPECT_NO_THROW(executor.Verificar());
    servidor.reset();

    try {
        // Verificar succeeded before the reset; now it raises EConexaoPerdidaSql with
        // AlteracoesPerdidas set.
        executor.Verificar();
        ADD_FAILURE() << "a conexão perdida não foi notada";
    } catch (const EConexaoPerdidaSql& erro) {
        EXPECT_TRUE(erro.AlteracoesPerdidas);
    }
    // From here on, pending changes and an open transaction both read false. Commit and new
    // statements raise the same error, and DesfazerParaEncerrar reports ConexaoPerdida.
    EXPECT_TRUE(executor.ConexaoPerdida());
    EXPECT_FALSE(executor.AlteracoesPendentes());
    EXPECT_FALSE(executor.TransacaoAberta());
    EXPECT_THROW(executor.Confirmar(), EConexaoPerdidaSql);
    EXPECT_THROW(executor.Executar("select 1 from rdb$database"), EConexaoPerdidaSql);
    const TDesfechoSinal desfecho = DesfazerParaEncerrar(executor);
    EXPECT_EQ(desfecho.Transacao, TDesfechoSinal::TTransacao::ConexaoPerdida);
}

// Someone ends the executor's attachment (an administrator's delete from MON$ATTACHMENTS): the statement that
// follows says the connection is gone, and a new connection goes on without the lost work.
TEST(ExecutorSqlConexaoPerdida, AnexacaoApagadaEReconexao) {
    TServidorFirebird& servidor = ServidorProdutoTeste();
    const TDadosLogin login{"127.0.0.1", std::to_string(servidor.Porta()), BaseDados(), "SYSDBA", servidor.Senha()};
    TnDMConexao conexao;
    conexao.Conectar(login);
    TExecutorSql executor(conexao.Conexao());
    executor.Executar("select current_connection from rdb$database");
    // current_connection gives the attachment's id as text, which the next statement uses to
    // delete that attachment from mon$attachments through another connection.
    const std::string anexacao = *executor.BuscarLinhas(1).at(0).at(0);
    executor.Executar("insert into CLIENTE (ID, NOME) values (77, 'Perdido')");
    servidor.Executar(BaseDados(), "delete from mon$attachments where mon$attachment_id = " + anexacao + ";");

    try {
        // The next statement reports the loss, with the server's "connection shutdown" text and
        // AlteracoesPerdidas set.
        executor.Executar("select 1 from rdb$database");
        ADD_FAILURE() << "a conexão perdida não foi notada";
    } catch (const EConexaoPerdidaSql& erro) {
        EXPECT_TRUE(erro.AlteracoesPerdidas);
        EXPECT_THAT(erro.what(), HasSubstr("connection shutdown"));
    }
    EXPECT_TRUE(executor.ConexaoPerdida());

    // As the program does: the executor lets go of the old connection's objects, the module connects again.
    executor.Desligar();
    conexao.Conectar(login);
    executor.TrocarConexao(conexao.Conexao());
    EXPECT_FALSE(executor.ConexaoPerdida());
    executor.Executar("select count(*) from CLIENTE where ID = 77");
    EXPECT_THAT(executor.BuscarLinhas(1), ElementsAre(ElementsAre("0")));
}

// What a termination signal leaves: pending work rolled back, never committed, and the console's line.
TEST_F(ExecutorSqlTeste, EncerramentoPorSinalDesfazOPendente) {
    using TTransacao = TDesfechoSinal::TTransacao;
    // With nothing pending the result is SemAlteracoes. After the insert of row 78, the pending
    // work is rolled back and reported as Desfeitas, and the transaction is closed.
    EXPECT_EQ(DesfazerParaEncerrar(executor).Transacao, TTransacao::SemAlteracoes);
    executor.Executar("insert into CLIENTE (ID, NOME) values (78, 'Nunca')");
    EXPECT_EQ(DesfazerParaEncerrar(executor).Transacao, TTransacao::Desfeitas);
    EXPECT_FALSE(executor.TransacaoAberta());
    EXPECT_EQ(NomeVistoDeFora(78), "<sem linha>");

    // Each case pairs a signal number and an outcome with the console line expected. The second
    // field of the outcome is true only in the SIGINT case, whose line adds the cancelled-command
    // clause. The third field's text appears in parentheses in the FalhaRollback line.
    struct TCaso {
        int Sinal;
        TDesfechoSinal Desfecho;
        std::string Linha;
    };
    for (const TCaso& caso : std::vector<TCaso>{
             {15,
              {TTransacao::Desfeitas, false, ""},
              "Quadrel encerrado pelo sinal 15 (SIGTERM): as alterações pendentes foram desfeitas (Rollback), nada foi "
              "confirmado."},
             {2,
              {TTransacao::Desfeitas, true, ""},
              "Quadrel encerrado pelo sinal 2 (SIGINT): o comando em execução foi cancelado; as alterações pendentes "
              "foram desfeitas (Rollback), nada foi confirmado."},
             {1,
              {TTransacao::SemExecutor, false, ""},
              "Quadrel encerrado pelo sinal 1 (SIGHUP): o executor não chegou a abrir, nada a desfazer."},
             {15,
              {TTransacao::SemAlteracoes, false, ""},
              "Quadrel encerrado pelo sinal 15 (SIGTERM): nenhuma alteração pendente, nada a desfazer."},
             {15,
              {TTransacao::ConexaoPerdida, false, ""},
              "Quadrel encerrado pelo sinal 15 (SIGTERM): a conexão com o banco de dados estava perdida, nada foi "
              "confirmado."},
             {15,
              {TTransacao::FalhaRollback, false, "erro A erro B"},
              "Quadrel encerrado pelo sinal 15 (SIGTERM): o Rollback falhou (erro A erro B), nada foi confirmado."},
         })
        EXPECT_EQ(TextoEncerramentoSinal(caso.Sinal, caso.Desfecho), caso.Linha);
}

// The integer is written with as many decimal digits as the negative scale asks for: 12345 at -2
// gives "123.45", -5 is padded to "-0.05", zero keeps three zeros, and scale 0 has no point.
// INT64_MIN, whose magnitude has no int64 form, still comes out exact.
TEST(ValorCampoFb, NumerosComEscala) {
    EXPECT_EQ(TextoNumeroEscalado(12345, -2), "123.45");
    EXPECT_EQ(TextoNumeroEscalado(-5, -2), "-0.05");
    EXPECT_EQ(TextoNumeroEscalado(0, -3), "0.000");
    EXPECT_EQ(TextoNumeroEscalado(7, 0), "7");
    EXPECT_EQ(TextoNumeroEscalado(INT64_MIN, -4), "-922337203685477.5808");
}

} // namespace
