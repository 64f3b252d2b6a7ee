// The job window's controls: names, captions, hints and defaults, layout, the binding to the job, the
// changed marking, the database rows, the password masks, the folder picker and the help key.

#include "JanelaTeste.h"

#include "common/nCifraSenha.h"
#include "common/nConfiguracaoLocal.h"
#include "resgard/core/fraFbBase_U.h"
#include "resgard/gui/TLinhaFbBase.h"
#include "resgard/system/Ajuda.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>

#include <cstdlib>

namespace {

// Turns std::string into QString so that QCOMPARE compares QStrings and prints both texts on
// failure.
QString Q(const std::string& _ATexto) {
    return QString::fromStdString(_ATexto);
}

// The label whose buddy is the widget.
QLabel* RotuloDe(const QWidget& _AJanela, const QWidget* _AWidget) {
    // Searches every label in the window and returns the first whose buddy matches; returns null
    // when there is none.
    for (QLabel* rotulo : _AJanela.findChildren<QLabel*>())
        if (rotulo->buddy() == _AWidget)
            return rotulo;
    return nullptr;
}

// Takes only direct children of the scroll box's content widget that are rows, sorted by y so that
// index 0 is the top row whatever the child order.
std::vector<TLinhaFbBase*> Linhas(const QWidget& _AJanela) {
    std::vector<TLinhaFbBase*> linhas;
    auto* scroll = Achar<QScrollArea>(_AJanela, "ScrollBoxFb");
    for (QWidget* w : scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* linha = dynamic_cast<TLinhaFbBase*>(w))
            linhas.push_back(linha);
    std::sort(linhas.begin(), linhas.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    return linhas;
}

// Types at the end of an edit field, as a user who clicked behind its text.
void DigitarNoFim(QLineEdit* _ACampo, const char* _ATexto) {
    // End first, so the text is appended rather than typed at the cursor's current position.
    QTest::keyClick(_ACampo, Qt::Key_End);
    QTest::keyClicks(_ACampo, _ATexto);
}

// Edits the widget as a user would.
void Editar(QWidget* _AWidget) {
    // Makes the smallest change for each kind of widget. A line edit or memo gains "x", a check
    // box toggles, and a tab widget flips between index 0 and 1, which assumes exactly two tabs.
    // Any other widget throws, so a new kind of widget in a case table fails the test loudly.
    if (auto* campo = qobject_cast<QLineEdit*>(_AWidget))
        DigitarNoFim(campo, "x");
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(_AWidget))
        QTest::keyClicks(memo, "x");
    else if (auto* caixa = qobject_cast<QCheckBox*>(_AWidget))
        caixa->click();
    else if (auto* abas = qobject_cast<QTabWidget*>(_AWidget))
        abas->setCurrentIndex(1 - abas->currentIndex());
    else
        throw std::logic_error("widget sem edição");
}

} // namespace

class TstJanelaControles : public QObject {
    Q_OBJECT

private:
    TPastaTemporaria FPasta;
    TEnergiaGravada FEnergia;
    std::string FJob = FPasta / "job.rsg";

    // Each test gets a window on job.rsg in the temporary folder, with power requests recorded.
    TOpcoesJanela Opcoes() { return OpcoesTeste(FPasta, {FJob}, FEnergia); }

private slots:
    // Removes the job file before each test, so the window starts from defaults unless the test
    // writes a file itself. A missing file only makes std::remove fail, which is ignored.
    void init() { std::remove(FJob.c_str()); }

