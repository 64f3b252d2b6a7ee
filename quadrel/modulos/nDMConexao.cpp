/*
 * Logs in to the product database and keeps the connection for the run. Both the interactive loop
 * and the unattended path build a TDadosLogin and hand it to Conectar. Conectar checks that base
 * and user are filled, drops any previous connection, opens the new one through the Firebird
 * client, and records where and who without the password. Each local copy of the login goes
 * through EsquecerSenha on every way out. FDigitado marks a login that came through the window,
 * and Lembrar writes only that kind.
 */
#include "quadrel/modulos/nDMConexao.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/firebird/TextoConexao.h"
#include "platform/Termino.h"
#include "quadrel/modulos/LinhaComando.h"

#include <cstdlib>

// An unset variable reads as "", the same as one set to an empty value, so callers cannot tell the
// two apart.
TLeitorAmbiente AmbienteDoProcesso() {
    return [](const std::string& _ANome) {
        const char* valor = std::getenv(_ANome.c_str());
        return std::string(valor != nullptr ? valor : "");
    };
}

TnDMConexao::~TnDMConexao() = default;

// The window is first shown the remembered login, which never holds a password, and every later
// pass shows the previous failure's message. Only the window's false return ends the loop without
// a connection.
bool TnDMConexao::ConectarInterativo(TJanelaLogin& _AJanela, const TLoginLembrado& _ALembrado) {
    TDadosLogin dados = _ALembrado.Ler();
    std::string erro;
    while (_AJanela.Executar(dados, erro)) {
        try {
            Conectar(dados);
            EsquecerSenha(dados);
            // Set only on a successful window login, so Lembrar never writes an automatic login.
            FDigitado = true;
            return true;
        } catch (const EErro& falha) {
            erro = falha.what();
            EsquecerSenha(dados); // typed again, never offered back
        }
    }
    EsquecerSenha(dados);
    return false;
}

// FDados was stored by Conectar with an empty password, so the file gets none.
void TnDMConexao::Lembrar(const TLoginLembrado& _ALembrado) const {
    if (Conectado() && FDigitado)
        _ALembrado.Gravar(FDados);
}

// Makes exactly one try. Only EErro is caught and reported, and any other exception reaches the
// caller.
bool TnDMConexao::ConectarAutomatico(const std::vector<std::string>& _AArgumentos, const TLeitorAmbiente& _AAmbiente,
                                     std::ostream& _AErros) {
    TDadosLogin dados;
    // Trimmed, so a switch value with blanks around the connection text still works.
    dados.Base = Aparar(AcharSwitch(_AArgumentos, cSwitchBase).value_or(""));
    dados.Usuario = _AAmbiente("ISC_USER");
    dados.Senha = _AAmbiente("ISC_PASSWORD");
    bool conectou = false;
    if (dados.Base.empty()) {
        _AErros << "Execução automática sem base de dados: indique-a com /Base:<servidor/porta:caminho>." << std::endl;
    } else if (dados.Usuario.empty() || dados.Senha.empty()) {
        _AErros << "Execução automática sem usuário ou senha: defina ISC_USER e ISC_PASSWORD." << std::endl;
    } else {
        try {
            Conectar(dados);
            conectou = true;
        } catch (const EErro& falha) {
            _AErros << "Não foi possível conectar a " << dados.Base << ":\n" << falha.what() << std::endl;
        }
    }
    EsquecerSenha(dados);
    return conectou;
}

void TnDMConexao::Conectar(const TDadosLogin& _ADados) {
    // Both checks come before the reset, so a blank or whitespace-only base or user throws and
    // leaves an open connection untouched.
    if (Aparar(_ADados.Base).empty())
        throw EErro("Informe a base de dados.");
    if (Aparar(_ADados.Usuario).empty())
        throw EErro("Informe o usuário.");
    // Reset before the attempt: once a real attempt is made, a failure leaves Conectado false
    // rather than keeping the old connection.
    FConexao.reset();
    const std::string texto = TextoConexaoFirebird(_ADados.Servidor, _ADados.Porta, _ADados.Base);
    try {
        FConexao.emplace(ConectarFb(FCliente, texto, _ADados.Usuario, _ADados.Senha));
    } catch (const Firebird::FbException& falha) {
        // The client took SIGINT and SIGTERM for itself at this first try, even a failed one.
        plataforma::TAvisoTermino::Reafirmar();
        throw EErro(FCliente.TextoErro(falha));
    }
    plataforma::TAvisoTermino::Reafirmar();
    FTextoConexao = texto;
    FUsuario = _ADados.Usuario;
    // Everything but the password, so Dados and Lembrar never expose it.
    FDados = {_ADados.Servidor, _ADados.Porta, _ADados.Base, _ADados.Usuario, ""};
}
