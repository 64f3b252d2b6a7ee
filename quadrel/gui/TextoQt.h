#pragma once

// Text crosses between the modules (UTF-8 std::string, lines joined by CR LF) and Qt only through these.

#include <QString>

#include <string>

inline QString ParaQString(const std::string& _ATexto) {
    return QString::fromStdString(_ATexto);
}

// A message of several lines as Qt shows it.
inline QString ParaQStringLinhas(const std::string& _ATexto) {
    return ParaQString(_ATexto).replace("\r\n", "\n");
}

inline std::string ParaTexto(const QString& _ATexto) {
    return _ATexto.toStdString();
}