    void controlesComNomesTextosDicasEPadroes() {
        TJanelaTeste janela(Opcoes());
        QCOMPARE(janela.objectName(), QString("nfrmBackup"));
        QCOMPARE(janela.windowTitle(), QString("Mardeno - Backup"));
        // Before the window is shown the focus sits in MemoBackup; after start-up it is on
        // Iniciar.
        QCOMPARE(janela.focusWidget(), Achar<QWidget>(janela, "MemoBackup"));
        QVERIFY(MostrarEIniciar(janela));
        QCOMPARE(janela.windowTitle(), Q("Mardeno - Backup [" + FJob + "]"));
        QCOMPARE(QApplication::focusWidget(), Achar<QWidget>(janela, "ButtonIniciarResgard"));
        // Start-up runs once per program start, however often the window comes back to the front.
        janela.hide();
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        // Lets pending events run, so that a second start-up, had there been one, would have shown
        // up in the title before the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(janela.windowTitle(), Q("Mardeno - Backup [" + FJob + "]"));

        const struct {
            const char* Nome;
            const char* Texto;
            const char* Dica;
        } botoes[] = {{"ButtonIniciarResgard", "&Iniciar", "Iniciar o Resgard"},
                      {"ButtonCancelarResgard", "&Cancelar", "Cancelar o Resgard"},
                      {"ButtonAgendar", "&Agendar tarefa no windows", ""},
                      {"ButtonAdd", "Ad&icionar", ""},
                      {"ButtonDel", "Deleta&r", ""},
                      {"ButtonProcurarDestino", "...", ""}};
        // Each button is checked for its caption with mnemonic, its tooltip and being enabled.
        for (const auto& b : botoes) {
            auto* botao = Achar<QPushButton>(janela, b.Nome);
            QCOMPARE(botao->text(), QString(b.Texto));
            QCOMPARE(botao->toolTip(), QString(b.Dica));
            QVERIFY(botao->isEnabled());
        }

        const struct {
            const char* Nome;
            const char* Texto;
            bool Marcada;
        } caixas[] = {{"CheckBoxDelLocal", "Deletar backup da primeira linha do destino", false},
                      {"CheckBoxUsar7Zip", "Usar 7 Zip", true},
                      {"CheckBoxHibernar", "Hibernar ao finalizar", false},
                      {"CheckBoxRestore", "Restore ao Finalizar", false},
                      {"CheckBoxCopiarServidor", "Copiar p/ Servidor FTP", false},
                      {"CheckBoxModoPassivo", "Modo Passivo", false},
                      {"CheckBoxEnviarEmail", "Enviar p/ Email", false}};
        for (const auto& c : caixas) {
            auto* caixa = Achar<QCheckBox>(janela, c.Nome);
            QCOMPARE(caixa->text(), QString(c.Texto));
            QCOMPARE(caixa->isChecked(), c.Marcada);
        }
        QCOMPARE(Achar<QCheckBox>(janela, "CheckBoxRestore")->toolTip(),
                 QString("Marque esta opção se deseja que seja efetuado um Restore automaticamene no final do Backup"));

        const struct {
            const char* Nome;
            const char* Rotulo;
            const char* Padrao;
        } campos[] = {{"MemoLinhaComando", "&Linhas de Comando", ""},
                      {"MemoBackup", "&Pastas/Arquivos para Backup", "/nMardeno/Usuario/"},
                      {"MemoExclusao", "Pastas/Arquivos para &EXCLUSÃO do Resgard", ""},
                      {"EditDestino", "Pastas &Destinos Backup", "/nMardeno/Backup/"},
                      {"EditMascara", "Mascara nome arquivo:", "YYMMDDHHNN"},
                      {"EditSenhaZip", "Senha ZIP", ""},
                      {"EditHost", "Host (Nome ou IP)", ""},
                      {"EditUsuario", "Usuário", ""},
                      {"EditSenhaServidor", "Senha", ""},
                      {"EditDiretorio", "Pasta", ""},
                      {"EditEmailHost", "Host (Nome ou IP)", ""},
                      {"EditEmailUsuario", "Usuário", ""},
                      {"EditEmailSenha", "Senha", ""},
                      {"EditEmails", "Emails", ""},
                      {"EditDivdirAnexo", "Dividir Anexo (b)", ""}};
        // Each field is found through the label whose buddy it is. Line edits are read through
        // "text" and the other fields through "plainText".
        for (const auto& c : campos) {
            auto* widget = Achar<QWidget>(janela, c.Nome);
            QLabel* rotulo = RotuloDe(janela, widget);
            QVERIFY2(rotulo != nullptr, c.Nome);
            QCOMPARE(rotulo->text(), QString(c.Rotulo));
            const QString valor = widget->property(qobject_cast<QLineEdit*>(widget) ? "text" : "plainText").toString();
            QCOMPARE(valor, QString(c.Padrao));
        }
        QCOMPARE(Achar<QWidget>(janela, "MemoLinhaComando")->toolTip(),
                 QString("Linhas de comando para serem executadas"));
        QCOMPARE(Achar<QWidget>(janela, "MemoBackup")->toolTip(),
                 QString("Arquivos e/ou pastas para Resgard, uses _{nome} para dividir em mais arquivos."));
        QVERIFY(Achar<QWidget>(janela, "MemoExclusao")->toolTip().startsWith("Extensões ou arquivos para serem"));
        for (const char* nome : {"EditSenhaZip", "EditSenhaServidor", "EditEmailSenha"})
            QCOMPARE(Achar<QLineEdit>(janela, nome)->echoMode(), QLineEdit::Password);
        // The FTP fields stay disabled while "Copiar p/ Servidor FTP" is unchecked, while the
        // e-mail fields are enabled regardless.
        for (const char* nome : {"EditHost", "EditDiretorio", "EditUsuario", "EditSenhaServidor"})
            QVERIFY2(!Achar<QWidget>(janela, nome)->isEnabled(), nome);
        QVERIFY(Achar<QWidget>(janela, "EditEmailHost")->isEnabled());
        QCOMPARE(Achar<QLabel>(janela, "LabelFirebird")->text(),
                 QString("Arquivos &Firebird para Backup (gbak.exe deve estar no Pasta do programa)"));

        auto* abas = Achar<QTabWidget>(janela, "PageControl1");
        QCOMPARE(abas->count(), 2);
        QCOMPARE(abas->tabText(0), QString("FTP "));
        QCOMPARE(abas->tabText(1), QString("Email"));
        // The Email tab is open at start, and the tabs sit on the left side.
        QCOMPARE(abas->currentIndex(), 1);
        QCOMPARE(abas->tabPosition(), QTabWidget::West);
        QCOMPARE(Achar<QLabel>(janela, "Label7")->text(), QString("Arquivos"));
        QVERIFY(Achar<QProgressBar>(janela, "ProgressBarResgard")->isVisible());

        // One database row with the defaults; its password shows one "*" per character.
        const auto linhas = Linhas(janela);
        QCOMPARE(linhas.size(), size_t(1));
        const struct {
            const char* Nome;
            std::string Texto;
            const char* Dica;
            int Largura;
        } campoLinha[] = {{"EditServidor", "Servidor", "Servidor", 81},
                          {"EditPorta", "3050", "Porta", 65},
                          {"EditBase", "Mardeno", "base", 305},
                          {"EditUser", "SYSDBA", "Usuário", 73},
                          {"EditSenha", SenhaPadraoFirebird(), "Senha", 49}};
        for (const auto& c : campoLinha) {
            auto* campo = Achar<QLineEdit>(*linhas[0], c.Nome);
            QCOMPARE(campo->text(), Q(c.Texto));
            QCOMPARE(campo->toolTip(), QString(c.Dica));
            // Every field of a row is 21 pixels high, which matches TRolagemLinhas's default row
            // height.
            QCOMPARE(campo->height(), 21);
            // EditBase is only checked for a minimum width; the other fields have fixed widths.
            if (std::string(c.Nome) == "EditBase")
                QVERIFY(campo->width() >= c.Largura);
            else
                QCOMPARE(campo->width(), c.Largura);
        }
        // The masked text has exactly one "*" per character of the default password.
        QCOMPARE(Achar<QLineEdit>(*linhas[0], "EditSenha")->displayText(),
                 QString(int(SenhaPadraoFirebird().size()), '*'));
        // User and password stay at the row's right edge.
        QCOMPARE(Achar<QLineEdit>(*linhas[0], "EditSenha")->geometry().right(), linhas[0]->width() - 1);
    }

