#pragma once

// Text crosses between the job (UTF-8 std::string) and Qt (QString) only through these.

#include <QString>

#include <string>

inline QString ParaQString(const std::string& _ATexto) {
    return QString::fromStdString(_ATexto);
}

inline std::string ParaTexto(const QString& _ATexto) {
    return _ATexto.toStdString();
}
