// The executor window on a real Firebird server, driven as a user does: type, Ctrl+Enter, read the grid,
// Commit, Rollback, Cancelar, close.

#include "quadrel/gui/TextoQt.h"
#include "quadrel/gui/nFrmSQL_U.h"
#include "quadrel/modulos/nDMConexao.h"
#include "quadrel/modulos/tests/BaseProdutoTeste.h"

#include <QApplication>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// Each test gets a fresh connection, executor and window from init, and cleanup tears them down.
// The database and its NOTA table are made once in initTestCase and shared, so committed work
// persists into later tests: row 2's CLIENTE stays 'Ana Lúcia'.
class TstExecutor : public QObject {
    Q_OBJECT

private:
    std::string FBase;
    std::unique_ptr<TnDMConexao> FConexao;
    std::unique_ptr<TExecutorSql> FExecutor;
    // The window holds a reference to the executor, and the executor is built from the
    // connection's Conexao; cleanup resets them in that order, window first.
    std::unique_ptr<TnFrmSQL> FJanela;

    TnFrmSQL& Janela() { return *FJanela; }

    // Sets the editor text and presses Ctrl+Enter as a user would; QTRY_VERIFY spins the event
    // loop until the session is idle, so the grid, message and labels are filled when the caller
    // reads them.
    void Executar(const QString& _ASql) {
        Janela().MemoSQL->setPlainText(_ASql);
        QTest::keyClick(Janela().MemoSQL, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(!Janela().Sessao().Ocupada());
    }

    // Reads through the model rather than the view, so it sees the text the model renders, such as
    // "<null>" for a null or "10.50" for a numeric(12,2) holding 10.5.
    QString Celula(int _ALinha, int _AColuna) {
        return Janela().Modelo().data(Janela().Modelo().index(_ALinha, _AColuna)).toString();
    }

    // Reads through a separate isql client, not the window's connection, so it sees only committed
    // data; returns the first column of the first row, or "<sem linha>" when nothing comes back.
    std::string VistoDeFora(const std::string& _ASelect) {
        const TLinhasIsql linhas = ServidorProdutoTeste().Consultar(FBase, _ASelect);
        return linhas.empty() ? "<sem linha>" : linhas[0][0];
    }

private slots:
    void initTestCase() {
        FBase = CriarBaseProdutoTeste("janela");
        // Row 1 carries accented text, a text blob and a decimal; row 2 has nulls in TEXTO and
        // VALOR for the null rendering.
        ServidorProdutoTeste().Executar(
            FBase, "create table NOTA (ID integer not null primary key, CLIENTE varchar(60), TEXTO blob sub_type text,"
                   " VALOR numeric(12,2));\ncommit;\n"
                   "insert into NOTA values (1, 'Conceição Araújo', 'Observação com acentuação: ação.', 10.5);\n"
                   "insert into NOTA values (2, 'João', null, null);\n");
    }

    void init() {
        FConexao = std::make_unique<TnDMConexao>();
        FConexao->Conectar({"127.0.0.1", std::to_string(ServidorProdutoTeste().Porta()), FBase, "SYSDBA",
                            ServidorProdutoTeste().Senha()});
        FExecutor = std::make_unique<TExecutorSql>(FConexao->Conexao());
        FJanela = std::make_unique<TnFrmSQL>(*FExecutor, "teste");
        FJanela->show();
        // Waits until the window is really exposed, so key and mouse clicks reach visible widgets.
        QVERIFY(QTest::qWaitForWindowExposed(FJanela.get()));
    }

    void cleanup() {
        FJanela.reset();
        FExecutor.reset();
        FConexao.reset();
    }

    void consultaComAcentosEBlobNaGrade() {
        Executar("select ID, CLIENTE, TEXTO, VALOR from NOTA order by ID");
        QCOMPARE(Janela().Modelo().rowCount(), 2);
        QCOMPARE(Janela().Modelo().headerData(1, Qt::Horizontal).toString(), QString("CLIENTE"));
        QCOMPARE(Celula(0, 1), QString("Conceição Araújo"));
        QCOMPARE(Celula(0, 2), QString("Observação com acentuação: ação."));
        QCOMPARE(Celula(0, 3), QString("10.50"));
        QCOMPARE(Celula(1, 2), QString("<null>"));
        QCOMPARE(Janela().LabelLinhas->text(), QString("2 linhas"));
        QVERIFY(Janela().ButtonExecutar->isEnabled());
        QVERIFY(!Janela().ButtonCancelar->isEnabled());
    }

    void alteracaoComCommitEComRollback() {
        Executar("update NOTA set CLIENTE = 'Ana Lúcia' where ID = 2");
        QCOMPARE(Janela().LabelMensagem->text(), QString("1 linha afetada."));
        QCOMPARE(Janela().LabelTransacao->text(), QString("Transação com alterações pendentes"));
        // The update lives only in the window's open transaction, so the outside reader still sees
        // 'João' until Commit.
        QCOMPARE(VistoDeFora("select CLIENTE from NOTA where ID = 2"), std::string("João"));
        QTest::mouseClick(Janela().ButtonCommit, Qt::LeftButton);
        QTRY_COMPARE(Janela().LabelMensagem->text(), QString("Transação confirmada (Commit)."));
        QCOMPARE(VistoDeFora("select CLIENTE from NOTA where ID = 2"), std::string("Ana Lúcia"));

        Executar("delete from NOTA");
        QCOMPARE(Janela().LabelMensagem->text(), QString("2 linhas afetadas."));
        QTest::mouseClick(Janela().ButtonRollback, Qt::LeftButton);
        QTRY_COMPARE(Janela().LabelMensagem->text(), QString("Transação desfeita (Rollback)."));
        // Rollback undoes the delete of both rows: the outside count stays 2 and the window
        // reports no open transaction.
        QCOMPARE(VistoDeFora("select count(*) from NOTA"), std::string("2"));
        QCOMPARE(Janela().LabelTransacao->text(), QString("Sem transação aberta"));
    }

    void erroDoServidorNaLinhaDeMensagem() {
        Executar("select * from TABELA_QUE_NAO_EXISTE");
        // The server's own error text, naming the unknown table, reaches the message line; the
        // failed select leaves the grid empty.
        QVERIFY2(Janela().LabelMensagem->text().contains("Table unknown"), qPrintable(Janela().LabelMensagem->text()));
        QVERIFY(Janela().LabelMensagem->text().contains("TABELA_QUE_NAO_EXISTE"));
        QCOMPARE(Janela().Modelo().rowCount(), 0);
        // Only the selection runs when there is one.
        Janela().MemoSQL->setPlainText("lixo; select 'só isto' from rdb$database");
        QTextCursor cursor = Janela().MemoSQL->textCursor();
        // Position 6 is just past "lixo; ", so the selection to the end covers only the select;
        // running the whole text would fail on "lixo".
        cursor.setPosition(6);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        Janela().MemoSQL->setTextCursor(cursor);
        // The button is used here instead of Ctrl+Enter; QTRY waits for the single row to arrive.
        QTest::mouseClick(Janela().ButtonExecutar, Qt::LeftButton);
        QTRY_COMPARE(Janela().Modelo().rowCount(), 1);
        QCOMPARE(Celula(0, 0), QString("só isto"));
    }

    void gradeLeMaisLinhasAoRolar() {
        // The recursive query yields 1000 rows, but only the first cTamanhoPorcao are fetched at
        // first, and the row label tells the user to scroll for more.
        Executar("with recursive N (I) as (select 1 from rdb$database union all select I + 1 from N where I < 1000) "
                 "select I, 'linha ' || I from N");
        QCOMPARE(Janela().Modelo().rowCount(), TModeloResultado::cTamanhoPorcao);
        QVERIFY(Janela().LabelLinhas->text().contains("role a grade"));
        // Each scroll to the bottom should fetch another portion; the loop stops when the model
        // has no more or after ten passes, so the check for 1000 rows needs them reached within
        // that.
        for (int vez = 0; vez < 10 && Janela().Modelo().HaMais(); ++vez) {
            const int antes = Janela().Modelo().rowCount();
            Janela().GridResultado->scrollToBottom();
            QTRY_VERIFY(Janela().Modelo().rowCount() > antes || !Janela().Modelo().HaMais());
            // Waits for the fetch to finish before scrolling again, so a scroll never lands on a
            // busy session.
            QTRY_VERIFY(!Janela().Sessao().Ocupada());
        }
        QCOMPARE(Janela().Modelo().rowCount(), 1000);
        QCOMPARE(Celula(999, 1), QString("linha 1000"));
        QCOMPARE(Janela().LabelLinhas->text(), QString("1000 linhas"));
    }

    // Widths come from the first portion; a later portion with longer values widens its column, so "1983000000"
    // is not cut to "1983000…" once the grid scrolls there.
    void colunasAlargamQuandoUmaPorcaoSeguintePede() {
        Executar("with recursive N (I) as (select 1 from rdb$database union all select I + 1 from N where I < 450) "
                 "select I, case when I <= 250 then 'x' else '1983000000 1983000000' end as V from N");
        const int larguraInicial = Janela().GridResultado->columnWidth(1);
        while (Janela().Modelo().HaMais()) {
            const int antes = Janela().Modelo().rowCount();
            Janela().GridResultado->scrollToBottom();
            QTRY_VERIFY(Janela().Modelo().rowCount() > antes || !Janela().Modelo().HaMais());
            QTRY_VERIFY(!Janela().Sessao().Ocupada());
        }
        QCOMPARE(Janela().Modelo().rowCount(), 450);
        // Row 400 holds the long value; its size hint is the width the column needs to show it
        // uncut.
        const int necessaria = Janela().GridResultado->sizeHintForIndex(Janela().Modelo().index(400, 1)).width();
        QVERIFY2(Janela().GridResultado->columnWidth(1) >= necessaria,
                 qPrintable(QString("%1 < %2 (antes %3)")
                                .arg(Janela().GridResultado->columnWidth(1))
                                .arg(necessaria)
                                .arg(larguraInicial)));
    }

    // A long error takes the grid's room (and scrolls), never the editor's.
    void editorGuardaOTamanhoQuandoHaErro() {
        // The user exception is created outside the window; the execute block below raises it with
        // a replacement message.
        ServidorProdutoTeste().Executar(FBase, "create exception ERRO_LONGO 'longo';\n");
        // A small statement first gives the layout a result before the editor height is measured.
        Executar("select 1 from rdb$database");
        const int altura = Janela().MemoSQL->height();
        QString texto;
        // Twelve sentences make a message far taller than one line, so the message area must grow
        // or scroll.
        for (int i = 0; i < 12; ++i)
            texto += QString("Linha %1 de uma explicação longa do servidor sobre o que falhou. ").arg(i);
        Executar("execute block as begin exception ERRO_LONGO '" + texto + "'; end");
        QVERIFY2(Janela().LabelMensagem->text().contains("Linha 11"), qPrintable(Janela().LabelMensagem->text()));
        QTest::qWait(100); // the layout settles
        // The editor keeps its exact height; the room for the message came from the grid.
        QCOMPARE(Janela().MemoSQL->height(), altura);
        QVERIFY(Janela().LabelMensagem->isVisible());
    }

    // An administrator ends the executor's attachment while it holds work: the status line says so at once,
    // the work counts as lost, Commit is not offered, and Reconectar goes on with a new connection.
    void conexaoApagadaAvisaEOfereceReconectar() {
        bool pediuReconexao = false;
        // The reconnection: drop the executor's dead connection, connect the fixture's TnDMConexao
        // again with the same parameters and hand the new connection to the executor; true lets
        // the window go on.
        Janela().DefinirReconexao([&] {
            pediuReconexao = true;
            FExecutor->Desligar();
            FConexao->Conectar({"127.0.0.1", std::to_string(ServidorProdutoTeste().Porta()), FBase, "SYSDBA",
                                ServidorProdutoTeste().Senha()});
            FExecutor->TrocarConexao(FConexao->Conexao());
            return true;
        });
        // current_connection is this attachment's id; deleting its row from mon$attachments below
        // makes the server end exactly this attachment.
        Executar("select current_connection from rdb$database");
        const std::string anexacao = ParaTexto(Celula(0, 0));
        // Row 60 is left uncommitted so its loss with the connection can be checked at the end.
        Executar("insert into NOTA (ID, CLIENTE) values (60, 'Perdida')");
        QCOMPARE(Janela().LabelTransacao->text(), QString("Transação com alterações pendentes"));
        ServidorProdutoTeste().Executar(FBase,
                                        "delete from mon$attachments where mon$attachment_id = " + anexacao + ";\n");

        // Three check intervals give the periodic connection check time to notice the ended
        // attachment.
        QTRY_COMPARE_WITH_TIMEOUT(Janela().LabelTransacao->text(), QString("Conexão com o banco de dados perdida"),
                                  3 * TnFrmSQL::cIntervaloVerificacaoMs);
        QVERIFY(!Janela().ButtonCommit->isEnabled());
        QVERIFY(!Janela().ButtonRollback->isEnabled());
        QVERIFY(!Janela().ButtonExecutar->isEnabled());
        QVERIFY(Janela().ButtonReconectar->isVisible());
        QVERIFY2(Janela().LabelMensagem->text().contains("alterações pendentes não foram confirmadas"),
                 qPrintable(Janela().LabelMensagem->text()));

        QTest::mouseClick(Janela().ButtonReconectar, Qt::LeftButton);
        // Checked right after the click without waiting, so Reconectar runs the callback
        // synchronously.
        QVERIFY(pediuReconexao);
        QCOMPARE(Janela().LabelTransacao->text(), QString("Sem transação aberta"));
        QVERIFY(!Janela().ButtonReconectar->isVisible());
        Executar("select count(*) from NOTA where ID = 60");
        // Count 0 shows the uncommitted insert of row 60 went away with the old attachment.
        QCOMPARE(Celula(0, 0), QString("0"));
    }

    // The server stops under an open executor with work pending: said at once, and closing asks nothing (there
    // is nothing left to commit).
    void servidorParadoAvisaEFechaSemPerguntar() {
        // A server of its own, so stopping it leaves the shared test server alone; the connection,
        // executor and window here are locals, not the fixture's.
        auto servidor = std::make_unique<TServidorFirebird>();
        const std::string base = servidor->Arquivo("parado.fdb");
        servidor->CriarBanco(base, "create table T (ID integer);");
        TnDMConexao conexao;
        conexao.Conectar({"127.0.0.1", std::to_string(servidor->Porta()), base, "SYSDBA", servidor->Senha()});
        TExecutorSql executor(conexao.Conexao());
        TnFrmSQL janela(executor, "parado");
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        janela.MemoSQL->setPlainText("insert into T values (1)");
        // Calls the slot directly rather than clicking the button.
        janela.ButtonExecutarClick();
        QTRY_COMPARE(janela.LabelTransacao->text(), QString("Transação com alterações pendentes"));
        servidor.reset();

        QTRY_COMPARE_WITH_TIMEOUT(janela.LabelTransacao->text(), QString("Conexão com o banco de dados perdida"),
                                  3 * TnFrmSQL::cIntervaloVerificacaoMs);
        QVERIFY(!janela.ButtonCommit->isEnabled());
        QSignalSpy fechada(&janela, &TnFrmSQL::Fechada);
        // If a question box appears anyway, it is closed after 500 ms so the test cannot hang on
        // it.
        QTimer::singleShot(500, &janela, [] {
            if (QWidget* caixa = QApplication::activeModalWidget())
                caixa->close(); // a question that should not have come
        });
        janela.close();
        // A plain QCOMPARE, not QTRY: closing without a question must emit Fechada before close()
        // returns.
        QCOMPARE(fechada.count(), 1);
    }

    void cancelarUmaConsultaDemorada() {
        // A cross join of system tables makes a count long enough to be cancelled while it runs.
        Janela().MemoSQL->setPlainText("select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$types d");
        QTest::mouseClick(Janela().ButtonExecutar, Qt::LeftButton);
        QTRY_VERIFY(Janela().ButtonCancelar->isEnabled());
        QVERIFY(!Janela().ButtonExecutar->isEnabled());
        // Gives the statement time to reach the server before it is cancelled.
        QTest::qWait(300);
        QTest::mouseClick(Janela().ButtonCancelar, Qt::LeftButton);
        // Allows up to 10 s for the server to stop the statement.
        QTRY_VERIFY_WITH_TIMEOUT(!Janela().Sessao().Ocupada(), 10000);
        QCOMPARE(Janela().LabelMensagem->text(), QString("Comando cancelado."));
        // After a cancel the session must accept and run a new statement.
        Executar("select 1 from rdb$database");
        QCOMPARE(Celula(0, 0), QString("1"));
    }

    void fecharComAlteracoesPergunta() {
        Executar("insert into NOTA (ID, CLIENTE) values (50, 'Fica?')");
        QSignalSpy fechada(&Janela(), &TnFrmSQL::Fechada);
        // "Cancelar" keeps the window; then "Rollback" closes it without the row.
        QString pergunta;
        // Schedules a click on the named button 100 ms ahead; close() below blocks in the question
        // box's own event loop, so the timer fires while the box is open and records its text.
        const auto responder = [&](const QString& _ABotao) {
            QTimer::singleShot(100, this, [&, _ABotao] {
                auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(caixa != nullptr);
                pergunta = caixa->text();
                for (QAbstractButton* botao : caixa->buttons())
                    if (botao->text() == _ABotao)
                        botao->click();
            });
        };
        responder("Cancelar");
        Janela().close();
        QVERIFY(pergunta.contains("Commit"));
        // After Cancelar the window stays open and Fechada is not emitted.
        QVERIFY(Janela().isVisible());
        QCOMPARE(fechada.count(), 0);

        responder("Rollback");
        Janela().close();
        // After Rollback the window closes, and the outside count shows that row 50 was not kept.
        QTRY_COMPARE(fechada.count(), 1);
        QVERIFY(!Janela().isVisible());
        QCOMPARE(VistoDeFora("select count(*) from NOTA where ID = 50"), std::string("0"));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs the private slots in declaration
// order, with init and cleanup around each test.
QTEST_MAIN(TstExecutor)
#include "tst_Executor.moc"