    void janelaCabeNaTelaSemTela() {
        // The offscreen screen (800 x 600) is lower than the design: the window shrinks into it, the bands keep
        // their heights and the sources give up the rest (the screen tests check more on a real X server).
        TJanelaTeste janela(Opcoes());
        QVERIFY(MostrarEIniciar(janela));
        // The whole frame, title bar included, fits in the screen's available area.
        QVERIFY(janela.screen()->availableGeometry().contains(janela.frameGeometry()));
        QCOMPARE(janela.width(), 777);
        auto* bandas = Achar<QSplitter>(janela, "Bandas");
        // -1 marks the one band whose height is not checked, the sources band at index 2, which
        // gives up the missing height.
        const int alturas[] = {73, 72, -1, 98, 83, 95, 57};
        for (int i = 0; i < 7; ++i)
            if (alturas[i] > 0)
                QCOMPARE(bandas->widget(i)->height(), alturas[i]);
    }

    void edicaoMarcaAlteradoConformeOGrupo() {
        TJanelaTeste janela(Opcoes());
        QVERIFY(MostrarEIniciar(janela));
        TnfrmBackup& job = janela.Job();
        Achar<QCheckBox>(janela, "CheckBoxCopiarServidor")->click();
        QVERIFY(Achar<QWidget>(janela, "EditHost")->isEnabled());
        QVERIFY(job.CheckBoxCopiarServidor.Marcado());

        const struct {
            const char* Nome;
            bool Marca;
        } casos[] = {{"MemoLinhaComando", true},
                     {"MemoBackup", true},
                     {"MemoExclusao", true},
                     {"EditDestino", true},
                     {"EditMascara", true},
                     {"EditSenhaZip", true},
                     {"EditHost", true},
                     {"EditUsuario", true},
                     {"EditSenhaServidor", true},
                     {"EditDiretorio", true},
                     {"EditEmailHost", true},
                     {"EditEmailUsuario", true},
                     {"EditEmailSenha", true},
                     {"EditEmails", true},
                     {"EditDivdirAnexo", true},
                     {"CheckBoxDelLocal", true},
                     {"CheckBoxHibernar", true},
                     {"CheckBoxModoPassivo", true},
                     {"CheckBoxEnviarEmail", true},
                     {"CheckBoxUsar7Zip", true},
                     {"CheckBoxRestore", false},
                     {"PageControl1", false}};
        // Every widget except CheckBoxRestore and PageControl1 marks the job changed; toggling
        // Restore or switching tabs leaves it unmarked.
        for (const auto& c : casos) {
            // Reset before each edit so that each case shows only what that one widget did.
            job.FChanged = false;
            Editar(Achar<QWidget>(janela, c.Nome));
            QVERIFY2(job.FChanged == c.Marca, c.Nome);
        }
        // The edits reached the job.
        QCOMPARE(Q(job.EditMascara.Texto()), QString("YYMMDDHHNNx"));
        // The ZIP password started empty, so it holds just the typed "x".
        QCOMPARE(Q(job.EditSenhaZip.Texto()), QString("x"));
        QVERIFY(job.CheckBoxRestore.Marcado());
        // The tab flip moved the index from 1 to 0.
        QCOMPARE(job.PageControl1.Indice(), 0);

        // A field of a database row marks the job and reaches the entry.
        job.FChanged = false;
        // Appending "2" to the default "Mardeno" gives "Mardeno2" in the entry.
        DigitarNoFim(Achar<QLineEdit>(*Linhas(janela).at(0), "EditBase"), "2");
        QVERIFY(job.FChanged);
        QCOMPARE(Q(job.Entradas().at(0)->EditBase.Texto()), QString("Mardeno2"));

        // Clearing "Copiar p/ Servidor FTP" disables the four FTP fields, not the e-mail ones.
        Achar<QCheckBox>(janela, "CheckBoxCopiarServidor")->click();
        // Only the four FTP fields follow that check box.
        for (const char* nome : {"EditHost", "EditDiretorio", "EditUsuario", "EditSenhaServidor"})
            QVERIFY2(!Achar<QWidget>(janela, nome)->isEnabled(), nome);
        QVERIFY(Achar<QWidget>(janela, "EditEmailHost")->isEnabled());
    }

