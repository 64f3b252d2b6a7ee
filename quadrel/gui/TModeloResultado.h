#pragma once

// The grid's model over a query's rows: it holds the rows fetched so far and asks for the next portion when the
// view scrolls to the end (canFetchMore / fetchMore), so a long result is never read all at once.

#include "quadrel/modulos/ExecutorSql.h"

#include <QAbstractTableModel>

class TModeloResultado : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int cTamanhoPorcao = 200;
    // How NULL shows in a cell.
    static constexpr const char* cTextoNulo = "<null>";

    using QAbstractTableModel::QAbstractTableModel;

    // A new query: its columns, no rows yet, more to come.
    void Definir(const std::vector<TColunaSql>& _AColunas);
    void Limpar();
    // A portion arrived; _AHaMais says whether the query has further rows.
    void Acrescentar(std::vector<TLinhaSql> _ALinhas, bool _AHaMais);
    // The query ended early (cancelled, failed, committed): nothing more to ask for.
    void Encerrar();
    bool HaMais() const { return FHaMais; }

    int rowCount(const QModelIndex& _APai = QModelIndex()) const override;
    int columnCount(const QModelIndex& _APai = QModelIndex()) const override;
    QVariant data(const QModelIndex& _AIndice, int _APapel = Qt::DisplayRole) const override;
    QVariant headerData(int _ASecao, Qt::Orientation _AOrientacao, int _APapel = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& _APai) const override;
    void fetchMore(const QModelIndex& _APai) override;

signals:
    void PedirLinhas(int _AQuantidade);

private:
    std::vector<TColunaSql> FColunas;
    std::vector<TLinhaSql> FLinhas;
    bool FHaMais = false;
    bool FPedindo = false;
};
