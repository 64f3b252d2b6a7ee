/*
 * Holds a query's columns and the rows fetched so far for the grid. Definir starts a result with
 * FHaMais true. fetchMore emits PedirLinhas for cTamanhoPorcao rows and sets FPedindo so the view
 * cannot ask twice. Acrescentar or Encerrar clears FPedindo when the portion arrives or the query
 * ends.
 */
#include "quadrel/gui/TModeloResultado.h"

#include "quadrel/gui/TextoQt.h"

#include <QBrush>
#include <QColor>

namespace {

// A tooltip shows a long value whole, up to this many characters.
constexpr int cLimiteDica = 2000;

} // namespace

void TModeloResultado::Definir(const std::vector<TColunaSql>& _AColunas) {
    beginResetModel();
    FColunas = _AColunas;
    FLinhas.clear();
    FHaMais = true;
    FPedindo = false;
    endResetModel();
}

void TModeloResultado::Limpar() {
    beginResetModel();
    FColunas.clear();
    FLinhas.clear();
    FHaMais = FPedindo = false;
    endResetModel();
}

void TModeloResultado::Acrescentar(std::vector<TLinhaSql> _ALinhas, bool _AHaMais) {
    // Cleared before the empty check, so an empty last portion still ends the request and lets
    // canFetchMore see the new FHaMais.
    FPedindo = false;
    FHaMais = _AHaMais;
    if (_ALinhas.empty())
        return;
    const int primeira = static_cast<int>(FLinhas.size());
    // Example: with 200 rows held and 200 arriving, rows 200 through 399 are inserted.
    beginInsertRows(QModelIndex(), primeira, primeira + static_cast<int>(_ALinhas.size()) - 1);
    for (TLinhaSql& linha : _ALinhas)
        FLinhas.push_back(std::move(linha));
    endInsertRows();
}

void TModeloResultado::Encerrar() {
    FHaMais = FPedindo = false;
}

int TModeloResultado::rowCount(const QModelIndex& _APai) const {
    return _APai.isValid() ? 0 : static_cast<int>(FLinhas.size());
}

int TModeloResultado::columnCount(const QModelIndex& _APai) const {
    return _APai.isValid() ? 0 : static_cast<int>(FColunas.size());
}

QVariant TModeloResultado::data(const QModelIndex& _AIndice, int _APapel) const {
    if (!_AIndice.isValid() || static_cast<size_t>(_AIndice.row()) >= FLinhas.size())
        return {};
    // An empty optional is a NULL value: it shows as cTextoNulo in gray, with no tooltip.
    const std::optional<std::string>& valor = FLinhas[_AIndice.row()].at(_AIndice.column());
    switch (_APapel) {
    case Qt::DisplayRole:
        return valor ? ParaQString(*valor) : QString(cTextoNulo);
    case Qt::ToolTipRole:
        // Only values over 40 characters get a tooltip, cut to cLimiteDica characters.
        return valor && valor->size() > 40 ? ParaQString(*valor).left(cLimiteDica) : QVariant();
    case Qt::ForegroundRole:
        return valor ? QVariant() : QBrush(QColor(Qt::gray));
    case Qt::TextAlignmentRole:
        return FColunas[_AIndice.column()].Alinhamento == TAlinhamentoColuna::Direita
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TModeloResultado::headerData(int _ASecao, Qt::Orientation _AOrientacao, int _APapel) const {
    if (_APapel != Qt::DisplayRole)
        return {};
    if (_AOrientacao == Qt::Vertical)
        return _ASecao + 1;
    return _ASecao >= 0 && static_cast<size_t>(_ASecao) < FColunas.size() ? ParaQString(FColunas[_ASecao].Nome)
                                                                          : QVariant();
}

bool TModeloResultado::canFetchMore(const QModelIndex& _APai) const {
    // Only the invisible root can fetch, and not while a portion is still awaited.
    return !_APai.isValid() && FHaMais && !FPedindo;
}

void TModeloResultado::fetchMore(const QModelIndex& _APai) {
    if (!canFetchMore(_APai))
        return;
    FPedindo = true;
    emit PedirLinhas(cTamanhoPorcao);
}
