/*
 * Loads the icon from resources and makes it every window's default.
 */
#include "quadrel/gui/nDMImage.h"

#include <QApplication>

TnDMImage::TnDMImage() : FIcone(":/quadrel/icone.png") {
    QApplication::setWindowIcon(FIcone);
}
