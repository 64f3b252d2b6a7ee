#pragma once

// The SQL command executor's window: an editor for the statement, Executar (button, Ctrl+Enter) runs it (the
// selected text when there is a selection, else all of it), the grid shows a query's rows as it scrolls, a
// message line tells how many rows a statement changed or what the server answered when it failed. Work stays
// in the transaction until Commit or Rollback; Cancelar stops a running statement. Closing with work not yet
// committed asks what to do with it. The window keeps asking the server whether the connection is there; once it
// is gone the status line says so, the pending work counts as lost, and Reconectar offers a new connection.

#include "quadrel/gui/TModeloResultado.h"
#include "quadrel/gui/TSessaoSql.h"

#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>

#include <functional>

class TnFrmSQL : public QMainWindow {
    Q_OBJECT
public:
    // _ADescricao names the database and the user, for the title.
    TnFrmSQL(TExecutorSql& _AExecutor, const QString& _ADescricao, QWidget* _APai = nullptr);
    ~TnFrmSQL() override;

    QPlainTextEdit* MemoSQL;
    QPushButton* ButtonExecutar;
    QPushButton* ButtonCancelar;
    QPushButton* ButtonCommit;
    QPushButton* ButtonRollback;
    QPushButton* ButtonReconectar;
    QTableView* GridResultado;
    QScrollArea* ScrollMensagem; // under the grid: a long message takes the grid's room, never the editor's
    QLabel* LabelMensagem;
    QLabel* LabelTransacao;
    QLabel* LabelLinhas;

    TModeloResultado& Modelo() { return FModelo; }
    TSessaoSql& Sessao() { return FSessao; }

    void ButtonExecutarClick();
    void ButtonCancelarClick();
    void ButtonCommitClick();
    void ButtonRollbackClick();
    void ButtonReconectarClick();

    // How Reconectar connects again (asks for the password, checks the user's right, hands the executor the
    // new connection); true when the executor may go on. Without it the button is not offered.
    void DefinirReconexao(std::function<bool()> _AReconectar) { FReconectar = std::move(_AReconectar); }
    bool ConexaoPerdida() const { return FPerdida; }
    // How often the window asks whether the connection is still there.
    static constexpr int cIntervaloVerificacaoMs = 1000;

    // A termination signal: the running statement is cancelled, the transaction rolled back (never committed),
    // and the window closes without asking. Says what became of the work.
    TDesfechoSinal EncerrarPorSinal();

signals:
    // The window closed for good (the program's message loop ends with it).
    void Fechada();

protected:
    void closeEvent(QCloseEvent* _AEvento) override;
    bool eventFilter(QObject* _AObjeto, QEvent* _AEvento) override;

private:
    TModeloResultado FModelo;
    TSessaoSql FSessao;
    TEstadoTransacao FEstado;
    bool FFecharAoTerminar = false;
    bool FPerdida = false;
    bool FEncerrando = false;
    std::function<bool()> FReconectar;
    QTimer FVerificacao;

    void MontarControles();
    void LigarSessao();
    void MostrarMensagem(const QString& _ATexto, bool _AErro = false);
    void AjustarAlturaMensagem();
    void AtualizarEstado(const TEstadoTransacao& _AEstado);
    void AtualizarBotoes();
    void AtualizarLinhas();
    void AjustarColunas();
    // Widens the columns that the rows from _APrimeiraLinha on need wider (never narrower, within the limit).
    void AlargarColunas(int _APrimeiraLinha);
    void AoPerderConexao(const QString& _AMensagem, bool _AAlteracoesPerdidas);
    // Answers the question about uncommitted work; true when the window may close now.
    bool DecidirAoFechar();
    void AoExecutar(const TResultadoSql& _AResultado, bool _AHaMais, const TEstadoTransacao& _AEstado);
};
