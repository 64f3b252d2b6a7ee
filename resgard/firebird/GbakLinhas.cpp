/*
 * Derives, from an entry's fields, the names and command lines for its gbak backup and rebuild.
 * The backup name is the connection text made safe as a file name, and NomesBackupsFirebird makes
 * the names of a run distinct. The connection, user and password getters fill in defaults.
 * LinhaBackupGbak and LinhaRestauracaoGbak choose between the service manager and a direct
 * connection, and CaminhoBaseVelha and CaminhoBaseNova derive paths beside the database. Nothing
 * here runs a tool or touches a file.
 */
#include "resgard/firebird/GbakLinhas.h"

#include "common/ExecutarCapturando.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/firebird/TextoConexao.h"
#include "common/nConfiguracaoLocal.h"
#include "resgard/core/fraFbBase_U.h"
#include "resgard/firebird/LocalBase.h"

std::string NomeArquivoBackupFirebird(const TfraFbBase& _AEntrada) {
    std::string nome = _AEntrada.AsText(false);
    // A text such as "srv/3050:C:\dados\base.fdb" becomes "srv_3050_C__dados_base.fdb".
    for (char& c : nome)
        if (c == '\\' || c == '/' || c == ':')
            c = '_';
    // Everything from the first blank goes: "C:\Meus Dados\a.fdb", after the replacements above,
    // ends as "C__Meus", so two databases in that folder share a name.
    if (const size_t espaco = nome.find(' '); espaco != std::string::npos)
        nome.resize(espaco);
    const size_t ponto = nome.rfind('.');
    // Only a dot four characters from the end counts: ".fdb" is dropped, ".fdb2" is kept.
    if (ponto != std::string::npos && nome.size() - ponto == 4)
        nome.resize(ponto);
    return nome;
}

std::string ExtensaoBackupFirebird(const TfraFbBase& _AEntrada) {
    // The comparison ignores case, and every extension other than .gdb, including none, gives
    // ".FBK".
    return IgualSemCaixa(ExtensaoDoCaminho(_AEntrada.EditBase.Texto()), ".GDB") ? ".GBK" : ".FBK";
}

std::vector<std::string> NomesBackupsFirebird(const std::vector<std::unique_ptr<TfraFbBase>>& _AEntradas) {
    std::vector<std::string> nomes;
    // Compared without regard to case: on Windows two such names are one file.
    const auto tomado = [&nomes](const std::string& _ANome) {
        for (const std::string& n : nomes)
            if (Minusculas(n) == Minusculas(_ANome))
                return true;
        return false;
    };
    for (size_t i = 0; i < _AEntradas.size(); ++i) {
        const std::string nome = NomeArquivoBackupFirebird(*_AEntradas[i]);
        const std::string extensao = ExtensaoBackupFirebird(*_AEntradas[i]);
        std::string escolhido = nome + extensao;
        // The numbering starts at the entry's own position plus one and counts up while the name
        // is taken: if entries 0 and 1 both give "C__Meus", entry 1 gets "C__Meus_2.FBK".
        for (size_t numero = i + 1; tomado(escolhido); ++numero)
            escolhido = nome + "_" + std::to_string(numero) + extensao;
        nomes.push_back(escolhido);
    }
    return nomes;
}

std::string ConexaoFirebird(const TfraFbBase& _AEntrada) {
    return TextoConexaoFirebird(_AEntrada.EditServidor.Texto(), _AEntrada.EditPorta.Texto(),
                                _AEntrada.EditBase.Texto());
}

std::string UsuarioFirebird(const TfraFbBase& _AEntrada) {
    // An empty user field becomes SYSDBA.
    return _AEntrada.EditUser.Texto().empty() ? "SYSDBA" : _AEntrada.EditUser.Texto();
}

std::string SenhaFirebird(const TfraFbBase& _AEntrada) {
    // An empty password falls back to the configured default.
    return _AEntrada.Senha().empty() ? SenhaPadraoFirebird() : _AEntrada.Senha();
}

std::string ConexaoServicoFirebird(const TLocalBase& _ALocal) {
    return ConexaoNoLocal(_ALocal, "service_mgr");
}

std::string LinhaBackupGbak(const TfraFbBase& _AEntrada, const std::string& _ABackup, const TLocalBase* _AServico) {
    // Through the service manager, the database is named by its file path on the server's machine;
    // otherwise by the client's connection text.
    const std::string origem = _AServico != nullptr ? "-se " + CitarArgumento(ConexaoServicoFirebird(*_AServico)) +
                                                          " " + CitarArgumento(_AServico->Arquivo)
                                                    : CitarArgumento(ConexaoFirebird(_AEntrada));
    // -v makes gbak list each object it handles, which is what makes the log long enough for
    // SaidaFalhaGbak to cut.
    return std::string(cGbak) + " -Backup -z " + origem + " " + CitarArgumento(_ABackup) + " -USER " +
           CitarArgumento(UsuarioFirebird(_AEntrada)) + " -v";
}

std::string LinhaRestauracaoGbak(const TfraFbBase& _AEntrada, const TLocalBase& _ALocal, const std::string& _ABackup,
                                 const std::string& _ABaseNova, bool _AServico) {
    const std::string servico =
        _AServico ? "-se " + CitarArgumento(ConexaoServicoFirebird(_ALocal)) + " " : std::string();
    // Through the service, the target is a bare path that the server opens; without it, a
    // connection text for the same machine.
    const std::string destino = _AServico ? _ABaseNova : ConexaoNoLocal(_ALocal, _ABaseNova);
    // -c creates a new database from the backup; the existing one is not the target.
    return std::string(cGbak) + " -c -v " + servico + CitarArgumento(_ABackup) + " " + CitarArgumento(destino) +
           " -USER " + CitarArgumento(UsuarioFirebird(_AEntrada));
}

std::string LinhaParaMensagem(const std::string& _ALinha) {
    // Only a mask is appended; the real password never enters any line.
    return _ALinha + " -PAS *****";
}

namespace {
std::string TrocarFdb(const std::string& _ABase, const std::string& _ANovo, const std::string& _ASemFdb) {
    // Only the first ".fdb", matched without regard to case, is replaced: "C:\db\Base.FDB" becomes
    // "C:\db\Basevelho.fdb".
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
