/*
 * Makes a scroll area move only by whole rows of one fixed height. Every scroll value is snapped
 * to a row boundary by AlinharPosicao, which listens to the bar's valueChanged. AjustarAreaVisivel
 * shrinks the viewport to the rows that fit whole and sets the bar's steps; it runs when the
 * height changes, on resize and on each rangeChanged. An application-wide focusChanged handler
 * passes any focused descendant of the content widget to MostrarWidget, which scrolls it into
 * view.
 */
#include "resgard/gui/TRolagemLinhas.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>

TRolagemLinhas::TRolagemLinhas(QWidget* _APai) : QScrollArea(_APai) {
    setWidgetResizable(true);
    // The box itself is no stop of the tab key: its rows are.
    setFocusPolicy(Qt::NoFocus);
    // Every new value passes through here, whether it comes from the bar, the wheel or setValue.
    // The setValue inside AlinharPosicao comes back here with a value that is already aligned, so
    // it is left alone.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int _AValor) { AlinharPosicao(_AValor); });
    // The base class sets its own steps whenever the rows change.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { AjustarAreaVisivel(); });
    // This fires for every focus change in the application. Only widgets inside this box's content
    // widget cause a scroll.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* _ANovo) {
        if (_ANovo != nullptr && widget() != nullptr && widget()->isAncestorOf(_ANovo))
            MostrarWidget(_ANovo);
    });
}

void TRolagemLinhas::DefinirAlturaLinha(int _AAltura) {
    // Clamped to at least 1, so the divisions by FAlturaLinha elsewhere never divide by zero.
    FAlturaLinha = std::max(1, _AAltura);
    AjustarAreaVisivel();
}

int TRolagemLinhas::LinhasVisiveis() const {
    // Integer division drops a partial row. Example: a 100-pixel viewport with 21-pixel rows gives
    // 4.
    return std::max(1, viewport()->height() / FAlturaLinha);
}

void TRolagemLinhas::MostrarWidget(const QWidget* _AWidget) {
    if (widget() == nullptr || !widget()->isAncestorOf(_AWidget))
        return;
    // The widget's row index comes from its top edge in content coordinates. Example: y 50 with
    // 21-pixel rows is row 2.
    const int linha = _AWidget->mapTo(widget(), QPoint(0, 0)).y() / FAlturaLinha;
    const int primeira = verticalScrollBar()->value() / FAlturaLinha;
    // A row above the view becomes the first visible row. A row below it becomes the last.
    // Example: row 7 with 4 visible rows sets the value to (7-4+1)*21 = 84, which shows rows 4 to
    // 7.
    if (linha < primeira)
        verticalScrollBar()->setValue(linha * FAlturaLinha);
    else if (linha >= primeira + LinhasVisiveis())
        verticalScrollBar()->setValue((linha - LinhasVisiveis() + 1) * FAlturaLinha);
}

void TRolagemLinhas::resizeEvent(QResizeEvent* _AEvento) {
    QScrollArea::resizeEvent(_AEvento);
    AjustarAreaVisivel();
}

bool TRolagemLinhas::focusNextPrevChild(bool _AProxima) {
    // Calls QWidget's version directly, bypassing QScrollArea's, which scrolls by pixels through
    // ensureWidgetVisible. The focusChanged handler then does the row-based scroll.
    return QWidget::focusNextPrevChild(_AProxima);
}

// The viewport keeps the height of the rows that fit whole; what is left goes to an empty margin below it.
void TRolagemLinhas::AjustarAreaVisivel() {
    // Example: 100 pixels available with 21-pixel rows gives a margin of 16 and a viewport of 84,
    // exactly 4 rows. When no more than one row fits, the margin is 0.
    int disponivel = contentsRect().height();
    if (horizontalScrollBar()->isVisible())
        disponivel -= horizontalScrollBar()->height();
    const int margem = disponivel > FAlturaLinha ? disponivel % FAlturaLinha : 0;
    // The margins are only set when they differ, so repeated calls from resize and rangeChanged do
    // not set them again needlessly.
    if (viewportMargins().bottom() != margem)
        setViewportMargins(0, 0, 0, margem);
    verticalScrollBar()->setSingleStep(FAlturaLinha);
    verticalScrollBar()->setPageStep(LinhasVisiveis() * FAlturaLinha);
}

void TRolagemLinhas::AlinharPosicao(int _APosicao) {
    // Rounds to the nearest row boundary. With 21-pixel rows, 31 becomes (31+10)/21*21 = 21 and 32
    // becomes 42. The result is capped at the bar's maximum, so the last position may lie off a
    // boundary.
    const int alinhada =
        std::min((_APosicao + FAlturaLinha / 2) / FAlturaLinha * FAlturaLinha, verticalScrollBar()->maximum());
    if (alinhada != _APosicao)
        verticalScrollBar()->setValue(alinhada);
}
