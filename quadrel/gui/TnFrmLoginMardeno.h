#pragma once

// The login window: server, port, database, user and password; after a failed try it shows the server's
// message above the fields and lets the user try again or cancel.

#include "quadrel/gui/TnFrmSplashMardeno.h"
#include "quadrel/modulos/nDMConexao.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class TnFrmLoginMardeno : public QDialog, public TJanelaLogin {
    Q_OBJECT
public:
    explicit TnFrmLoginMardeno(QWidget* _APai = nullptr);

    bool Executar(TDadosLogin& _ADados, const std::string& _AErro) override;

    // Shows the data and the message without waiting (Executar does this, then waits).
    void Preencher(const TDadosLogin& _ADados, const std::string& _AErro);
    TDadosLogin Lidos() const;

    // Comes up beside the splash, leaving its name and items readable (at least the first ones on a small screen).
    void EvitarCobrir(TnFrmSplashMardeno* _ASplash) { FSplash = _ASplash; }
    // Connecting again after a lost connection: the same server, database and user, only the password typed.
    void SomenteSenha();

    QLineEdit* EditServidor;
    QLineEdit* EditPorta;
    QLineEdit* EditBase;
    QLineEdit* EditUsuario;
    QLineEdit* EditSenha;
    QLabel* LabelErro;
    QPushButton* ButtonConectar;
    QPushButton* ButtonCancelar;

private:
    QPointer<TnFrmSplashMardeno> FSplash;

    void PosicionarAoLadoDoSplash();
};
