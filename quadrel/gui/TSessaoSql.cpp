#include "quadrel/gui/TSessaoSql.h"

#include "quadrel/gui/TextoQt.h"

TSessaoSql::TSessaoSql(TExecutorSql& _AExecutor, QObject* _APai)
    : QObject(_APai), FExecutor(_AExecutor), FContexto(new QObject) {
    FThread.setObjectName("sessao-sql");
    FContexto->moveToThread(&FThread);
    FThread.start();
}

TSessaoSql::~TSessaoSql() {
    if (FOcupada)
        FExecutor.Cancelar();
    FThread.quit();
    FThread.wait();
    delete FContexto;
}

void TSessaoSql::Executar(const std::string& _ASql) {
    Despachar([this, _ASql]() -> TEntrega {
        const TResultadoSql resultado = FExecutor.Executar(_ASql);
        const bool haMais = FExecutor.HaMaisLinhas();
        return [this, resultado, haMais, estado = Estado()] { emit Executado(resultado, haMais, estado); };
    });
}

void TSessaoSql::Buscar(int _AQuantidade) {
    Despachar([this, _AQuantidade]() -> TEntrega {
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
    if (FOcupada)
        FExecutor.Cancelar();
}

void TSessaoSql::Despachar(std::function<TEntrega()> _ATrabalho) {
    // Nothing runs now, so a cancel request still pending was meant for an operation that already ended.
    FExecutor.DescartarCancelamento();
    FOcupada = true;
    emit Iniciada();
    QMetaObject::invokeMethod(
        FContexto,
        [this, trabalho = std::move(_ATrabalho)] {
            TEntrega entrega;
            try {
                entrega = trabalho();
            } catch (const ECanceladoSql& erro) {
                entrega = [this, mensagem = QString::fromUtf8(erro.what()), estado = Estado()] {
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
                    FOcupada = false;
                    entrega();
                    if (!FOcupada)
                        emit Livre();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

TEstadoTransacao TSessaoSql::Estado() const {
    return {FExecutor.TransacaoAberta(), FExecutor.AlteracoesPendentes()};
}
