/*
 * Picks a place for a window beside another: five candidate top-left points are tried in order,
 * each first pushed inside the screen, and the first whose rectangle lies wholly on the screen and
 * misses _ALivrar is returned.
 */
#include "quadrel/gui/PosicaoLivre.h"

#include <algorithm>

namespace {

constexpr int cFolga = 16;

// _APonto moved so that the window lies inside the screen, as far as it fits.
QPoint DentroDaTela(QPoint _APonto, const QSize& _ATamanho, const QRect& _ATela) {
    // With screen left 0, right 1919 and width 400 the bound is 1520, so x 1700 becomes 1520;
    // std::max keeps the bound at the left edge for a too-wide window, as std::clamp needs lo <=
    // hi.
    _APonto.setX(
        std::clamp(_APonto.x(), _ATela.left(), std::max(_ATela.left(), _ATela.right() + 1 - _ATamanho.width())));
    _APonto.setY(
        std::clamp(_APonto.y(), _ATela.top(), std::max(_ATela.top(), _ATela.bottom() + 1 - _ATamanho.height())));
    return _APonto;
}

} // namespace

std::optional<QPoint> PosicaoLivre(const QRect& _ALivrar, const QRect& _AJunto, const QSize& _ATamanho,
                                   const QRect& _ATela) {
    const int centroX = _AJunto.center().x() - _ATamanho.width() / 2;
    const int centroY = _AJunto.center().y() - _ATamanho.height() / 2;
    const QPoint candidatos[] = {
        {_ALivrar.right() + 1 + cFolga, centroY},
        {_ALivrar.right() + 1 + cFolga, _ALivrar.bottom() + 1 + cFolga},
        {centroX, _AJunto.bottom() + 1 + cFolga},
        {centroX, _AJunto.top() - cFolga - _ATamanho.height()},
        {_AJunto.left() - cFolga - _ATamanho.width(), centroY},
    };
    for (const QPoint& candidato : candidatos) {
        const QRect lugar(DentroDaTela(candidato, _ATamanho, _ATela), _ATamanho);
        if (_ATela.contains(lugar) && !lugar.intersects(_ALivrar))
            return lugar.topLeft();
    }
    return std::nullopt;
}
