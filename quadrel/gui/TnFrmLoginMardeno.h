#pragma once

// The login window: server, port, database, user and password; after a failed try it shows the server's
// message above the fields and lets the user try again or cancel.

#include "quadrel/modulos/nDMConexao.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TnFrmLoginMardeno : public QDialog, public TJanelaLogin {
    Q_OBJECT
public:
    explicit TnFrmLoginMardeno(QWidget* _APai = nullptr);

    bool Executar(TDadosLogin& _ADados, const std::string& _AErro) override;

    // Shows the data and the message without waiting (Executar does this, then waits).
    void Preencher(const TDadosLogin& _ADados, const std::string& _AErro);
    TDadosLogin Lidos() const;

    QLineEdit* EditServidor;
    QLineEdit* EditPorta;
    QLineEdit* EditBase;
    QLineEdit* EditUsuario;
    QLineEdit* EditSenha;
    QLabel* LabelErro;
    QPushButton* ButtonConectar;
    QPushButton* ButtonCancelar;
};
