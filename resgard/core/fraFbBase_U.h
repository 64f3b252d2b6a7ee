#pragma once

// One Firebird database of the job: server, port, database, user and password, and its connection text.
// Once a job is loaded the password stays out of the visible field: FSenha holds it and EditSenha shows
// one "*" per character.

#include "common/nComponentes.h"

#include <functional>
#include <string>

class TfraFbBase : public TDonoComponentes {
public:
    TfraFbBase();

    std::string NomeComponente() const override { return FNome; }
    void DefinirNome(std::string _ANome) { FNome = std::move(_ANome); }

    // The connection text; with _AComSenha the password option too.
    std::string AsText(bool _AComSenha) const;
    void OcultarSenha();
    void MostrarSenha();
    // The password itself, whether it is hidden or not.
    std::string Senha() const { return FSenha.empty() ? EditSenha.Texto() : FSenha; }
    const std::string& SenhaOculta() const { return FSenha; }

    // The job marks itself as changed through this (it is the application's main window).
    std::function<void()> AoAlterar;
    // Told after every change of a field, so that a window can show it.
    std::function<void(TControle&)> AoMudarCampo;

    // Fields, in the order of the file's keys.
    TControleTexto EditServidor;
    TControleTexto EditPorta;
    TControleTexto EditBase;
    TControleTexto EditUser;
    TControleTexto EditSenha;

protected:
    void ControleMudou(TControle& _AControle) override;

private:
    void EditServidorChange();
    void EditSenhaChange();

    std::string FNome;
    std::string FSenha;
};
