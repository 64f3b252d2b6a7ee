// The login window beside the splash on a real X server (Xvfb): the splash's name "EXECUTOR DE COMANDOS SQL"
// and its items stay readable while the login waits; on a small screen at least the name and the first items.

#include "quadrel/gui/TnFrmLoginMardeno.h"
#include "quadrel/gui/nFrmSQLSplash_U.h"

#include <QScreen>
#include <QTest>
#include <QTimer>

class TstTela : public QObject {
    Q_OBJECT

private slots:
    void loginDeixaONomeEOsItensDoSplashLegiveis() {
        auto* splash = new TnFrmSQLSplash();
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        const QRect tela = splash->screen()->availableGeometry();
        // Every item where the screen has room beside the splash, else the first three.
        const bool telaGrande = tela.width() >= 1280;
        const QRect livre = splash->AreaTextos(telaGrande ? -1 : 3);
        QVERIFY(livre.contains(splash->AreaTextos(0))); // the name is in it

        TnFrmLoginMardeno login;
        login.EvitarCobrir(splash);
        QRect ocupado;
        QTimer::singleShot(300, &login, [&] {
            ocupado = login.frameGeometry();
            login.reject();
        });
        TDadosLogin dados;
        login.Executar(dados, "");
        QVERIFY(!ocupado.isEmpty());
        QVERIFY2(!ocupado.intersects(livre), qPrintable(QString("login (%1,%2 %3x%4), textos (%5,%6 %7x%8)")
                                                            .arg(ocupado.x())
                                                            .arg(ocupado.y())
                                                            .arg(ocupado.width())
                                                            .arg(ocupado.height())
                                                            .arg(livre.x())
                                                            .arg(livre.y())
                                                            .arg(livre.width())
                                                            .arg(livre.height())));
        QVERIFY(tela.contains(ocupado));
        splash->close();
    }
};

QTEST_MAIN(TstTela)
#include "tst_Tela.moc"
