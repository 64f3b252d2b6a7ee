/*
 * Builds a window with two tabs, a server combo box and a read-only log, and runs the work on a
 * TTrabalhador when the window is first shown. The worker reaches the window only through
 * TInterfaceJanela. Each of its calls is handed to FEntrega, whose callback queues Processar into
 * this object's event loop, so the widgets are touched on the window's thread. TForm2 and the
 * interface share FEntrega, FNavegador and the widget pointers. Both closing and destroying the
 * window cancel FEntrega before stopping the worker.
 */
#include "pontelar/gui/TForm2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// CRLF is turned into LF so that a log line written with Windows line ends does not leave a stray
// carriage return in the QPlainTextEdit.
QString Texto(const std::string& _ATexto) {
    QString texto = QString::fromStdString(_ATexto);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return texto;
}

} // namespace

// The window as the worker sees it: every call is handed to the window's thread, the worker waiting.
class TForm2::TInterfaceJanela : public TInterfacePontelar {
public:
    explicit TInterfaceJanela(TForm2& _AJanela) : FJanela(_AJanela) {}

    void EsconderConfiguracoes() override {
        Na([this] { FJanela.PageControl1->setTabVisible(FJanela.PageControl1->indexOf(FJanela.TabSheet1), false); });
    }
    void LimparLog() override {
        Na([this] { FJanela.Memo1->clear(); });
    }
    void AdicionarLog(const std::string& _ALinha) override {
        // _ALinha is captured by reference. This relies on Entregar keeping the worker waiting
        // while the action runs on the window's thread.
        Na([this, &_ALinha] { FJanela.Memo1->appendPlainText(Texto(_ALinha)); });
    }
    void MostrarLog() override {
        Na([this] {
            FJanela.ComboBoxServer->clear();
            FJanela.ComboBoxServer->clearEditText();
            // Pending events are processed between the steps, so the cleared combo box and the tab
            // switch are drawn before the worker goes on.
            QApplication::processEvents();
            FJanela.PageControl1->setCurrentWidget(FJanela.TabSheet2);
            FJanela.Memo1->setReadOnly(true);
            QApplication::processEvents();
        });
    }
    void AbrirEndereco(const std::string& _AEndereco) override {
        Na([this, &_AEndereco] { FJanela.FNavegador.AbrirEndereco(_AEndereco); });
    }

private:
    // Every interface call passes through here, so the worker thread never touches a widget
    // itself.
    void Na(std::function<void()> _AAcao) { FJanela.FEntrega.Entregar(std::move(_AAcao)); }

    TForm2& FJanela;
};

TForm2::TForm2(TTrabalho _ATrabalho, plataforma::TNavegador& _ANavegador, QWidget* _APai)
    : QWidget(_APai), FTrabalho(std::move(_ATrabalho)), FNavegador(_ANavegador), FEntrega([this] {
          QMetaObject::invokeMethod(
              this, [this] { FEntrega.Processar(); }, Qt::QueuedConnection);
      }),
      FInterface(std::make_unique<TInterfaceJanela>(*this)) {
    setObjectName("Form2");
    setWindowTitle(QStringLiteral("Configurar Syncthing"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    ComboBoxServer = new QComboBox(TabSheet1);
    ComboBoxServer->setObjectName("ComboBoxServer");
    ComboBoxServer->setEditable(true);
    auto* formulario = new QFormLayout(TabSheet1);
    formulario->addRow(QStringLiteral("Servidor:"), ComboBoxServer);
    PageControl1->addTab(TabSheet1, QStringLiteral("Configurações"));

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    Memo1 = new QPlainTextEdit(TabSheet2);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* log = new QVBoxLayout(TabSheet2);
    log->setContentsMargins(0, 0, 0, 0);
    log->addWidget(Memo1);
    PageControl1->addTab(TabSheet2, QStringLiteral("Log"));

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(PageControl1);

    // The size is fixed at 660x284. The window is then centred on the primary screen's available
    // area; with no primary screen it keeps its default position.
    resize(660, 284);
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        QRect area(QPoint(), size());
        area.moveCenter(tela->availableGeometry().center());
        move(area.topLeft());
    }
}

TForm2::~TForm2() {
    // Destroying the window without closing it still cancels the hand-off and stops the worker
    // before the members it uses go away.
    PararTrabalho();
}

int TForm2::Resultado() const {
    // A window that never started the worker, or whose worker is still running, gives 1.
    return FTrabalhador && FTrabalhador->Resultado() == TTrabalhador::TResultado::Concluido ? 0 : 1;
}

bool TForm2::TrabalhoTerminado() const {
    // A window that was never shown has no worker, so it counts as finished.
    return !FTrabalhador || FTrabalhador->Resultado() != TTrabalhador::TResultado::EmAndamento;
}

void TForm2::showEvent(QShowEvent* _AEvento) {
    QWidget::showEvent(_AEvento);
    // Only the first show starts the worker. Later shows, for example after a hide, find
    // FTrabalhador already set.
    if (!FTrabalhador)
        FormShow();
}

void TForm2::FormShow() {
    // Pending events, such as the first paint, are handled before the worker thread starts.
    QApplication::processEvents();
    FTrabalhador = std::make_unique<TTrabalhador>();
    // The work receives the interface, never the window, so every change it makes goes through
    // FEntrega.
    FTrabalhador->Iniciar([this](const TParada& _AParada) { return FTrabalho(*FInterface, _AParada); });
}

void TForm2::closeEvent(QCloseEvent* _AEvento) {
    PararTrabalho();
    // The close is always accepted, and only after the worker has been stopped.
    _AEvento->accept();
}

// The worker may be waiting for this thread: its hand-off is released first, then it is stopped and waited for.
void TForm2::PararTrabalho() {
    FEntrega.Cancelar();
    if (FTrabalhador)
        FTrabalhador->Parar();
}
