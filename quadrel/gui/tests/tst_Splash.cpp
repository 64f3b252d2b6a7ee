// The splash window: its texts over its picture, and its end when the main window appears.

#include "quadrel/gui/nFrmSQLSplash_U.h"

#include <QPointer>
#include <QTest>

class TstSplash : public QObject {
    Q_OBJECT

private slots:
    void legendaImagemETextos() {
        // Made with new and never deleted here, because the splash deletes itself when a main
        // window appears.
        auto* splash = new TnFrmSQLSplash();
        QPointer<TnFrmSQLSplash> vivo(splash);
        QCOMPARE(splash->windowTitle(), QString("nFrmSQLSplash"));
        // The window is the picture's size, 700 by 467, with the picture filling it from the
        // origin.
        QCOMPARE(splash->size(), QSize(700, 467));
        QCOMPARE(splash->nImageFundo->objectName(), QString("nImageFundo"));
        QCOMPARE(splash->nImageFundo->geometry(), QRect(0, 0, 700, 467));
        QVERIFY(!splash->nImageFundo->pixmap().isNull());
        QCOMPARE(splash->nImageFundo->pixmap().size(), QSize(700, 467));

        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QCOMPARE(splash->LabelAppName->text(), QString("EXECUTOR DE COMANDOS SQL"));
        const QStringList esperados = {"Financeiro",
                                       "Contabilidade",
                                       "Arquivos Magnéticos",
                                       "Protocolo",
                                       "Inventário",
                                       "Controle Organizacional",
                                       "Importador e Exportador Padrão",
                                       "Editor de Planilhas",
                                       "Gerador de Relatórios"};
        // Nine items in this order. The loop below checks each label against its entry.
        QCOMPARE(splash->GetListaSplashItens(), esperados);
        QCOMPARE(static_cast<int>(splash->LabelsItens.size()), 9);
        for (int i = 0; i < 9; ++i) {
            QLabel* item = splash->LabelsItens[i];
            QVERIFY(item->isVisible());
            // The label may carry a prefix, so only the ending is compared.
            QVERIFY2(item->text().endsWith(esperados[i]), qPrintable(item->text()));
            // Whole on the picture and not cut.
            QVERIFY(QRect(0, 0, 700, 467).contains(item->geometry()));
            // A size hint wider than the label would mean its text is cut.
            QVERIFY2(item->sizeHint().width() <= item->width(), qPrintable(item->text()));
        }
        QVERIFY(splash->LabelAppName->isVisible());
        QVERIFY(splash->LabelAppName->geometry().right() < 700);

        // An ordinary window leaves it; the main window ends it.
        QWidget outra;
        outra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&outra));
        QVERIFY(splash->isVisible());
        QWidget principal;
        // Only a window that carries this property counts as the main window. Showing it makes the
        // splash delete itself, which QTRY_VERIFY then waits for.
        principal.setProperty(TnFrmSplashMardeno::cPropriedadeJanelaPrincipal, true);
        principal.show();
        QTRY_VERIFY(vivo.isNull());
    }
};

QTEST_MAIN(TstSplash)
#include "tst_Splash.moc"
