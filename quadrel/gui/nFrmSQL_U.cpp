/*
 * The executor's main window: a statement editor, a result grid filled in portions, a message
 * pane, and a status bar with the transaction's state. Buttons and shortcuts call the session's
 * operations, and every result comes back through the session's signals, connected in LigarSessao.
 * Each handler updates the model, the transaction state (AtualizarEstado, which also refreshes the
 * buttons) and the row count. A timer asks the session to check the connection while it is idle,
 * and once the connection is lost, FPerdida blocks everything except Reconectar. Closing goes
 * through DecidirAoFechar, which may cancel, commit or roll back first and leaves the actual close
 * to the Livre handler.
 */
#include "quadrel/gui/nFrmSQL_U.h"

#include "quadrel/gui/TextoQt.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* NovoBotao(QWidget* _APai, const QString& _ANome, const QString& _ATexto, const QString& _ADica) {
    auto* botao = new QPushButton(_ATexto, _APai);
    botao->setObjectName(_ANome);
    botao->setToolTip(_ADica);
    return botao;
}

// Caps a column's width both when the first rows size it and when later portions widen it.
constexpr int cLarguraMaximaColuna = 320;

QString TextoLinhasAfetadas(uint64_t _ALinhas) {
    // Only exactly one row takes the singular; zero gives "0 linhas afetadas.".
    return _ALinhas == 1 ? QString("1 linha afetada.") : QString("%1 linhas afetadas.").arg(_ALinhas);
}

} // namespace

TnFrmSQL::TnFrmSQL(TExecutorSql& _AExecutor, const QString& _ADescricao, QWidget* _APai)
    : QMainWindow(_APai), FSessao(_AExecutor) {
    setObjectName("nFrmSQL");
    setWindowTitle("Executor de Comandos SQL - " + _ADescricao);
    MontarControles();
    LigarSessao();
    AtualizarBotoes();
    // An empty state: no transaction, no changes.
    AtualizarEstado({});
    resize(980, 680);
    FVerificacao.setInterval(cIntervaloVerificacaoMs);
    connect(&FVerificacao, &QTimer::timeout, this, [this] {
        // Skipped while an operation runs and after a loss; Verificar itself also ignores a call
        // while a check is still pending.
        if (!FSessao.Ocupada() && !FPerdida)
            FSessao.Verificar();
    });
    FVerificacao.start();
}

TnFrmSQL::~TnFrmSQL() = default;

