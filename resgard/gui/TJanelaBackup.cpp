#include "resgard/gui/TJanelaBackup.h"

#include "resgard/core/ProcurarDestino.h"
#include "resgard/gui/AjusteTela.h"
#include "resgard/gui/TLigacaoControles.h"
#include "resgard/gui/TLinhaFbBase.h"
#include "resgard/gui/TextoQt.h"
#include "resgard/run/Execucao.h"
#include "resgard/run/Inicializacao.h"
#include "resgard/system/Agendamento.h"
#include "resgard/system/Ajuda.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

TJanelaBackup::TJanelaBackup(TOpcoesJanela _AOpcoes) : FOpcoes(std::move(_AOpcoes)), FJob(*this) {
    setObjectName(ParaQString(FJob.NomeComponente()));
    setWindowTitle(ParaQString(FJob.Titulo()));
    FJob.FLocalidade = FOpcoes.Localidade;
    FJob.FEnergia = FOpcoes.Energia;
    FControles = MontarJanela(*this, FJob);
    FLigacao = new TLigacaoControles(FJob, *this, [this](const std::function<void()>& _AAcao) { Tratar(_AAcao); });
    FJob.AdicionarObservador(this);
    SincronizarLinhas();
    DefinirStatus(FJob.Label7());
    MostrarProgresso(FJob.ProgressBarResgard().Visivel);
    LigarBotoes();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* _ANovo) { AoMudarFoco(_ANovo); });
    // Key preview: F1 reaches the window whichever of its controls has the focus.
    qApp->installEventFilter(this);
    FExibidorAnterior = DefinirExibidorMensagem([this](const std::string& _ATexto) { MostrarMensagem(_ATexto); });
    AjustarATela(*this, QSize(cLarguraCliente, cAlturaCliente), TamanhoMinimo());
    FControles.MemoBackup->setFocus();
    FormCreate(FJob, FOpcoes.CaminhoPrograma);
}

TJanelaBackup::~TJanelaBackup() {
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    FJob.RemoverObservador(this);
    DefinirExibidorMensagem(FExibidorAnterior);
    CursorEspera(false);
    // The widgets refer to the job's settings, which end with this object: the widgets go first.
    FLinhas.clear();
    delete FLigacao;
    delete FControles.Bandas;
}

bool TJanelaBackup::Tratar(const std::function<void()>& _AAcao) {
    return ExecutarComTratamento(FJob, _AAcao);
}

void TJanelaBackup::LigarBotoes() {
    connect(FControles.ButtonIniciarResgard, &QPushButton::clicked, this, [this] { ButtonIniciarResgardClick(); });
    connect(FControles.ButtonCancelarResgard, &QPushButton::clicked, this,
            [this] { Tratar([this] { ::ButtonCancelarResgardClick(FJob); }); });
    connect(FControles.ButtonAdd, &QPushButton::clicked, this, [this] { Tratar([this] { FJob.ButtonAddClick(); }); });
    connect(FControles.ButtonDel, &QPushButton::clicked, this, [this] { ButtonDelClick(); });
    connect(FControles.ButtonAgendar, &QPushButton::clicked, this,
            [this] { Tratar([this] { ::ButtonAgendarClick(FJob); }); });
    connect(FControles.ButtonProcurarDestino, &QPushButton::clicked, this,
            [this] { Tratar([this] { ::ButtonProcurarDestinoClick(FJob); }); });
}

void TJanelaBackup::showEvent(QShowEvent* _AEvento) {
    QWidget::showEvent(_AEvento);
    // The window has its size on the screen now: the bands share its height.
    if (!FInicioAgendado)
        DistribuirAlturas(*FControles.Bandas);
    // The start-up waits until the window is on the screen and painted (see eventFilter).
    if (!FInicioAgendado && windowHandle() != nullptr)
        windowHandle()->installEventFilter(this);
}

QSize TJanelaBackup::TamanhoMinimo() const {
    return FControles.Bandas->minimumSizeHint();
}

