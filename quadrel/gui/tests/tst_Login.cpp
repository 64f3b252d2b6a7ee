// The login window as the connection module drives it.

#include "quadrel/gui/TnFrmLoginMardeno.h"

#include <QTest>
#include <QTimer>

// Checks the login window on its own: that its five fields exist with the password masked, how
// Preencher places focus and shows or hides a server message, and how Executar hands back what was
// typed. Executar blocks in its own modal loop, so each interaction is queued on a zero-delay
// timer that fires once the window waits.
class TstLogin : public QObject {
    Q_OBJECT

private slots:
    void camposEMensagemDoServidor() {
        TnFrmLoginMardeno janela;
        for (const char* nome : {"EditServidor", "EditPorta", "EditBase", "EditUsuario", "EditSenha"})
            QVERIFY2(janela.findChild<QLineEdit*>(nome) != nullptr, nome);
        QCOMPARE(janela.EditSenha->echoMode(), QLineEdit::Password);

        // With no message the error label stays hidden and focus goes to the password field. The
        // accented path checks that non-ASCII text comes back unchanged.
        janela.Preencher({"servidor", "3051", "/dados/relatório.fdb", "ANA", ""}, "");
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY(!janela.LabelErro->isVisible());
        QCOMPARE(janela.focusWidget(), janela.EditSenha);
        QCOMPARE(janela.EditBase->text(), QString("/dados/relatório.fdb"));

        // The server's CR LF must reach the label as a bare line feed, and focus moves to the base
        // field.
        janela.Preencher({"servidor", "", "", "", ""}, "Your user name and password are not defined.\r\nAsk...");
        QVERIFY(janela.LabelErro->isVisible());
        QCOMPARE(janela.LabelErro->text(), QString("Your user name and password are not defined.\nAsk..."));
        QCOMPARE(janela.focusWidget(), janela.EditBase);
    }

    void executarDevolveODigitadoESoltaASenha() {
        TnFrmLoginMardeno janela;
        // Queued because Executar does not return until a button ends its loop.
        QTimer::singleShot(0, &janela, [&] {
            QTest::keyClicks(janela.EditSenha, "segredo");
            janela.EditPorta->clear();
            QTest::keyClicks(janela.EditPorta, "3050x");
            QTest::keyClicks(janela.EditUsuario, " CARLOS ");
            QTest::mouseClick(janela.ButtonConectar, Qt::LeftButton);
        });
        // Empty port and user are taken from what was typed; the server passed in dados comes back
        // unchanged.
        TDadosLogin dados{"srv", "", "/b.fdb", "", ""};
        QVERIFY(janela.Executar(dados, ""));
        QCOMPARE(dados.Servidor, std::string("srv"));
        QCOMPARE(dados.Porta, std::string("3050")); // only digits get in
        // The surrounding spaces typed into the user field are trimmed before the value is
        // returned.
        QCOMPARE(dados.Usuario, std::string("CARLOS"));
        QCOMPARE(dados.Senha, std::string("segredo"));
        // Once Executar returns, the password is cleared from the field.
        QVERIFY(janela.EditSenha->text().isEmpty());

        // Cancel makes Executar return false, even when a message was shown.
        QTimer::singleShot(0, &janela, [&] { QTest::mouseClick(janela.ButtonCancelar, Qt::LeftButton); });
        QVERIFY(!janela.Executar(dados, "falhou"));
    }
};

QTEST_MAIN(TstLogin)
#include "tst_Login.moc"