void TnFrmSQL::MontarControles() {
    auto* central = new QWidget(this);
    MemoSQL = new QPlainTextEdit(central);
    MemoSQL->setObjectName("MemoSQL");
    MemoSQL->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoSQL->setPlaceholderText("Digite um comando SQL e tecle Ctrl+Enter");
    // Tab types a tab into the statement instead of moving the focus.
    MemoSQL->setTabChangesFocus(false);

    ButtonExecutar = NovoBotao(central, "ButtonExecutar", "Executar", "Executa o comando (Ctrl+Enter)");
    ButtonCancelar = NovoBotao(central, "ButtonCancelar", "Cancelar", "Interrompe o comando em execução");
    ButtonCommit = NovoBotao(central, "ButtonCommit", "Commit", "Confirma o trabalho da transação");
    ButtonRollback = NovoBotao(central, "ButtonRollback", "Rollback", "Desfaz o trabalho da transação");
    ButtonReconectar = NovoBotao(central, "ButtonReconectar", "Reconectar", "Conecta de novo ao banco de dados");
    // Shown only after the connection is lost, by AtualizarBotoes.
    ButtonReconectar->hide();
    connect(ButtonReconectar, &QPushButton::clicked, this, &TnFrmSQL::ButtonReconectarClick);
    connect(ButtonExecutar, &QPushButton::clicked, this, &TnFrmSQL::ButtonExecutarClick);
    connect(ButtonCancelar, &QPushButton::clicked, this, &TnFrmSQL::ButtonCancelarClick);
    connect(ButtonCommit, &QPushButton::clicked, this, &TnFrmSQL::ButtonCommitClick);
    connect(ButtonRollback, &QPushButton::clicked, this, &TnFrmSQL::ButtonRollbackClick);
    // Ctrl+Enter on the main keyboard and on the keypad.
    for (const QKeySequence& tecla :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* atalho = new QShortcut(tecla, this);
        connect(atalho, &QShortcut::activated, this, [this] {
            // The shortcut follows the button, so it does nothing while busy or after a loss.
            if (ButtonExecutar->isEnabled())
                ButtonExecutarClick();
        });
    }

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(ButtonExecutar);
    botoes->addWidget(ButtonCancelar);
    botoes->addSpacing(24);
    botoes->addWidget(ButtonCommit);
    botoes->addWidget(ButtonRollback);
    botoes->addSpacing(24);
    botoes->addWidget(ButtonReconectar);
    botoes->addStretch();

    GridResultado = new QTableView(central);
    GridResultado->setObjectName("GridResultado");
    GridResultado->setModel(&FModelo);
    GridResultado->setAlternatingRowColors(true);
    GridResultado->setWordWrap(false);
    GridResultado->horizontalHeader()->setDefaultSectionSize(140);
    // Each row is one line of the font plus 8 px.
    GridResultado->verticalHeader()->setDefaultSectionSize(GridResultado->fontMetrics().height() + 8);

    // The message shares the lower pane with the grid and scrolls when it is longer than the room there.
    auto* resultado = new QWidget(central);
    LabelMensagem = new QLabel;
    LabelMensagem->setObjectName("LabelMensagem");
    LabelMensagem->setWordWrap(true);
    LabelMensagem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelMensagem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollMensagem = new QScrollArea(resultado);
    ScrollMensagem->setObjectName("ScrollMensagem");
    ScrollMensagem->setWidget(LabelMensagem);
    ScrollMensagem->setWidgetResizable(true);
    ScrollMensagem->setFrameShape(QFrame::NoFrame);
    ScrollMensagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollMensagem->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // At least one line tall, whatever AjustarAlturaMensagem computes.
    ScrollMensagem->setMinimumHeight(LabelMensagem->fontMetrics().lineSpacing() + 4);
    ScrollMensagem->installEventFilter(this); // a new width wraps the message anew
    ScrollMensagem->hide();
    auto* painel = new QVBoxLayout(resultado);
    painel->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the grid all the height the message does not take.
    painel->addWidget(GridResultado, 1);
    painel->addWidget(ScrollMensagem);

    auto* divisao = new QSplitter(Qt::Vertical, central);
    divisao->setObjectName("DivisaoSQL");
    divisao->addWidget(MemoSQL);
    divisao->addWidget(resultado);
    divisao->setStretchFactor(0, 1);
    // The editor and the results share the splitter's height at 1 to 3.
    divisao->setStretchFactor(1, 3);

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(botoes);
    layout->addWidget(divisao, 1);
    setCentralWidget(central);

    LabelLinhas = new QLabel(this);
    LabelLinhas->setObjectName("LabelLinhas");
    LabelTransacao = new QLabel(this);
    LabelTransacao->setObjectName("LabelTransacao");
    statusBar()->addWidget(LabelLinhas, 1);
    statusBar()->addPermanentWidget(LabelTransacao);
}