bool TJanelaBackup::eventFilter(QObject* _AObjeto, QEvent* _AEvento) {
    if (_AEvento->type() == QEvent::Expose && _AObjeto == windowHandle() && !FInicioAgendado &&
        windowHandle()->isExposed()) {
        // The window paints itself right after this event; the start-up comes after that, once per program
        // start, however often the window is activated or exposed again.
        FInicioAgendado = true;
        windowHandle()->removeEventFilter(this);
        ConferirMolduraNaTela(*this, QSize(cLarguraCliente, cAlturaCliente), TamanhoMinimo());
        QTimer::singleShot(0, this, &TJanelaBackup::FormActivate);
    } else if (AtalhoIniciar(_AObjeto, _AEvento)) {
        return true;
    } else if (_AEvento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(_AEvento)->key() == Qt::Key_F1) {
        const auto* widget = qobject_cast<QWidget*>(_AObjeto);
        if (widget != nullptr && widget->window() == this) {
            Tratar([this] { FormKeyDownAjuda(FOpcoes.PastaPrograma); });
            return true;
        }
    }
    return QWidget::eventFilter(_AObjeto, _AEvento);
}

bool TJanelaBackup::AtalhoIniciar(QObject* _AObjeto, QEvent* _AEvento) {
    if (_AEvento->type() != QEvent::Shortcut ||
        (_AObjeto != FControles.ButtonIniciarResgard && _AObjeto != FControles.ButtonAdd))
        return false;
    const auto* atalho = static_cast<QShortcutEvent*>(_AEvento);
    // Qt would only move the focus between the two buttons that share the letter: one of them acts instead.
    if (!atalho->isAmbiguous() || atalho->key() != QKeySequence(Qt::ALT | Qt::Key_I))
        return false;
    QPushButton* botao =
        LinhaDoWidget(QApplication::focusWidget()) != nullptr ? FControles.ButtonAdd : FControles.ButtonIniciarResgard;
    if (botao->isEnabled() && botao->isVisible())
        botao->animateClick();
    return true;
}

void TJanelaBackup::FormActivate() {
    bool fechar = false;
    const bool ok = Tratar([this, &fechar] {
        fechar = ::FormActivate(FJob, TArgumentos(FOpcoes.Argumentos), FOpcoes.PastaPrograma,
                                [this](TnfrmBackup&) { ExecutarTrabalho(); });
    });
    if (!ok)
        FDesfecho.ErroNoInicio();
    // Unattended, an error closes the window as the end of the run does (the error is on standard error and in
    // the record): the scheduler's next runs must not wait for somebody at this window.
    if ((ok && fechar) || (!ok && FJob.FModoAutomatico))
        close();
    emit InicioConcluido();
}

void TJanelaBackup::ExecutarTrabalho() {
    if (FExecutando)
        return;
    FExecutando = true;
    struct TFim {
        bool& Executando;
        ~TFim() { Executando = false; }
    } fim{FExecutando};
    FDesfecho.Executar(FJob, [](TnfrmBackup& _AJob) { ::ButtonIniciarResgardClick(_AJob); });
}

void TJanelaBackup::ButtonIniciarResgardClick() {
    Tratar([this] { ExecutarTrabalho(); });
}

void TJanelaBackup::closeEvent(QCloseEvent* _AEvento) {
    // A run lives in calls below the event loop of this window: the window stays until the run has ended.
    if (FExecutando) {
        _AEvento->ignore();
        return;
    }
    // A save that fails keeps the window open, the job still marked as changed.
    if (Tratar([this] { FJob.FormClose(); }))
        _AEvento->accept();
    else
        _AEvento->ignore();
}

void TJanelaBackup::AoMudarFoco(QWidget* _ANovo) {
    // Clicking "Deleta&r" moves the focus to it: the row that had the focus before is the one to delete.
    if (_ANovo == nullptr || _ANovo == FControles.ButtonDel)
        return;
    FLinhaFocada = LinhaDoWidget(_ANovo);
    FCampoFocado = FLinhaFocada ? _ANovo->objectName() : QString();
}

