#pragma once

// The image module: the pictures that the product's windows share; here the programs' icon, which every
// window of the run takes from the application.

#include <QIcon>

class TnDMImage {
public:
    TnDMImage();
    const QIcon& Icone() const { return FIcone; }

private:
    QIcon FIcone;
};
