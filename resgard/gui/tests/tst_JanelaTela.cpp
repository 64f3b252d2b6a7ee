// The job window on a real X server (Xvfb, 1280 x 1024), at the scale the test runs with (QT_SCALE_FACTOR 1 or
// 2): the window inside the screen, the start of long fields in view, whole database rows in their band, the
// tab key in reading order, and Alt+I.

#include "JanelaTeste.h"

#include "common/nCifraSenha.h"
#include "resgard/gui/TLinhaFbBase.h"
#include "resgard/gui/TRolagemLinhas.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>

namespace {

std::vector<TLinhaFbBase*> Linhas(const QWidget& _AJanela) {
    std::vector<TLinhaFbBase*> linhas;
    // The row has no meta-object of its own: the cast must be C++'s.
    for (QWidget* widget : _AJanela.findChildren<QWidget*>())
        if (auto* linha = dynamic_cast<TLinhaFbBase*>(widget))
            linhas.push_back(linha);
    std::sort(linhas.begin(), linhas.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    return linhas;
}

// A job file with the given database servers and e-mail addresses.
std::string JobComServidores(const std::vector<std::string>& _AServidores, const std::string& _AEmails) {
    std::string texto = "[nfrmBackup]\r\nEditEmails=" + _AEmails + "\r\n";
    for (size_t i = 0; i < _AServidores.size(); ++i)
        texto += "[fb_" + std::to_string(i) + "]\r\nEditServidor=" + _AServidores[i] +
                 "\r\nEditPorta=3050\r\nEditBase=/dados/mardeno/MARDENO.FDB\r\nEditUser=SYSDBA\r\nEditSenha=" +
                 CriptografarSenha("abc") + "\r\n";
    return texto;
}

// The widget's name as the tab order test lists it: a row's fields with the row's index.
QString NomeNaOrdem(const QWidget* _AWidget) {
    if (_AWidget == nullptr)
        return "(nenhum)";
    if (qobject_cast<const QTabBar*>(_AWidget) != nullptr)
        return "PageControl1";
    if (const TLinhaFbBase* linha = LinhaDoWidget(const_cast<QWidget*>(_AWidget))) {
        const auto linhas = Linhas(*_AWidget->window());
        const auto indice = std::find(linhas.begin(), linhas.end(), linha) - linhas.begin();
        return _AWidget->objectName() + QString::number(indice);
    }
    return _AWidget->objectName();
}

// The rows the box shows intersect its viewport only whole.
void ConferirLinhasInteiras(const TRolagemLinhas& _ABox) {
    const QRect visivel = _ABox.viewport()->rect();
    QCOMPARE(visivel.height() % _ABox.AlturaLinha(), 0);
    int inteiras = 0;
    for (const TLinhaFbBase* linha : Linhas(*_ABox.window())) {
        const QRect area(linha->mapTo(_ABox.viewport(), QPoint(0, 0)), linha->size());
        if (area.intersects(visivel)) {
            QVERIFY2(visivel.contains(area), qPrintable(QString("linha em %1 de %2").arg(area.y()).arg(area.height())));
            ++inteiras;
        }
    }
    QCOMPARE(inteiras, std::min<int>(_ABox.LinhasVisiveis(), static_cast<int>(Linhas(*_ABox.window()).size())));
}

} // namespace

class TstJanelaTela : public QObject {
    Q_OBJECT

private:
    TPastaTemporaria FPasta;
    TEnergiaGravada FEnergia;
    std::string FJob = FPasta / "job.rsg";

    TOpcoesJanela Opcoes() { return OpcoesTeste(FPasta, {FJob}, FEnergia); }