// The focus goes to the same field of the row that takes the deleted one's place, else of the row above,
// else to "Ad&icionar".
void TJanelaBackup::ButtonDelClick() {
    TfraFbBase* entrada = FLinhaFocada ? &FLinhaFocada->Entrada() : nullptr;
    const auto posicao = std::find(FLinhas.begin(), FLinhas.end(), FLinhaFocada.data());
    const size_t indice = static_cast<size_t>(posicao - FLinhas.begin());
    const QString campo = FCampoFocado;
    const size_t antes = FLinhas.size();
    Tratar([this, entrada] { FJob.ButtonDelClick(entrada); });
    if (entrada == nullptr || FLinhas.size() == antes)
        return;
    if (FLinhas.empty()) {
        FControles.ButtonAdd->setFocus();
        return;
    }
    TLinhaFbBase* linha = FLinhas[std::min(indice, FLinhas.size() - 1)];
    QWidget* alvo = linha->findChild<QWidget*>(campo);
    (alvo != nullptr ? alvo : linha->findChild<QWidget*>("EditServidor"))->setFocus();
}

TLinhaFbBase* TJanelaBackup::LinhaDaEntrada(const TfraFbBase& _AEntrada) const {
    const auto it = std::find_if(FLinhas.begin(), FLinhas.end(),
                                 [&](const TLinhaFbBase* _ALinha) { return &_ALinha->Entrada() == &_AEntrada; });
    return it == FLinhas.end() ? nullptr : *it;
}

void TJanelaBackup::SincronizarLinhas() {
    QWidget* conteudo = FControles.LinhasFb->parentWidget();
    std::vector<TLinhaFbBase*> linhas;
    for (const auto& entrada : FJob.Entradas()) {
        TLinhaFbBase* linha = LinhaDaEntrada(*entrada);
        if (linha == nullptr)
            linha = new TLinhaFbBase(
                *entrada, [this](const std::function<void()>& _AAcao) { Tratar(_AAcao); }, conteudo);
        linhas.push_back(linha);
    }
    for (TLinhaFbBase* linha : FLinhas)
        if (std::find(linhas.begin(), linhas.end(), linha) == linhas.end())
            delete linha;
    FLinhas = std::move(linhas);
    // Rows stacked from the top in list order, the stretch below them.
    for (TLinhaFbBase* linha : FLinhas)
        FControles.LinhasFb->removeWidget(linha);
    for (size_t i = 0; i < FLinhas.size(); ++i) {
        FControles.LinhasFb->insertWidget(static_cast<int>(i), FLinhas[i]);
        FLinhas[i]->show();
    }
    FControles.LabelFirebird->setBuddy(FLinhas.empty() ? static_cast<QWidget*>(FControles.ButtonAdd)
                                                       : FLinhas.front()->findChild<QWidget*>("EditServidor"));
    OrdenarTabulacao();
}

// New rows join the end of the focus chain: the whole chain is laid in reading order again.
void TJanelaBackup::OrdenarTabulacao() {
    const QList<QWidget*> ordem = OrdemLeitura(*this, FControles);
    for (qsizetype i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

void TJanelaBackup::ControleMudou(TControle& _AControle) {
    FLigacao->Mostrar(_AControle);
}

void TJanelaBackup::HabilitacaoMudou(TControle& _AControle) {
    FLigacao->MostrarHabilitacao(_AControle);
}

void TJanelaBackup::EntradasMudaram() {
    SincronizarLinhas();
}

void TJanelaBackup::CampoEntradaMudou(TfraFbBase& _AEntrada, TControle& _ACampo) {
    if (TLinhaFbBase* linha = LinhaDaEntrada(_AEntrada))
        linha->Mostrar(_ACampo);
}
