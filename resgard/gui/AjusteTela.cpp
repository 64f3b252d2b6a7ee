/*
 * Fits a window into the available area of its screen in two passes that share Posicionar.
 * AjustarATela places it before it is shown, using a frame estimated from the style's title-bar
 * height. ConferirMolduraNaTela runs once the window manager has framed the window. It measures
 * the real frame as the gap between frameGeometry and geometry, and places the window again only
 * when that frame sticks out of the area.
 */
#include "resgard/gui/AjusteTela.h"

#include <QApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// A frame of title bar and borders, as far as the style can tell before a window manager adds the real one.
QMargins MolduraPrevista(const QWidget& _AJanela) {
    const int borda = 2;
    const int titulo = _AJanela.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &_AJanela);
    return {borda, titulo + borda, borda, borda};
}

QMargins MolduraReal(const QWidget& _AJanela) {
    const QRect moldura = _AJanela.frameGeometry(), cliente = _AJanela.geometry();
    return {cliente.left() - moldura.left(), cliente.top() - moldura.top(), moldura.right() - cliente.right(),
            moldura.bottom() - cliente.bottom()};
}

void Posicionar(QWidget& _AJanela, QSize _ADesejado, QSize _AMinimo, const QMargins& _AMoldura) {
    const QScreen* tela = _AJanela.screen();
    if (tela == nullptr)
        return;
    const QRect area = tela->availableGeometry();
    // The frame is taken off the available size first; the 1 x 1 floor keeps the size positive
    // when a frame is as large as the area.
    const QSize cabe = area.size().shrunkBy(_AMoldura).expandedTo(QSize(1, 1));
    const QSize tamanho = _ADesejado.boundedTo(cabe);
    // The minimum is lowered to the fitted size so it cannot hold the window larger than the
    // screen.
    _AJanela.setMinimumSize(_AMinimo.boundedTo(tamanho));
    // The client area centred when its frame fits around it; otherwise the frame centred, kept inside.
    QRect cliente = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, tamanho, area);
    if (!area.contains(cliente.marginsAdded(_AMoldura))) {
        const QRect moldura = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, tamanho.grownBy(_AMoldura), area);
        cliente = QRect(moldura.topLeft() + QPoint(_AMoldura.left(), _AMoldura.top()), tamanho);
    }
    _AJanela.setGeometry(cliente);
}

} // namespace

void AjustarATela(QWidget& _AJanela, QSize _ADesejado, QSize _AMinimo) {
    Posicionar(_AJanela, _ADesejado, _AMinimo, MolduraPrevista(_AJanela));
}

void ConferirMolduraNaTela(QWidget& _AJanela, QSize _ADesejado, QSize _AMinimo) {
    const QMargins moldura = MolduraReal(_AJanela);
    const QScreen* tela = _AJanela.screen();
    if (moldura.isNull() || tela == nullptr || tela->availableGeometry().contains(_AJanela.frameGeometry()))
        return;
    Posicionar(_AJanela, _ADesejado, _AMinimo, moldura);
}
