#include "quadrel/gui/nFrmSQL_U.h"

#include "quadrel/gui/TextoQt.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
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

constexpr int cLarguraMaximaColuna = 320;

QString TextoLinhasAfetadas(uint64_t _ALinhas) {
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
    AtualizarEstado({});
    resize(980, 680);
}

TnFrmSQL::~TnFrmSQL() = default;

void TnFrmSQL::MontarControles() {
    auto* central = new QWidget(this);
    MemoSQL = new QPlainTextEdit(central);
    MemoSQL->setObjectName("MemoSQL");
    MemoSQL->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoSQL->setPlaceholderText("Digite um comando SQL e tecle Ctrl+Enter");
    MemoSQL->setTabChangesFocus(false);

    ButtonExecutar = NovoBotao(central, "ButtonExecutar", "Executar", "Executa o comando (Ctrl+Enter)");
    ButtonCancelar = NovoBotao(central, "ButtonCancelar", "Cancelar", "Interrompe o comando em execução");
    ButtonCommit = NovoBotao(central, "ButtonCommit", "Commit", "Confirma o trabalho da transação");
    ButtonRollback = NovoBotao(central, "ButtonRollback", "Rollback", "Desfaz o trabalho da transação");
    connect(ButtonExecutar, &QPushButton::clicked, this, &TnFrmSQL::ButtonExecutarClick);
    connect(ButtonCancelar, &QPushButton::clicked, this, &TnFrmSQL::ButtonCancelarClick);
    connect(ButtonCommit, &QPushButton::clicked, this, &TnFrmSQL::ButtonCommitClick);
    connect(ButtonRollback, &QPushButton::clicked, this, &TnFrmSQL::ButtonRollbackClick);
    // Ctrl+Enter on the main keyboard and on the keypad.
    for (const QKeySequence& tecla :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* atalho = new QShortcut(tecla, this);
        connect(atalho, &QShortcut::activated, this, [this] {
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
    botoes->addStretch();

    GridResultado = new QTableView(central);
    GridResultado->setObjectName("GridResultado");
    GridResultado->setModel(&FModelo);
    GridResultado->setAlternatingRowColors(true);
    GridResultado->setWordWrap(false);
    GridResultado->horizontalHeader()->setDefaultSectionSize(140);
    GridResultado->verticalHeader()->setDefaultSectionSize(GridResultado->fontMetrics().height() + 8);

    LabelMensagem = new QLabel(central);
    LabelMensagem->setObjectName("LabelMensagem");
    LabelMensagem->setWordWrap(true);
    LabelMensagem->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* divisao = new QSplitter(Qt::Vertical, central);
    divisao->addWidget(MemoSQL);
    divisao->addWidget(GridResultado);
    divisao->setStretchFactor(0, 1);
    divisao->setStretchFactor(1, 3);

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(botoes);
    layout->addWidget(divisao, 1);
    layout->addWidget(LabelMensagem);
    setCentralWidget(central);

    LabelLinhas = new QLabel(this);
    LabelLinhas->setObjectName("LabelLinhas");
    LabelTransacao = new QLabel(this);
    LabelTransacao->setObjectName("LabelTransacao");
    statusBar()->addWidget(LabelLinhas, 1);
    statusBar()->addPermanentWidget(LabelTransacao);
}

void TnFrmSQL::LigarSessao() {
    connect(&FModelo, &TModeloResultado::PedirLinhas, this, [this](int _AQuantidade) { FSessao.Buscar(_AQuantidade); });
    connect(&FSessao, &TSessaoSql::Iniciada, this, &TnFrmSQL::AtualizarBotoes);
    connect(&FSessao, &TSessaoSql::Executado, this, &TnFrmSQL::AoExecutar);
    connect(&FSessao, &TSessaoSql::LinhasBuscadas, this,
            [this](const std::vector<TLinhaSql>& _ALinhas, bool _AHaMais, const TEstadoTransacao& _AEstado) {
                const bool primeira = FModelo.rowCount() == 0;
                FModelo.Acrescentar(_ALinhas, _AHaMais);
                if (primeira)
                    AjustarColunas();
                AtualizarEstado(_AEstado);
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
                FFecharAoTerminar = FFecharAoTerminar && _ACancelado; // a failed Commit keeps the window open
            });
    connect(&FSessao, &TSessaoSql::Livre, this, [this] {
        AtualizarBotoes();
        AtualizarLinhas();
        if (FFecharAoTerminar)
            close();
    });
}

void TnFrmSQL::ButtonExecutarClick() {
    const QTextCursor cursor = MemoSQL->textCursor();
    // The selection's paragraph separators are line ends for the server.
    const QString sql =
        cursor.hasSelection() ? cursor.selectedText().replace(QChar::ParagraphSeparator, '\n') : MemoSQL->toPlainText();
    if (sql.trimmed().isEmpty()) {
        MostrarMensagem("Digite um comando SQL.", true);
        return;
    }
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

void TnFrmSQL::AoExecutar(const TResultadoSql& _AResultado, bool _AHaMais, const TEstadoTransacao& _AEstado) {
    AtualizarEstado(_AEstado);
    using TTipo = TResultadoSql::TTipo;
    switch (_AResultado.Tipo) {
    case TTipo::Consulta:
        FModelo.Definir(_AResultado.Colunas);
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
    LabelMensagem->setStyleSheet(_AErro ? "color: #b00020;" : "");
}

void TnFrmSQL::AtualizarEstado(const TEstadoTransacao& _AEstado) {
    FEstado = _AEstado;
    LabelTransacao->setText(_AEstado.Alteracoes ? "Transação com alterações pendentes"
                            : _AEstado.Aberta   ? "Transação aberta, sem alterações"
                                                : "Sem transação aberta");
    LabelTransacao->setStyleSheet(_AEstado.Alteracoes ? "color: #b35900; font-weight: bold;" : "");
    AtualizarBotoes();
}

void TnFrmSQL::AtualizarBotoes() {
    const bool livre = !FSessao.Ocupada();
    ButtonExecutar->setEnabled(livre);
    ButtonCancelar->setEnabled(!livre);
    ButtonCommit->setEnabled(livre && FEstado.Aberta);
    ButtonRollback->setEnabled(livre && FEstado.Aberta);
}

void TnFrmSQL::AtualizarLinhas() {
    const int linhas = FModelo.rowCount();
    if (FModelo.columnCount() == 0) {
        LabelLinhas->clear();
        return;
    }
    const QString lidas = linhas == 1 ? QString("1 linha") : QString("%1 linhas").arg(linhas);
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
}

void TnFrmSQL::closeEvent(QCloseEvent* _AEvento) {
    if (!DecidirAoFechar()) {
        _AEvento->ignore();
        return;
    }
    _AEvento->accept();
    emit Fechada();
}

bool TnFrmSQL::DecidirAoFechar() {
    if (FSessao.Ocupada()) {
        // The running statement is stopped first; the window closes (or asks) when it has ended.
        FFecharAoTerminar = true;
        FSessao.Cancelar();
        return false;
    }
    FFecharAoTerminar = false;
    if (!FEstado.Alteracoes)
        return true;
    QMessageBox pergunta(QMessageBox::Question, windowTitle(),
                         "A transação tem alterações que ainda não foram confirmadas.\n"
                         "Confirmar (Commit) antes de sair?",
                         QMessageBox::NoButton, this);
    QPushButton* commit = pergunta.addButton("Commit", QMessageBox::AcceptRole);
    QPushButton* rollback = pergunta.addButton("Rollback", QMessageBox::DestructiveRole);
    pergunta.addButton("Cancelar", QMessageBox::RejectRole);
    pergunta.setDefaultButton(commit);
    pergunta.exec();
    if (pergunta.clickedButton() == commit || pergunta.clickedButton() == rollback) {
        FFecharAoTerminar = true;
        if (pergunta.clickedButton() == commit)
            FSessao.Confirmar();
        else
            FSessao.Desfazer();
    }
    return false;
}