void TnFrmSQL::LigarSessao() {
    // The model's requests for more rows become session fetches, each answered by LinhasBuscadas.
    connect(&FModelo, &TModeloResultado::PedirLinhas, this, [this](int _AQuantidade) { FSessao.Buscar(_AQuantidade); });
    // Iniciada refreshes the buttons, so Cancelar is enabled and the others disabled while an
    // operation runs.
    connect(&FSessao, &TSessaoSql::Iniciada, this, &TnFrmSQL::AtualizarBotoes);
    connect(&FSessao, &TSessaoSql::Executado, this, &TnFrmSQL::AoExecutar);
    connect(&FSessao, &TSessaoSql::LinhasBuscadas, this,
            [this](const std::vector<TLinhaSql>& _ALinhas, bool _AHaMais, const TEstadoTransacao& _AEstado) {
                const int antes = FModelo.rowCount();
                FModelo.Acrescentar(_ALinhas, _AHaMais);
                // The first portion sizes the columns from scratch; later portions only widen
                // them, measuring the new rows from index antes onwards.
                if (antes == 0)
                    AjustarColunas();
                else
                    AlargarColunas(antes);
                AtualizarEstado(_AEstado);
                // The empty text hides the pane, clearing "Executando...".
                MostrarMensagem("");
                AtualizarLinhas();
            });
    connect(&FSessao, &TSessaoSql::TransacaoEncerrada, this,
            [this](bool _AConfirmada, const TEstadoTransacao& _AEstado) {
                FModelo.Encerrar();
                AtualizarEstado(_AEstado);
                MostrarMensagem(_AConfirmada ? "Transação confirmada (Commit)." : "Transação desfeita (Rollback).");
            });
    connect(&FSessao, &TSessaoSql::Falhou, this,
            [this](const QString& _AMensagem, bool _ACancelado, const TEstadoTransacao& _AEstado) {
                FModelo.Encerrar();
                AtualizarEstado(_AEstado);
                AtualizarLinhas();
                MostrarMensagem(_AMensagem, !_ACancelado);
                // A cancel keeps a pending close, which DecidirAoFechar started by cancelling; any
                // other failure drops it.
                FFecharAoTerminar = FFecharAoTerminar && _ACancelado; // a failed Commit keeps the window open
            });
    connect(&FSessao, &TSessaoSql::ConexaoPerdida, this, &TnFrmSQL::AoPerderConexao);
    connect(&FSessao, &TSessaoSql::Livre, this, [this] {
        AtualizarBotoes();
        AtualizarLinhas();
        // Livre comes after the last operation's signal, so close() re-enters closeEvent with the
        // session free and DecidirAoFechar decides again.
        if (FFecharAoTerminar)
            close();
    });
}

void TnFrmSQL::ButtonExecutarClick() {
    const QTextCursor cursor = MemoSQL->textCursor();
    // The selection's paragraph separators are line ends for the server.
    const QString sql =
        cursor.hasSelection() ? cursor.selectedText().replace(QChar::ParagraphSeparator, '\n') : MemoSQL->toPlainText();
    // Whitespace alone sends nothing and shows an error instead.
    if (sql.trimmed().isEmpty()) {
        MostrarMensagem("Digite um comando SQL.", true);
        return;
    }
    // Cleared before the run so that the grid never shows the previous result beside the new
    // message.
    FModelo.Limpar();
    AtualizarLinhas();
    MostrarMensagem("Executando...");
    FSessao.Executar(ParaTexto(sql));
}

void TnFrmSQL::ButtonCancelarClick() {
    FSessao.Cancelar();
}

void TnFrmSQL::ButtonCommitClick() {
    FSessao.Confirmar();
}

void TnFrmSQL::ButtonRollbackClick() {
    FSessao.Desfazer();
}

void TnFrmSQL::ButtonReconectarClick() {
    // Only after a loss, with a reconnect callback, and while nothing runs.
    if (!FPerdida || !FReconectar || FSessao.Ocupada())
        return;
    FSessao.AguardarOcioso(); // a question about the old connection may still be on its way
    // If the callback fails, everything stays as it was, connection still marked lost.
    if (!FReconectar())
        return;
    // Cleared before AtualizarEstado so that the status shows a normal state again.
    FPerdida = false;
    FModelo.Limpar();
    AtualizarLinhas();
    AtualizarEstado({});
    MostrarMensagem("Conectado novamente. Nenhuma transação aberta.");
}

void TnFrmSQL::AoPerderConexao(const QString& _AMensagem, bool _AAlteracoesPerdidas) {
    if (FPerdida)
        return; // told already, with what was lost
    FPerdida = true;
    // A pending close is dropped so the loss message stays on screen.
    FFecharAoTerminar = false;
    FModelo.Encerrar();
    // With FPerdida already true, this shows the loss label and the empty state.
    AtualizarEstado({});
    AtualizarLinhas();
    QString texto = _AAlteracoesPerdidas
                        ? "A conexão com o banco de dados foi perdida: as alterações pendentes não foram confirmadas "
                          "e se perderam."
                        : "A conexão com o banco de dados foi perdida.";
    // The hint only appears when a reconnect callback exists, matching when the button is visible.
    if (FReconectar)
        texto += " Use Reconectar para conectar de novo.";
    // The window's own text first, then the server's message on the next line.
    MostrarMensagem(texto + "\n" + _AMensagem, true);
}

