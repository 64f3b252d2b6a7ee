#pragma once

// A window on a screen that may be smaller than the window's design (a small screen, or a large scale
// factor): it keeps its designed size where that fits and shrinks where it must, always inside the screen's
// available area, title bar included.

#include <QSize>

class QWidget;

// Sizes and places the window: at most _ADesejado, centred, and its frame inside the available area of its
// screen. Before the window is shown its frame is not known yet: room for a title bar is kept when space is
// short. The minimum size becomes _AMinimo, or less where the screen is smaller.
void AjustarATela(QWidget& _AJanela, QSize _ADesejado, QSize _AMinimo);

// Once the window is on the screen with its real frame: moves and shrinks it again when that frame does not
// fit (a window manager's title bar taller than foreseen). Nothing when the frame is not known.
void ConferirMolduraNaTela(QWidget& _AJanela, QSize _ADesejado, QSize _AMinimo);
