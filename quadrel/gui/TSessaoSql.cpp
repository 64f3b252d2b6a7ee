/*
 * Runs each SQL operation on a worker thread and brings its outcome back to this object's thread
 * as a signal. Every public operation goes through Despachar, which marks the session busy, queues
 * the work to FContexto (an object living on FThread), and then queues the returned delivery
 * function back here, where FOcupada is cleared and the signal is emitted. Exceptions are turned
 * into ConexaoPerdida or Falhou inside the worker, so none crosses threads. Verificar makes the
 * same two hops with its own flag and without the busy state, and FEncerrada silences what is
 * still queued once EncerrarDesfazendo has run.
 */
#include "quadrel/gui/TSessaoSql.h"

#include "quadrel/gui/TextoQt.h"

#include <optional>
#include <utility>

TSessaoSql::TSessaoSql(TExecutorSql& _AExecutor, QObject* _APai)
    : QObject(_APai), FExecutor(_AExecutor), FContexto(new QObject) {
    FThread.setObjectName("sessao-sql");
    FContexto->moveToThread(&FThread);
    FThread.start();
}

TSessaoSql::~TSessaoSql() {
    // Cancelling first lets a long statement end, so the wait() below does not block until it
    // finishes on its own.
    if (FOcupada)
        FExecutor.Cancelar();
    FThread.quit();
    FThread.wait();
    // Deleted only after wait(), when its thread no longer runs anything queued to it.
    delete FContexto;
}

void TSessaoSql::Executar(const std::string& _ASql) {
    Despachar([this, _ASql]() -> TEntrega {
        const TResultadoSql resultado = FExecutor.Executar(_ASql);
        const bool haMais = FExecutor.HaMaisLinhas();
        // The init-capture calls Estado() here on the session's thread, so the state is the one
        // this statement left, read together with the result.
        return [this, resultado, haMais, estado = Estado()] { emit Executado(resultado, haMais, estado); };
    });
}

void TSessaoSql::Buscar(int _AQuantidade) {
    Despachar([this, _AQuantidade]() -> TEntrega {
        // The rows sit in a shared_ptr because the delivery is captured by copy when it is queued
        // back, and the vector itself is then not copied.
        auto linhas = std::make_shared<std::vector<TLinhaSql>>(FExecutor.BuscarLinhas(_AQuantidade));
        const bool haMais = FExecutor.HaMaisLinhas();
        return [this, linhas, haMais, estado = Estado()] { emit LinhasBuscadas(*linhas, haMais, estado); };
    });
}

void TSessaoSql::Confirmar() {
    Despachar([this]() -> TEntrega {
        FExecutor.Confirmar();
        return [this, estado = Estado()] { emit TransacaoEncerrada(true, estado); };
    });
}

void TSessaoSql::Desfazer() {
    Despachar([this]() -> TEntrega {
        FExecutor.Desfazer();
        return [this, estado = Estado()] { emit TransacaoEncerrada(false, estado); };
    });
}

void TSessaoSql::Cancelar() {
    // Only while an operation runs; Despachar discards any cancel request left from before.
    if (FOcupada)
        FExecutor.Cancelar();
}

void TSessaoSql::Despachar(std::function<TEntrega()> _ATrabalho) {
    // Nothing runs now, so a cancel request still pending was meant for an operation that already ended.
    FExecutor.DescartarCancelamento();
    // Set before queueing, so Ocupada() is already true on the caller's thread before the worker
    // starts.
    FOcupada = true;
    emit Iniciada();
    QMetaObject::invokeMethod(
        FContexto,
        [this, trabalho = std::move(_ATrabalho)] {
            TEntrega entrega;
            try {
                entrega = trabalho();
            } catch (const EConexaoPerdidaSql& erro) {
                entrega = [this, mensagem = ParaQStringLinhas(erro.what()), perdidas = erro.AlteracoesPerdidas] {
                    emit ConexaoPerdida(mensagem, perdidas);
                };
            } catch (const ECanceladoSql& erro) {
                entrega = [this, mensagem = QString::fromUtf8(erro.what()), estado = Estado()] {
                    // True tells the window that the failure was a cancel.
                    emit Falhou(mensagem, true, estado);
                };
            } catch (const std::exception& erro) {
                entrega = [this, mensagem = ParaQStringLinhas(erro.what()), estado = Estado()] {
                    emit Falhou(mensagem, false, estado);
                };
            }
            QMetaObject::invokeMethod(
                this,
                [this, entrega] {
                    // After EncerrarDesfazendo, no delivery reaches the window and FOcupada is
                    // left unchanged.
                    if (FEncerrada)
                        return;
                    // Cleared before the delivery, so the signal's slots see a free session and
                    // may start another operation.
                    FOcupada = false;
                    entrega();
                    // A slot may already have dispatched the next operation (Executado's slot can
                    // ask for the first rows, which calls Buscar); Livre then waits until that one
                    // ends.
                    if (!FOcupada)
                        emit Livre();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TSessaoSql::Verificar() {
    // At most one check is queued at a time, and none is queued after the session has ended.
    if (FVerificando || FEncerrada)
        return;
    FVerificando = true;
    QMetaObject::invokeMethod(
        FContexto,
        [this] {
            std::optional<std::pair<QString, bool>> perdida;
            try {
                FExecutor.Verificar();
            } catch (const EConexaoPerdidaSql& erro) {
                perdida.emplace(ParaQStringLinhas(erro.what()), erro.AlteracoesPerdidas);
            } catch (const std::exception&) {
                // Any other answer is an answer: the connection is there.
            }
            QMetaObject::invokeMethod(
                this,
                [this, perdida] {
                    // The flag is cleared on this thread, so the next Verificar cannot overlap
                    // this one.
                    FVerificando = false;
                    if (perdida && !FEncerrada)
                        emit ConexaoPerdida(perdida->first, perdida->second);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TSessaoSql::AguardarOcioso() {
    QMetaObject::invokeMethod(
        FContexto, [] {}, Qt::BlockingQueuedConnection);
}

TDesfechoSinal TSessaoSql::EncerrarDesfazendo() {
    // Set first so that deliveries already queued back are dropped.
    FEncerrada = true;
    const bool cancelou = FOcupada;
    if (FOcupada)
        FExecutor.Cancelar();
    FThread.quit();
    FThread.wait();
    // After wait() the worker no longer touches the executor, so the rollback on this thread does
    // not run alongside it.
    TDesfechoSinal desfecho = DesfazerParaEncerrar(FExecutor);
    desfecho.ComandoCancelado = cancelou;
    return desfecho;
}

TEstadoTransacao TSessaoSql::Estado() const {
    // Called inside the workers' captures, on the session's thread.
    return {FExecutor.TransacaoAberta(), FExecutor.AlteracoesPendentes()};
}
