#include "resgard/firebird/GbakLinhas.h"

#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/firebird/TextoConexao.h"
#include "common/nConfiguracaoLocal.h"
#include "resgard/archive/SeteZip.h"
#include "resgard/core/fraFbBase_U.h"

std::string NomeArquivoBackupFirebird(const TfraFbBase& _AEntrada) {
    std::string nome = _AEntrada.AsText(false);
    for (char& c : nome)
        if (c == '\\' || c == '/' || c == ':')
            c = '_';
    if (const size_t espaco = nome.find(' '); espaco != std::string::npos)
        nome.resize(espaco);
    const size_t ponto = nome.rfind('.');
    if (ponto != std::string::npos && nome.size() - ponto == 4)
        nome.resize(ponto);
    return nome;
}

std::string ExtensaoBackupFirebird(const TfraFbBase& _AEntrada) {
    return IgualSemCaixa(ExtensaoDoCaminho(_AEntrada.EditBase.Texto()), ".GDB") ? ".GBK" : ".FBK";
}

std::string ConexaoFirebird(const TfraFbBase& _AEntrada) {
    return ConexaoFirebird(_AEntrada, _AEntrada.EditBase.Texto());
}

std::string ConexaoFirebird(const TfraFbBase& _AEntrada, const std::string& _ABase) {
    return TextoConexaoFirebird(_AEntrada.EditServidor.Texto(), _AEntrada.EditPorta.Texto(), _ABase);
}

std::string UsuarioFirebird(const TfraFbBase& _AEntrada) {
    return _AEntrada.EditUser.Texto().empty() ? "SYSDBA" : _AEntrada.EditUser.Texto();
}

std::string SenhaFirebird(const TfraFbBase& _AEntrada) {
    return _AEntrada.Senha().empty() ? SenhaPadraoFirebird() : _AEntrada.Senha();
}

std::string LinhaBackupGbak(const TfraFbBase& _AEntrada, const std::string& _ABackup, const std::string& _ALog) {
    return std::string(cGbak) + " -Backup -z " + CitarArgumento(ConexaoFirebird(_AEntrada)) + " " +
           CitarArgumento(_ABackup) + " -USER " + CitarArgumento(UsuarioFirebird(_AEntrada)) + " -v -y " +
           CitarArgumento(_ALog);
}

// One "-v" only: gbak refuses an option given twice.
std::string LinhaRestauracaoGbak(const TfraFbBase& _AEntrada, const std::string& _ABackup,
                                 const std::string& _ABaseNova, const std::string& _ALog) {
    return std::string(cGbak) + " -c -v " + CitarArgumento(_ABackup) + " " +
           CitarArgumento(ConexaoFirebird(_AEntrada, _ABaseNova)) + " -USER " +
           CitarArgumento(UsuarioFirebird(_AEntrada)) + " -y " + CitarArgumento(_ALog);
}

std::string LinhaParaMensagem(const std::string& _ALinha) {
    return _ALinha + " -PAS *****";
}

namespace {
std::string TrocarFdb(const std::string& _ABase, const std::string& _ANovo, const std::string& _ASemFdb) {
    const size_t p = AcharSemCaixa(_ABase, ".fdb");
    return p == std::string::npos ? _ASemFdb : _ABase.substr(0, p) + _ANovo + _ABase.substr(p + 4);
}
} // namespace

std::string CaminhoBaseVelha(const std::string& _ABase) {
    return TrocarFdb(_ABase, "velho.fdb", _ABase + ".velho");
}

std::string CaminhoBaseNova(const std::string& _ABase) {
    return TrocarFdb(_ABase, "novo.fdb", _ABase + ".novo");
}
