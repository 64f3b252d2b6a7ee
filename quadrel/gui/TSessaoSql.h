#pragma once

// Runs the executor's operations on a thread of their own, so that the window keeps answering (and its Cancel
// button works) while a statement runs. One operation at a time; each result comes back as a signal on the
// window's thread, with the transaction's state as the operation left it.

#include "quadrel/modulos/EncerramentoSinal.h"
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

    // Asks, between the user's operations and without showing them as busy, whether the connection still
    // answers; ConexaoPerdida follows when it does not. One question at a time.
    void Verificar();
    // Returns once everything handed to the session's thread has run (a question of Verificar): the executor is
    // then free for the window's thread, as long as the window starts nothing new.
    void AguardarOcioso();
    // For a termination signal: cancels what runs, ends the session's thread and rolls back on this thread. No
    // signal of the session follows.
    TDesfechoSinal EncerrarDesfazendo();

signals:
    void Iniciada();
    void Executado(const TResultadoSql& _AResultado, bool _AHaMais, const TEstadoTransacao& _AEstado);
    void LinhasBuscadas(const std::vector<TLinhaSql>& _ALinhas, bool _AHaMais, const TEstadoTransacao& _AEstado);
    void TransacaoEncerrada(bool _AConfirmada, const TEstadoTransacao& _AEstado);
    void Falhou(const QString& _AMensagem, bool _ACancelado, const TEstadoTransacao& _AEstado);
    // The connection is gone; _AAlteracoesPerdidas: the transaction held work that is lost with it.
    void ConexaoPerdida(const QString& _AMensagem, bool _AAlteracoesPerdidas);
    // No operation runs any more (after the signal of the last one).
    void Livre();

private:
    using TEntrega = std::function<void()>;

    TExecutorSql& FExecutor;
    QThread FThread;
    QObject* FContexto; // lives on FThread: what is queued to it runs there
    bool FOcupada = false;
    bool FVerificando = false;
    bool FEncerrada = false;

    // Runs _ATrabalho on the session's thread; the function it returns runs on the window's thread.
    void Despachar(std::function<TEntrega()> _ATrabalho);
    TEstadoTransacao Estado() const;
};