TDesfechoSinal TnFrmSQL::EncerrarPorSinal() {
    // Stopped first so that no new check is queued while the session ends.
    FVerificacao.stop();
    const TDesfechoSinal desfecho = FSessao.EncerrarDesfazendo();
    // Set after the session has ended and before close(), so closeEvent skips the question.
    FEncerrando = true;
    close();
    return desfecho;
}

void TnFrmSQL::AoExecutar(const TResultadoSql& _AResultado, bool _AHaMais, const TEstadoTransacao& _AEstado) {
    AtualizarEstado(_AEstado);
    using TTipo = TResultadoSql::TTipo;
    switch (_AResultado.Tipo) {
    case TTipo::Consulta:
        FModelo.Definir(_AResultado.Colunas);
        // Without more rows the grid keeps the columns and shows no rows.
        if (_AHaMais)
            FModelo.fetchMore(QModelIndex()); // the first portion; the grid asks for the rest as it scrolls
        break;
    case TTipo::Alteracao:
        MostrarMensagem(TextoLinhasAfetadas(_AResultado.LinhasAfetadas));
        break;
    case TTipo::Comando:
        MostrarMensagem("Comando executado.");
        break;
    case TTipo::Confirmacao:
        MostrarMensagem("Transação confirmada (Commit).");
        break;
    case TTipo::Desfazimento:
        MostrarMensagem("Transação desfeita (Rollback).");
        break;
    case TTipo::Transacao:
        MostrarMensagem("Transação iniciada.");
        break;
    }
    AtualizarLinhas();
}

void TnFrmSQL::MostrarMensagem(const QString& _ATexto, bool _AErro) {
    LabelMensagem->setText(_ATexto);
    // Errors are shown in red; other texts use the default colour.
    LabelMensagem->setStyleSheet(_AErro ? "color: #b00020;" : "");
    // An empty text hides the pane, and the grid takes its room.
    ScrollMensagem->setVisible(!_ATexto.isEmpty());
    AjustarAlturaMensagem();
}

// As tall as the wrapped message, no taller: the grid keeps the rest, and a message longer than the pane scrolls.
void TnFrmSQL::AjustarAlturaMensagem() {
    // The scroll bar's width is subtracted so that the wrapping still fits if a bar appears: a 600
    // px viewport with a 15 px bar wraps at 585.
    const int largura = ScrollMensagem->viewport()->width() - ScrollMensagem->verticalScrollBar()->sizeHint().width();
    ScrollMensagem->setMaximumHeight(
        std::max(LabelMensagem->heightForWidth(std::max(largura, 100)) + 2, ScrollMensagem->minimumHeight()));
}

bool TnFrmSQL::eventFilter(QObject* _AObjeto, QEvent* _AEvento) {
    // A new width wraps the message differently, so its height is computed again.
    if (_AObjeto == ScrollMensagem && _AEvento->type() == QEvent::Resize)
        AjustarAlturaMensagem();
    // Never consumes the event.
    return QMainWindow::eventFilter(_AObjeto, _AEvento);
}

void TnFrmSQL::AtualizarEstado(const TEstadoTransacao& _AEstado) {
    // After a loss, the state is empty whatever the session reported.
    FEstado = FPerdida ? TEstadoTransacao{} : _AEstado;
    if (FPerdida) {
        LabelTransacao->setText("Conexão com o banco de dados perdida");
        LabelTransacao->setStyleSheet("color: #b00020; font-weight: bold;");
    } else {
        // Pending changes outrank an open transaction, which outranks none.
        LabelTransacao->setText(FEstado.Alteracoes ? "Transação com alterações pendentes"
                                : FEstado.Aberta   ? "Transação aberta, sem alterações"
                                                   : "Sem transação aberta");
        LabelTransacao->setStyleSheet(FEstado.Alteracoes ? "color: #b35900; font-weight: bold;" : "");
    }
    AtualizarBotoes();
}

// On a lost connection nothing runs and nothing is offered but a new connection: a Commit there could only fail.
void TnFrmSQL::AtualizarBotoes() {
    const bool livre = !FSessao.Ocupada();
    ButtonExecutar->setEnabled(livre && !FPerdida);
    ButtonCancelar->setEnabled(!livre);
    // Commit and Rollback need a free session, a live connection and an open transaction.
    ButtonCommit->setEnabled(livre && !FPerdida && FEstado.Aberta);
    ButtonRollback->setEnabled(livre && !FPerdida && FEstado.Aberta);
    ButtonReconectar->setVisible(FPerdida && FReconectar);
    // Reconectar appears only after a loss when a callback exists, and works only while nothing
    // runs.
    ButtonReconectar->setEnabled(livre);
}

