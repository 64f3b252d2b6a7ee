#pragma once

// Where to put a window that comes up beside another one (the login beside the splash) without covering what
// must stay readable there.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// A place inside _ATela for a window of _ATamanho (frame included) that leaves _ALivrar uncovered, near
// _AJunto: to the right of _ALivrar (beside it, else below its bottom), else below, above or to the left of
// _AJunto. None when no such place fits.
std::optional<QPoint> PosicaoLivre(const QRect& _ALivrar, const QRect& _AJunto, const QSize& _ATamanho,
                                   const QRect& _ATela);
