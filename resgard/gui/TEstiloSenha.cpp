#include "resgard/gui/TEstiloSenha.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

int TEstiloSenha::styleHint(StyleHint _ADica, const QStyleOption* _AOpcao, const QWidget* _AWidget,
                            QStyleHintReturn* _ARetorno) const {
    if (_ADica == SH_LineEdit_PasswordCharacter)
        return '*';
    // No glimpse of the character just typed: the field never shows a password in the clear.
    if (_ADica == SH_LineEdit_PasswordMaskDelay)
        return 0;
    return QProxyStyle::styleHint(_ADica, _AOpcao, _AWidget, _ARetorno);
}

void MascararComAsterisco(QLineEdit& _ACampo) {
    // One style for every password field of the program, owned by the application; the fields only point at
    // it (a widget forgets a style that is gone and falls back to the application's).
    static QPointer<TEstiloSenha> estilo;
    if (!estilo) {
        estilo = new TEstiloSenha;
        estilo->setParent(qApp);
    }
    _ACampo.setEchoMode(QLineEdit::Password);
    _ACampo.setStyle(estilo);
}