void TnFrmSQL::AtualizarLinhas() {
    const int linhas = FModelo.rowCount();
    // No columns, as before any query, leaves the label empty.
    if (FModelo.columnCount() == 0) {
        LabelLinhas->clear();
        return;
    }
    const QString lidas = linhas == 1 ? QString("1 linha") : QString("%1 linhas").arg(linhas);
    // All rows read shows just the count; otherwise the label says whether a fetch is running or
    // scrolling will start one.
    if (!FModelo.HaMais())
        LabelLinhas->setText(lidas);
    else if (FSessao.Ocupada())
        LabelLinhas->setText(lidas + ", lendo mais...");
    else
        LabelLinhas->setText(lidas + " (role a grade para ler mais)");
}

// Each column as wide as its first rows need, within limits, so that one long text does not hide the rest.
void TnFrmSQL::AjustarColunas() {
    GridResultado->resizeColumnsToContents();
    for (int coluna = 0; coluna < FModelo.columnCount(); ++coluna)
        GridResultado->setColumnWidth(coluna, std::clamp(GridResultado->columnWidth(coluna), 60, cLarguraMaximaColuna));
    // Then every loaded row is measured by the same rule later portions use.
    AlargarColunas(0);
}

void TnFrmSQL::AlargarColunas(int _APrimeiraLinha) {
    for (int coluna = 0; coluna < FModelo.columnCount(); ++coluna) {
        int largura = GridResultado->columnWidth(coluna);
        // A column already at the cap cannot grow, so its rows are not measured.
        if (largura >= cLarguraMaximaColuna)
            continue;
        for (int linha = _APrimeiraLinha; linha < FModelo.rowCount(); ++linha)
            largura = std::max(largura, GridResultado->sizeHintForIndex(FModelo.index(linha, coluna)).width() +
                                            GridResultado->showGrid());
        GridResultado->setColumnWidth(coluna, std::min(largura, cLarguraMaximaColuna));
    }
}

void TnFrmSQL::closeEvent(QCloseEvent* _AEvento) {
    // FEncerrando skips the decision, so an end by signal closes without asking.
    if (!FEncerrando && !DecidirAoFechar()) {
        _AEvento->ignore();
        return;
    }
    _AEvento->accept();
    // Fechada is emitted only when the close goes through.
    emit Fechada();
}

bool TnFrmSQL::DecidirAoFechar() {
    if (FSessao.Ocupada()) {
        // The running statement is stopped first; the window closes (or asks) when it has ended.
        FFecharAoTerminar = true;
        FSessao.Cancelar();
        return false;
    }
    // This path decides now, so any earlier pending close is dropped.
    FFecharAoTerminar = false;
    // After a loss nothing can be committed, and without pending changes there is nothing to lose,
    // so the window closes directly.
    if (FPerdida || !FEstado.Alteracoes)
        return true;
    QMessageBox pergunta(QMessageBox::Question, windowTitle(),
                         "A transação tem alterações que ainda não foram confirmadas.\n"
                         "Confirmar (Commit) antes de sair?",
                         QMessageBox::NoButton, this);
    QPushButton* commit = pergunta.addButton("Commit", QMessageBox::AcceptRole);
    QPushButton* rollback = pergunta.addButton("Rollback", QMessageBox::DestructiveRole);
    pergunta.addButton("Cancelar", QMessageBox::RejectRole);
    // Commit is the default, so Enter commits.
    pergunta.setDefaultButton(commit);
    pergunta.exec();
    // Cancelar, or closing the box, chooses neither: the window stays open with no close pending.
    if (pergunta.clickedButton() == commit || pergunta.clickedButton() == rollback) {
        FFecharAoTerminar = true;
        if (pergunta.clickedButton() == commit)
            FSessao.Confirmar();
        else
            FSessao.Desfazer();
    }
    // Always false: Commit or Rollback only starts the operation, and the Livre handler closes the
    // window once it has ended; a failed Commit clears the pending close and the window stays
    // open.
    return false;
}
