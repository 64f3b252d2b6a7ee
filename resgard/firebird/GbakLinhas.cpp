#include "resgard/firebird/GbakLinhas.h"

#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/nConfiguracaoLocal.h"
#include "resgard/core/fraFbBase_U.h"

namespace {
const std::string cAspas = "\"";
} // namespace

std::string NomeArquivoBackupFirebird(const TfraFbBase& _AEntrada) {
    std::string nome = _AEntrada.AsText(true);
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

std::string OpcaoUsuarioPadrao(const TfraFbBase& _AEntrada) {
    return MinusculasAscii(_AEntrada.AsText(true)).find("-user") != std::string::npos ? "" : " -USER SYSDBA ";
}

std::string OpcaoSenhaPadrao(const TfraFbBase& _AEntrada) {
    return MinusculasAscii(_AEntrada.AsText(true)).find("-pas") != std::string::npos
               ? ""
               : " -PAS " + SenhaPadraoFirebird() + " ";
}

// The log paths stand in double quotes like the backup path, so a folder with a blank works.
std::string LinhaBackupGbak(const TfraFbBase& _AEntrada, const std::string& _ABackup, const std::string& _ALog) {
    return std::string(cGbak) + " -Backup -z " + _AEntrada.AsText(true) + " " + cAspas + _ABackup + cAspas + " " +
           OpcaoUsuarioPadrao(_AEntrada) + OpcaoSenhaPadrao(_AEntrada) + " -v -y " + cAspas + _ALog + cAspas;
}

// One "-v" only: gbak refuses an option given twice.
std::string LinhaRestauracaoGbak(const TfraFbBase& _AEntrada, const std::string& _ABackup, const std::string& _ALog) {
    return std::string(cGbak) + " -c -v " + cAspas + _ABackup + cAspas + " " + _AEntrada.AsText(true) + " " +
           OpcaoUsuarioPadrao(_AEntrada) + OpcaoSenhaPadrao(_AEntrada) + " -y " + cAspas + _ALog + cAspas;
}

std::string CaminhoBaseVelha(const std::string& _ABase) {
    const size_t p = AcharSemCaixa(_ABase, ".fdb");
    return p == std::string::npos ? _ABase : _ABase.substr(0, p) + "velho.fdb" + _ABase.substr(p + 4);
}

std::string OcultarSenhasDaLinha(const std::string& _ALinha) {
    std::string linha = _ALinha;
    for (size_t p = 0; (p = AcharSemCaixa(linha, " -PAS ", p)) != std::string::npos;) {
        p += 6;
        size_t fim = linha.find(' ', p);
        if (fim == std::string::npos)
            fim = linha.size();
        linha.replace(p, fim - p, "*****");
    }
    return linha;
}
