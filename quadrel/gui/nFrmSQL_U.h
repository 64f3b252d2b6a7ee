#pragma once

// The SQL command executor's window: an editor for the statement, Executar (button, Ctrl+Enter) runs it (the
// selected text when there is a selection, else all of it), the grid shows a query's rows as it scrolls, a
// message line tells how many rows a statement changed or what the server answered when it failed. Work stays
// in the transaction until Commit or Rollback; Cancelar stops a running statement. Closing with work not yet
// committed asks what to do with it.

#include "quadrel/gui/TModeloResultado.h"
#include "quadrel/gui/TSessaoSql.h"

#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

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
    QTableView* GridResultado;
    QLabel* LabelMensagem;
    QLabel* LabelTransacao;
    QLabel* LabelLinhas;

    TModeloResultado& Modelo() { return FModelo; }
    TSessaoSql& Sessao() { return FSessao; }

    void ButtonExecutarClick();
    void ButtonCancelarClick();
    void ButtonCommitClick();
    void ButtonRollbackClick();

signals:
    // The window closed for good (the program's message loop ends with it).
    void Fechada();

protected:
    void closeEvent(QCloseEvent* _AEvento) override;

private:
    TModeloResultado FModelo;
    TSessaoSql FSessao;
    TEstadoTransacao FEstado;
    bool FFecharAoTerminar = false;

    void MontarControles();
    void LigarSessao();
    void MostrarMensagem(const QString& _ATexto, bool _AErro = false);
    void AtualizarEstado(const TEstadoTransacao& _AEstado);
    void AtualizarBotoes();
    void AtualizarLinhas();
    void AjustarColunas();
    // Answers the question about uncommitted work; true when the window may close now.
    bool DecidirAoFechar();
    void AoExecutar(const TResultadoSql& _AResultado, bool _AHaMais, const TEstadoTransacao& _AEstado);
};
