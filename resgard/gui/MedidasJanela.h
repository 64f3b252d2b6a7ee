#pragma once

// Edit fields and buttons keep the heights of the window's design (21 and 25 pixels) unless the font needs
// more; memos show at least two lines.

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

inline int AlturaCampo(const QWidget& _AWidget) {
    return std::max(21, _AWidget.fontMetrics().height() + 6);
}

inline int AlturaBotao(const QWidget& _AWidget) {
    return std::max(25, _AWidget.fontMetrics().height() + 10);
}

inline int AlturaMinimaMemo(const QWidget& _AWidget) {
    return 2 * _AWidget.fontMetrics().lineSpacing() + 12;
}
