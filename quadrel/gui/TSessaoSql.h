#pragma once

// Runs the executor's operations on a thread of their own, so that the window keeps answering (and its Cancel
// button works) while a statement runs. One operation at a time; each result comes back as a signal on the
// window's thread, with the transaction's state as the operation left it.

#include "quadrel/modulos/ExecutorSql.h"

#include <QObject>
#include <QThread>

#include <functional>

struct TEstadoTransacao {
    bool Aberta = false;
    bool Alteracoes = false; // work that ends lost without a Commit
};

class TSessaoSql : public QObject {
    Q_OBJECT
public:
    // The executor is used only from the session's thread from now on, until the session ends.
    explicit TSessaoSql(TExecutorSql& _AExecutor, QObject* _APai = nullptr);
    // Cancels what runs and waits for the thread.
    ~TSessaoSql() override;

    void Executar(const std::string& _ASql);
    void Buscar(int _AQuantidade);
    void Confirmar();
    void Desfazer();
    // From the window's thread: stops the running operation.
    void Cancelar();
    bool Ocupada() const { return FOcupada; }

signals:
    void Iniciada();
    void Executado(const TResultadoSql& _AResultado, bool _AHaMais, const TEstadoTransacao& _AEstado);
    void LinhasBuscadas(const std::vector<TLinhaSql>& _ALinhas, bool _AHaMais, const TEstadoTransacao& _AEstado);
    void TransacaoEncerrada(bool _AConfirmada, const TEstadoTransacao& _AEstado);
    void Falhou(const QString& _AMensagem, bool _ACancelado, const TEstadoTransacao& _AEstado);
    // No operation runs any more (after the signal of the last one).
    void Livre();

private:
    using TEntrega = std::function<void()>;

    TExecutorSql& FExecutor;
    QThread FThread;
    QObject* FContexto; // lives on FThread: what is queued to it runs there
    bool FOcupada = false;

    // Runs _ATrabalho on the session's thread; the function it returns runs on the window's thread.
    void Despachar(std::function<TEntrega()> _ATrabalho);
    TEstadoTransacao Estado() const;
};
