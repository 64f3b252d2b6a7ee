// The job window's boxes, dialogs, status line and progress bar: what the job asks of a window.

#include "common/Texto.h"
#include "resgard/gui/TJanelaBackup.h"
#include "resgard/gui/TextoQt.h"
#include "resgard/gui/TfrmHibernar.h"
#include "resgard/gui/TfrmTarefa.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <climits>
#include <iostream>

namespace {

constexpr const char* cTituloPrograma = "Resgard";

QString TextoCaixa(const std::string& _ATexto) {
    return ParaQString(SubstituirTudo(SubstituirTudo(_ATexto, "\r\n", "\n"), "\r", "\n"));
}

// A box with Portuguese buttons, whatever translation Qt has; returns the button pressed (NoButton when the
// box was closed otherwise).
QMessageBox::StandardButton Caixa(QWidget* _APai, QMessageBox::Icon _AIcone, const QString& _ATitulo,
                                  const std::string& _ATexto, QMessageBox::StandardButtons _ABotoes) {
    QMessageBox caixa(_AIcone, _ATitulo, TextoCaixa(_ATexto), _ABotoes, _APai);
    caixa.setTextFormat(Qt::PlainText);
    const std::pair<QMessageBox::StandardButton, const char*> textos[] = {{QMessageBox::Ok, "OK"},
                                                                          {QMessageBox::Yes, "&Sim"},
                                                                          {QMessageBox::No, "&Não"},
                                                                          {QMessageBox::Cancel, "Cancelar"}};
    for (const auto& [botao, texto] : textos)
        if (QAbstractButton* b = caixa.button(botao))
            b->setText(texto);
    caixa.exec();
    return caixa.standardButton(caixa.clickedButton());
}

TResposta Resposta(QMessageBox::StandardButton _ABotao, bool _AComCancelar) {
    if (_ABotao == QMessageBox::Yes)
        return TResposta::Sim;
    if (_ABotao == QMessageBox::No)
        return TResposta::Nao;
    return _AComCancelar ? TResposta::Cancelar : TResposta::Nao;
}

} // namespace

void TJanelaBackup::MostrarMensagem(const std::string& _ATexto) {
    Caixa(this, QMessageBox::NoIcon, cTituloPrograma, _ATexto, QMessageBox::Ok);
}

void TJanelaBackup::MostrarRegistro(const std::string& _ATexto) {
    std::cout << _ATexto << std::endl;
}

// What the window shows in no box (a database's failure in an unattended run, the error that ends an
// unattended start, what a start put right of a killed run) goes on standard error, for the journal and cron's
// mail.
void TJanelaBackup::RelatarFalha(const std::string& _ATexto) {
    std::cerr << SubstituirTudo(_ATexto, "\r\n", "\n") << std::endl;
}

void TJanelaBackup::MostrarErro(const std::string& _ATexto) {
    Caixa(this, QMessageBox::Critical, cTituloPrograma, _ATexto, QMessageBox::Ok);
}

TResposta TJanelaBackup::Confirmar(const std::string& _ATexto, bool _AComCancelar) {
    QMessageBox::StandardButtons botoes = QMessageBox::Yes | QMessageBox::No;
    if (_AComCancelar)
        botoes |= QMessageBox::Cancel;
    return Resposta(Caixa(this, QMessageBox::Question, "Confirmação", _ATexto, botoes), _AComCancelar);
}

TResposta TJanelaBackup::Perguntar(const std::string& _ATexto, const std::string& _ATitulo) {
    return Resposta(
        Caixa(this, QMessageBox::Question, ParaQString(_ATitulo), _ATexto, QMessageBox::Yes | QMessageBox::No), false);
}

std::optional<std::string> TJanelaBackup::EscolherArquivoGravar(const std::string& _AProposto,
                                                                const std::string& _AExtensaoPadrao) {
    QFileDialog dialogo(this);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setDefaultSuffix(ParaQString(_AExtensaoPadrao));
    dialogo.selectFile(ParaQString(_AProposto));
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    return ParaTexto(dialogo.selectedFiles().constFirst());
}

std::optional<std::string> TJanelaBackup::EscolherPasta(const std::string& _ATitulo) {
    // Folders only, and no button that creates one.
    const QString pasta = QFileDialog::getExistingDirectory(this, ParaQString(_ATitulo), QString(),
                                                            QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    if (pasta.isEmpty())
        return std::nullopt;
    return ParaTexto(pasta);
}

bool TJanelaBackup::ContagemHibernar() {
    TfrmHibernar contagem(this, FOpcoes.PeriodoContagemMs);
    return contagem.exec() == QDialog::Accepted;
}

void TJanelaBackup::EditarTarefa(plataforma::TTarefa& _ATarefa) {
    EditarTarefaNaJanela(this, _ATarefa);
}

void TJanelaBackup::DefinirTitulo(const std::string& _ATitulo) {
    setWindowTitle(ParaQString(_ATitulo));
}

void TJanelaBackup::DefinirStatus(const std::string& _ATexto) {
    FControles.Label7->setText(ParaQString(_ATexto));
    // Stages that handle no messages still show their progress.
    FControles.Label7->repaint();
}

void TJanelaBackup::DefinirProgresso(int64_t _AMaximo, int64_t _APosicao) {
    // The bar counts in int; byte counts of large files are scaled down to fit. A maximum of 0 (an empty
    // file) would turn the bar into a busy indicator: it shows an empty bar instead.
    const int64_t divisor = std::max<int64_t>(_AMaximo, 0) / INT_MAX + 1;
    FControles.ProgressBarResgard->setMaximum(static_cast<int>(std::max<int64_t>(_AMaximo / divisor, 1)));
    FControles.ProgressBarResgard->setValue(
        static_cast<int>(std::clamp<int64_t>(_APosicao / divisor, 0, FControles.ProgressBarResgard->maximum())));
}

void TJanelaBackup::MostrarProgresso(bool _AVisivel) {
    FControles.ProgressBarResgard->setVisible(_AVisivel);
}

void TJanelaBackup::CursorEspera(bool _AEspera) {
    if (_AEspera == FCursorEspera)
        return;
    FCursorEspera = _AEspera;
    if (_AEspera)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TJanelaBackup::ProcessarMensagens() {
    QCoreApplication::processEvents();
}

void TJanelaBackup::TrazerParaFrente() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TJanelaBackup::FocarIniciar() {
    FControles.ButtonIniciarResgard->setFocus();
}