    static bool Escala2(const QWidget& _AJanela) { return _AJanela.devicePixelRatio() > 1.5; }

private slots:
    void init() { std::remove(FJob.c_str()); }

    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->size() * QGuiApplication::primaryScreen()->devicePixelRatio(),
                 QSize(1280, 1024));
    }

    void janelaDentroDaTelaComTodasAsFaixas() {
        TJanelaTeste janela(Opcoes());
        QVERIFY(MostrarEIniciar(janela));
        const QRect tela = janela.screen()->availableGeometry();
        QVERIFY2(tela.contains(janela.frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                       .arg(janela.frameGeometry().x())
                                                                       .arg(janela.frameGeometry().y())
                                                                       .arg(janela.frameGeometry().width())
                                                                       .arg(janela.frameGeometry().height())));
        QVERIFY(janela.minimumWidth() <= tela.width() && janela.minimumHeight() <= tela.height());
        auto* bandas = Achar<QSplitter>(janela, "Bandas");
        if (!Escala2(janela)) {
            // Room enough: the designed size, centred, the bands at their heights.
            QCOMPARE(janela.size(), QSize(777, 639));
            QVERIFY(std::abs(janela.geometry().center().x() - tela.center().x()) <= 1);
            QVERIFY(std::abs(janela.geometry().center().y() - tela.center().y()) <= 1);
            const int alturas[] = {73, 72, -1, 98, 83, 95, 57};
            for (int i = 0; i < 7; ++i)
                if (alturas[i] > 0)
                    QCOMPARE(bandas->widget(i)->height(), alturas[i]);
            QVERIFY(bandas->widget(2)->height() > 100);
        }
        // Every band whole in the window, nothing to scroll: the buttons of the top and bottom bands and the
        // status line can be seen and reached.
        auto* rolagem = Achar<QScrollArea>(janela, "RolagemJanela");
        QVERIFY(!rolagem->horizontalScrollBar()->isVisible());
        QVERIFY(!rolagem->verticalScrollBar()->isVisible());
        for (const char* nome : {"ButtonAdd", "ButtonDel", "ButtonIniciarResgard", "ButtonCancelarResgard", "Label7",
                                 "ButtonAgendar", "PageControl1", "EditMascara"}) {
            const QWidget* widget = Achar<QWidget>(janela, nome);
            QVERIFY2(widget->isVisible(), nome);
            QVERIFY2(janela.rect().contains(QRect(widget->mapTo(&janela, QPoint(0, 0)), widget->size())), nome);
        }
        for (int i = 0; i < bandas->count(); ++i)
            QVERIFY(bandas->widget(i)->height() >= bandas->widget(i)->minimumSizeHint().height());

        // Growing the window grows the sources only, once the other bands have their heights.
        if (!Escala2(janela)) {
            const QList<int> antes = bandas->sizes();
            janela.resize(janela.width(), janela.height() + 40);
            QTRY_COMPARE(bandas->widget(2)->height(), antes[2] + 40);
            for (int i : {0, 1, 3, 4, 5, 6})
                QCOMPARE(bandas->widget(i)->height(), antes[i]);
        }
    }

    void camposMostramOComecoDoTexto() {
        GravarArquivoTeste(FJob, JobComServidores({"servidor0.empresa.local", "servidor1.empresa.local"},
                                                  "backup@exemplo.com.br; diretoria@exemplo.com.br"));
        TJanelaTeste janela(Opcoes());
        QVERIFY(MostrarEIniciar(janela));
        std::vector<QLineEdit*> campos = {Achar<QLineEdit>(janela, "EditEmails")};
        for (TLinhaFbBase* linha : Linhas(janela))
            campos.push_back(Achar<QLineEdit>(*linha, "EditServidor"));
        QCOMPARE(campos.size(), size_t(3));
        for (QLineEdit* campo : campos) {
            // Longer than the field, and its first character at the field's left edge.
            QVERIFY(campo->fontMetrics().horizontalAdvance(campo->text()) > campo->width());
            QCOMPARE(campo->cursorPosition(), 0);
            // The character at the field's left edge is the first one.
            QCOMPARE(campo->cursorPositionAt(QPoint(4, campo->height() / 2)), 0);
        }
    }

    void linhasInteirasRolandoPorLinha() {
        GravarArquivoTeste(FJob, JobComServidores({"s0", "s1", "s2", "s3", "s4"}, ""));
        TJanelaTeste janela(Opcoes());
        QVERIFY(MostrarEIniciar(janela));
        auto* box = Achar<TRolagemLinhas>(janela, "ScrollBoxFb");
        janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QTRY_COMPARE(Linhas(janela).at(4)->height(), box->AlturaLinha());
        // The design's band shows two rows whole; a small screen at least one.
        QCOMPARE(box->LinhasVisiveis(), Escala2(janela) ? 1 : 2);
        ConferirLinhasInteiras(*box);

        QScrollBar* barra = box->verticalScrollBar();
        barra->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(barra->value(), box->AlturaLinha());
        ConferirLinhasInteiras(*box);
        // Dragging the bar stops at whole rows too.
        barra->setValue(box->AlturaLinha() * 2 + box->AlturaLinha() / 3);
        QCOMPARE(barra->value(), box->AlturaLinha() * 2);
        ConferirLinhasInteiras(*box);
        // The focus on the last row brings it into view whole; on the first, back to the top.
        Achar<QLineEdit>(*Linhas(janela).at(4), "EditBase")->setFocus();
        QCOMPARE(barra->value(), barra->maximum());
        ConferirLinhasInteiras(*box);
        Achar<QLineEdit>(*Linhas(janela).at(0), "EditBase")->setFocus();
        QCOMPARE(barra->value(), 0);

        // A taller band shows more rows, still whole.
        janela.resize(janela.width(), janela.height() + 250);
        auto* bandas = Achar<QSplitter>(janela, "Bandas");
        QTRY_VERIFY(bandas->widget(2)->height() > 150);
        QList<int> alturas = bandas->sizes();
        alturas[0] += 50;
        alturas[2] -= 50;
        bandas->setSizes(alturas);
        QTRY_VERIFY(box->LinhasVisiveis() >= (Escala2(janela) ? 3 : 4));
        ConferirLinhasInteiras(*box);
    }

    void tabulacaoNaOrdemDeLeitura() {
        GravarArquivoTeste(FJob, JobComServidores({"s0", "s1"}, ""));
        TJanelaTeste janela(Opcoes());
        QVERIFY(MostrarEIniciar(janela));
        janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        // A row added later takes its place after the others.
        QTest::mouseClick(Achar<QPushButton>(janela, "ButtonAdd"), Qt::LeftButton);
        QStringList esperada = {"ButtonAdd", "ButtonDel"};
        for (int linha = 0; linha < 3; ++linha)
            for (const char* campo : {"EditServidor", "EditPorta", "EditBase", "EditUser", "EditSenha"})
                esperada << campo + QString::number(linha);
        esperada += QStringList{
            "MemoLinhaComando",      "MemoBackup",       "MemoExclusao", "EditDestino",         "ButtonProcurarDestino",
            "EditMascara",           "CheckBoxDelLocal", "EditSenhaZip", "CheckBoxUsar7Zip",    "CheckBoxHibernar",
            "CheckBoxRestore",       "ButtonAgendar",    "PageControl1", "CheckBoxEnviarEmail", "EditDivdirAnexo",
            "EditEmailHost",         "EditEmailUsuario", "EditEmails",   "EditEmailSenha",      "ButtonIniciarResgard",
            "ButtonCancelarResgard", "ButtonAdd"};

        for (const bool paraTras : {false, true}) {
            Achar<QWidget>(janela, "ButtonAdd")->setFocus();
            QStringList ordem = {NomeNaOrdem(QApplication::focusWidget())};
            for (int i = 1; i < esperada.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                                paraTras ? Qt::ShiftModifier : Qt::NoModifier);
                ordem << NomeNaOrdem(QApplication::focusWidget());
            }
            QStringList comparada = esperada;
            if (paraTras)
                std::reverse(comparada.begin(), comparada.end());
            QCOMPARE(ordem, comparada);
        }
    }

    void altIIniciaForaDasLinhasEAdicionaNelas() {
        TJanelaTeste janela(Opcoes());
        QVERIFY(MostrarEIniciar(janela));
        janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        TnfrmBackup& job = janela.Job();
        GravarArquivoTeste(FPasta / "dados/a.txt", "a");
        job.CheckBoxUsar7Zip.DefinirMarcado(false);
        job.MemoBackup.DefinirLinhas({FPasta / "dados/"});
        job.EditDestino.DefinirLinhas({FPasta / "d0/"});

        // In a database row: a row is added, nothing runs.
        job.RemoverTodasEntradas();
        job.AdicionarBaseFb();
        Achar<QLineEdit>(*Linhas(janela).at(0), "EditBase")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(job.Entradas().size(), size_t(2));
        QCOMPARE(janela.Esperas, 0);

        // Elsewhere: the run starts (without the databases, so that it needs no server).
        job.RemoverTodasEntradas();
        Achar<QWidget>(janela, "MemoBackup")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(janela.Esperas, 1);
        QTRY_VERIFY(!janela.Executando());
        QVERIFY2(janela.Status.back().startsWith("Backup Finalizado! Com "), qPrintable(janela.Status.back()));
        QVERIFY(janela.Erros.empty());
    }
};

QTEST_MAIN(TstJanelaTela)
#include "tst_JanelaTela.moc"
