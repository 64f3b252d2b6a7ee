/*
 * Builds a modal QMessageBox with an icon chosen from the message kind and one button per caption,
 * added in order. It then maps the button the user clicked back to that caption's position in the
 * list.
 */
#include "quadrel/gui/nMessageDlg.h"

#include "quadrel/gui/TextoQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon Icone(TTipoMensagem _ATipo) {
    switch (_ATipo) {
    case TTipoMensagem::Aviso:
        return QMessageBox::Warning;
    case TTipoMensagem::Erro:
        return QMessageBox::Critical;
    case TTipoMensagem::Confirmacao:
        return QMessageBox::Question;
    case TTipoMensagem::Informacao:
        // Informacao, and any value not listed above, falls through to the Information icon below.
        break;
    }
    return QMessageBox::Information;
}

} // namespace

int nMessageDlg(const std::string& _AMensagem, TTipoMensagem _ATipo, const std::vector<std::string>& _ABotoes,
                int /*_AAjuda*/, QWidget* _APai) {
    QMessageBox caixa(Icone(_ATipo), QApplication::applicationDisplayName(), ParaQStringLinhas(_AMensagem),
                      QMessageBox::NoButton, _APai);
    caixa.setObjectName("nMessageDlg");
    std::vector<QPushButton*> botoes;
    // Every button gets the same AcceptRole, so the role tells nothing; only the stored pointers
    // identify which caption was pressed.
    for (const std::string& legenda : _ABotoes)
        botoes.push_back(caixa.addButton(ParaQString(legenda), QMessageBox::AcceptRole));
    caixa.exec();
    for (size_t i = 0; i < botoes.size(); ++i)
        if (caixa.clickedButton() == botoes[i])
            return static_cast<int>(i);
    // Reached when the clicked button is none of the added ones, as when the box closes without a
    // button press or no caption was given.
    return -1;
}
