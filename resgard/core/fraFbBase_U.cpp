/*
 * Builds one database entry with its defaults and turns it into a connection text. The password
 * can move out of its field into FSenha, leaving asterisks behind, and back again. Field changes
 * go to AoAlterar and then to AoMudarCampo.
 */
#include "resgard/core/fraFbBase_U.h"

#include "common/Texto.h"
#include "common/nConfiguracaoLocal.h"

TfraFbBase::TfraFbBase()
    : EditServidor(*this, "EditServidor", "Servidor"), EditPorta(*this, "EditPorta", "3050"),
      EditBase(*this, "EditBase", "Mardeno"), EditUser(*this, "EditUser", "SYSDBA"),
      EditSenha(*this, "EditSenha", SenhaPadraoFirebird(), true) {
    EditServidor.Dica = "Servidor";
    EditPorta.Dica = "Porta";
    EditBase.Dica = "base";
    EditUser.Dica = "Usuário";
    EditSenha.Dica = "Senha";
}

// For example, server srv, port 3050, base /b.fdb and user SYSDBA give "srv/3050:/b.fdb -USER
// SYSDBA". The colon appears only when something comes before the base. A hidden password takes
// precedence over the field, which then holds only asterisks.
std::string TfraFbBase::AsText(bool _AComSenha) const {
    std::string texto = EditServidor.Texto();
    if (!EditPorta.Texto().empty())
        texto += "/" + EditPorta.Texto();
    if (!EditBase.Texto().empty()) {
        if (!texto.empty())
            texto += ":";
        texto += EditBase.Texto();
    }
    if (!EditUser.Texto().empty())
        texto += " -USER " + EditUser.Texto();
    if (!_AComSenha)
        return texto;
    if (!FSenha.empty())
        texto += " -PAS " + FSenha;
    else if (!EditSenha.Texto().empty())
        texto += " -PAS " + EditSenha.Texto();
    return texto;
}

void TfraFbBase::OcultarSenha() {
    const std::string senha = EditSenha.Texto();
    EditSenha.DefinirTexto(std::string(ContarCaracteres(senha), '*'));
    // Setting the field can come back through ControleMudou, whose password branch clears FSenha,
    // so the password is stored only after the field is set.
    FSenha = senha;
}

void TfraFbBase::MostrarSenha() {
    if (FSenha.empty())
        return;
    // A copy is taken because the field change may clear FSenha through the same path.
    const std::string senha = FSenha;
    EditSenha.DefinirTexto(senha);
    FSenha.clear();
}

void TfraFbBase::ControleMudou(TControle& _AControle) {
    if (&_AControle == &EditSenha)
        EditSenhaChange();
    else
        EditServidorChange();
    if (AoMudarCampo)
        AoMudarCampo(_AControle);
}

void TfraFbBase::EditServidorChange() {
    if (AoAlterar)
        AoAlterar();
}

void TfraFbBase::EditSenhaChange() {
    EditServidorChange();
    FSenha.clear();
}
