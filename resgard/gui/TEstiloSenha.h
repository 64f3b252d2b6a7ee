#pragma once

// Password fields show one "*" per character. Qt's password mode draws the style's own mask character (a
// bullet in most styles), so the password fields get a style that answers "*" instead.

#include <QProxyStyle>

class QLineEdit;

class TEstiloSenha : public QProxyStyle {
public:
    int styleHint(StyleHint _ADica, const QStyleOption* _AOpcao = nullptr, const QWidget* _AWidget = nullptr,
                  QStyleHintReturn* _ARetorno = nullptr) const override;
};

// Turns the edit into a password field whose mask character is "*".
void MascararComAsterisco(QLineEdit& _ACampo);