    void mudancasDoJobAparecemNosWidgets() {
        TJanelaTeste janela(Opcoes());
        QVERIFY(MostrarEIniciar(janela));
        TnfrmBackup& job = janela.Job();
        // The empty middle line appears as an empty text line. ApagarLinha counts from 0, so index
        // 1 removes it.
        job.MemoBackup.DefinirLinhas({"/a/", "", "/b/"});
        QCOMPARE(Achar<QPlainTextEdit>(janela, "MemoBackup")->toPlainText(), QString("/a/\n\n/b/"));
        job.MemoBackup.ApagarLinha(1);
        QCOMPARE(Achar<QPlainTextEdit>(janela, "MemoBackup")->toPlainText(), QString("/a/\n/b/"));
        job.EditDestino.DefinirLinhas({"/d0/", "/d1"});
        QCOMPARE(Achar<QPlainTextEdit>(janela, "EditDestino")->toPlainText(), QString("/d0/\n/d1"));
        job.EditMascara.DefinirTexto("YYYY");
        QCOMPARE(Achar<QLineEdit>(janela, "EditMascara")->text(), QString("YYYY"));
        job.CheckBoxCopiarServidor.DefinirMarcado(true);
        QVERIFY(Achar<QCheckBox>(janela, "CheckBoxCopiarServidor")->isChecked());
        QVERIFY(Achar<QWidget>(janela, "EditSenhaServidor")->isEnabled());
        job.PageControl1.DefinirIndice(0);
        QCOMPARE(Achar<QTabWidget>(janela, "PageControl1")->currentIndex(), 0);
        // Entry fields are bound to the row's widgets, so setting one from the job updates the
        // widget.
        job.Entradas().at(0)->EditServidor.DefinirTexto("db.local");
        QCOMPARE(Achar<QLineEdit>(*Linhas(janela).at(0), "EditServidor")->text(), QString("db.local"));

        // Typing a new line into a memo keeps the cursor where the user types.
        auto* memo = Achar<QPlainTextEdit>(janela, "MemoExclusao");
        memo->setFocus();
        QTest::keyClicks(memo, "*.tmp");
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "*.log");
        // If the cursor jumped when the job rewrote the memo, "*.log" would land in the wrong
        // place and the lines would differ.
        QCOMPARE(job.MemoExclusao.Linhas(), (std::vector<std::string>{"*.tmp", "*.log"}));
    }

    void usar7ZipDesligadoMostraARecomendacao() {
        TJanelaTeste janela(Opcoes());
        QVERIFY(MostrarEIniciar(janela));
        auto* caixa = Achar<QCheckBox>(janela, "CheckBoxUsar7Zip");
        auto* status = Achar<QLabel>(janela, "Label7");
        // Unchecking 7-Zip puts the recommendation in the status.
        caixa->click();
        QCOMPARE(status->text(), QString("A mardeno recomenda a utilização do 7zip no backup."));
        janela.Job().DefinirStatus("outro");
        // Checking it again leaves whatever status is there.
        caixa->click();
        QCOMPARE(status->text(), QString("outro"));
        QVERIFY(janela.Job().FChanged);
        // A long status (a line of 7-Zip) is cut at the window's edge, it does not widen the window.
        janela.Job().DefinirStatus(std::string(400, 'x'));
        QCoreApplication::processEvents();
        // The window keeps its width of 777, and its minimum size hint stays below that, so the
        // status label does not demand the width of its text.
        QCOMPARE(janela.width(), 777);
        QVERIFY(janela.minimumSizeHint().width() < 777);
    }

    void adicionarEDeletarPelaLinhaQueTinhaOFoco() {
        TJanelaTeste janela(Opcoes());
        QVERIFY(MostrarEIniciar(janela));
        // The window must be active for the focus checks through QApplication::focusWidget to
        // hold.
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        TnfrmBackup& job = janela.Job();
        auto* adicionar = Achar<QPushButton>(janela, "ButtonAdd");
        auto* deletar = Achar<QPushButton>(janela, "ButtonDel");
        job.Entradas().at(0)->EditBase.DefinirTexto("primeira");
        job.FChanged = false;
        // Two clicks add two rows to the one default row, giving 3.
        QTest::mouseClick(adicionar, Qt::LeftButton);
        QTest::mouseClick(adicionar, Qt::LeftButton);
        QVERIFY(job.FChanged);
        QCOMPARE(job.Entradas().size(), size_t(3));
        auto linhas = Linhas(janela);
        QCOMPARE(linhas.size(), size_t(3));
        // A new row carries the defaults and comes after all others, directly below the last one.
        QCOMPARE(Achar<QLineEdit>(*linhas[2], "EditBase")->text(), QString("Mardeno"));
        QCOMPARE(Achar<QLineEdit>(*linhas[0], "EditBase")->text(), QString("primeira"));
        QVERIFY(linhas[1]->y() > linhas[0]->y() && linhas[2]->y() > linhas[1]->y());
        Achar<QLineEdit>(*linhas[1], "EditBase")->setText("meio");

        // The focus was in the middle row: clicking the button (which takes the focus) deletes that row.
        Achar<QLineEdit>(*linhas[1], "EditUser")->setFocus();
        QCOMPARE(QApplication::focusWidget(), Achar<QWidget>(*linhas[1], "EditUser"));
        job.FChanged = false;
        // The click moves the focus onto the button, yet the row that had the focus before is the
        // one deleted. That leaves "primeira" and the former third row, "Mardeno".
        QTest::mouseClick(deletar, Qt::LeftButton);
        QCOMPARE(job.Entradas().size(), size_t(2));
        QVERIFY(job.FChanged);
        QCOMPARE(Q(job.Entradas()[0]->EditBase.Texto()), QString("primeira"));
        QCOMPARE(Q(job.Entradas()[1]->EditBase.Texto()), QString("Mardeno"));
        linhas = Linhas(janela);
        QCOMPARE(linhas.size(), size_t(2));
        // The focus went to the same field of the row that took the deleted one's place.
        QCOMPARE(QApplication::focusWidget(), Achar<QWidget>(*linhas[1], "EditUser"));
        // The last row deleted: the row above gets the focus; the only row deleted: "Ad&icionar" gets it.
        QTest::mouseClick(deletar, Qt::LeftButton);
        // Row 1 was the last row, so the focus moves up to row 0's same field.
        QCOMPARE(QApplication::focusWidget(), Achar<QWidget>(*Linhas(janela).at(0), "EditUser"));
        // Deleting the only row leaves the focus on Ad&icionar.
        QTest::mouseClick(deletar, Qt::LeftButton);
        QVERIFY(job.Entradas().empty());
        QCOMPARE(QApplication::focusWidget(), adicionar);
        // Adds one row back for the checks below.
        QTest::mouseClick(adicionar, Qt::LeftButton);

        // The focus in a memo, or on the button itself: nothing is deleted.
        job.FChanged = false;
        Achar<QWidget>(janela, "MemoBackup")->setFocus();
        // The first click has the focus in the memo and the second has it on the Delete button
        // itself; neither deletes a row.
        QTest::mouseClick(deletar, Qt::LeftButton);
        QTest::mouseClick(deletar, Qt::LeftButton);
        QCOMPARE(job.Entradas().size(), size_t(1));
        QVERIFY(!job.FChanged);
    }

    void senhaOcultaMostraAsteriscosEChegaAoAsText() {
        // Writes a job file with an encrypted ZIP password and one database row, section fb_0,
        // with an encrypted password.
        GravarArquivoTeste(FJob, "[nfrmBackup]\r\nEditSenhaZip=" + CriptografarSenha("zip") +
                                     "\r\n[fb_0]\r\nEditServidor=srv\r\nEditPorta=3050\r\nEditBase=/d/b.fdb\r\n"
                                     "EditUser=SYSDBA\r\nEditSenha=" +
                                     CriptografarSenha("abc") + "\r\n");
        TJanelaTeste janela(Opcoes());
        QVERIFY(MostrarEIniciar(janela));
        auto* senha = Achar<QLineEdit>(*Linhas(janela).at(0), "EditSenha");
        QCOMPARE(senha->displayText(), QString("***"));
        QCOMPARE(senha->echoMode(), QLineEdit::Password);
        // AsText(true) includes the decrypted password. Loading the file does not mark the job
        // changed.
        QCOMPARE(Q(janela.Job().Entradas().at(0)->AsText(true)), QString("srv/3050:/d/b.fdb -USER SYSDBA -PAS abc"));
        QVERIFY(!janela.Job().FChanged);
        // The archive password is masked with "*" too, never shown in the clear.
        QCOMPARE(Achar<QLineEdit>(janela, "EditSenhaZip")->displayText(), QString("***"));

        // Typing into a hidden password replaces it.
        senha->selectAll();
        // After selectAll, typing replaces the whole password: four characters give four
        // asterisks, and the entry holds "nova".
        QTest::keyClicks(senha, "nova");
        QCOMPARE(senha->displayText(), QString("****"));
        QCOMPARE(Q(janela.Job().Entradas().at(0)->Senha()), QString("nova"));
    }

    void procurarDestinoTrocaSoAPrimeiraLinha() {
        TJanelaTeste janela(Opcoes());
        QVERIFY(MostrarEIniciar(janela));
        TnfrmBackup& job = janela.Job();
        job.EditDestino.DefinirLinhas({"/d0/", "/d1/"});
        job.FChanged = false;
        auto* botao = Achar<QPushButton>(janela, "ButtonProcurarDestino");
        janela.PastasEscolhidas = {std::nullopt, std::string("/escolhida")};
        QTest::mouseClick(botao, Qt::LeftButton);
        QCOMPARE(job.EditDestino.Linhas(), (std::vector<std::string>{"/d0/", "/d1/"}));
        QVERIFY(!job.FChanged);
        QTest::mouseClick(botao, Qt::LeftButton);
        QCOMPARE(Achar<QPlainTextEdit>(janela, "EditDestino")->toPlainText(), QString("/escolhida\n/d1/"));
        QVERIFY(job.FChanged);
        QCOMPARE(janela.TitulosPasta, (std::vector<std::string>(2, "Selecione o Diretório/Pasta:")));
    }

    void f1AbreAAjudaComQualquerModificador() {
        TPastaTemporaria pasta;
        TOpcoesJanela opcoes = Opcoes();
        // A program folder whose name a shell would act on: the viewer gets it as one argument.
        opcoes.PastaPrograma = pasta / "pro grama $(touch PWNED)/";
        TJanelaTeste janela(opcoes);
        QVERIFY(MostrarEIniciar(janela));
        auto* memo = Achar<QWidget>(janela, "MemoLinhaComando");
        // Ctrl+Shift+F1 on the memo with no help file yet gives the error box.
        QTest::keyClick(memo, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(janela.Erros, std::vector<std::string>{"Arquivo de ajuda não encontrado!"});

        const std::string ajuda = opcoes.PastaPrograma + "Resgard.chm";
        GravarArquivoTeste(ajuda, "ajuda");
        // The fake xdg-open writes its arguments, one per line, to abriu.tmp and then renames it
        // to abriu.txt, so the test only ever sees a complete file.
        GravarArquivoTeste(pasta / "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (pasta / "abriu.tmp") +
                                                       "'\nmv '" + (pasta / "abriu.tmp") + "' '" +
                                                       (pasta / "abriu.txt") + "'\n");
        ExecutarTeste("chmod +x '" + (pasta / "bin/xdg-open") + "'");
        const QByteArray caminho = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(pasta / "bin") + ":" + caminho);
        // Alt+F1 on another widget. PATH is restored right after the key press, so the fake viewer
        // is found only if it is looked up while the key is handled.
        QTest::keyClick(Achar<QWidget>(janela, "ButtonIniciarResgard"), Qt::Key_F1, Qt::AltModifier);
        qputenv("PATH", caminho);
        // Still one error, so the second F1 found the help file.
        QCOMPARE(janela.Erros.size(), size_t(1));
        // The viewer runs on its own, so the test polls for its output for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(ArquivoExisteTeste(pasta / "abriu.txt"), 10000);
        // A single argument, the full help path, with its space and $(...) intact.
        QCOMPARE(Q(LerArquivoTeste(pasta / "abriu.txt")), Q(ajuda + "\n"));
        // PWNED appears neither in the temporary folder nor in the working folder.
        QVERIFY(!ArquivoExisteTeste(pasta / "PWNED"));
        QVERIFY(!ArquivoExisteTeste("PWNED"));

        // The page of a topic, for viewers that open one directly.
        QCOMPARE(Q(NomePaginaAjuda("Resgard.htm")), QString("Resgard.html"));
        // ".htm" becomes ".html", dots left in the stem become underscores, and a name with no
        // extension gains ".html".
        QCOMPARE(Q(NomePaginaAjuda("a.b.htm")), QString("a_b.html"));
        QCOMPARE(Q(NomePaginaAjuda("Topico")), QString("Topico.html"));
    }
};

QTEST_MAIN(TstJanelaControles)
#include "tst_JanelaControles.moc"
