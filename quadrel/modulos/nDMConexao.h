#pragma once

// The connection module: logs the user in to a product database and keeps that connection for the run. A
// person logs in through the login window, which may be tried again after a failure; an unattended run has
// nobody to ask, so it takes the database from "/Base:<server/port:path>" and the user and password from the
// Firebird client's own variables ISC_USER and ISC_PASSWORD, and says on the error stream why it could not
// connect.

#include "common/firebird/ClienteFirebird.h"
#include "quadrel/modulos/DadosLogin.h"
#include "quadrel/modulos/LoginLembrado.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

inline const std::string cSwitchBase = "Base";

// The login window that the module is created with.
class TJanelaLogin {
public:
    virtual ~TJanelaLogin() = default;
    // Shows _ADados and, after a failed try, the server's message _AErro. False when the user cancels; otherwise
    // _ADados holds what the user typed.
    virtual bool Executar(TDadosLogin& _ADados, const std::string& _AErro) = 0;
};

// The value of an environment variable ("" when unset).
using TLeitorAmbiente = std::function<std::string(const std::string&)>;
TLeitorAmbiente AmbienteDoProcesso();

class TnDMConexao {
public:
    TnDMConexao() = default;
    ~TnDMConexao();
    TnDMConexao(const TnDMConexao&) = delete;
    TnDMConexao& operator=(const TnDMConexao&) = delete;

    // Asks until a login works (true) or the user cancels (false). Starts from the remembered login.
    bool ConectarInterativo(TJanelaLogin& _AJanela, const TLoginLembrado& _ALembrado);
    // Remembers a login typed into the window, without its password: call it once the user was admitted, so
    // that a login the gate refused is not offered again.
    void Lembrar(const TLoginLembrado& _ALembrado) const;
    // One try with /Base, ISC_USER and ISC_PASSWORD; the reason of a failure goes to _AErros.
    bool ConectarAutomatico(const std::vector<std::string>& _AArgumentos, const TLeitorAmbiente& _AAmbiente,
                            std::ostream& _AErros);
    // One try; raises EErro with the server's message (or what is missing). The connection that was open is let
    // go first.
    void Conectar(const TDadosLogin& _ADados);
    // Closes the connection (nothing may use it any more); Dados stays.
    void Desconectar() { FConexao.reset(); }
    // Where and who the open connection is, without the password: what a new connection after a lost one uses.
    const TDadosLogin& Dados() const { return FDados; }

    bool Conectado() const { return FConexao.has_value(); }
    Firebird::IAttachment* Conexao() const { return FConexao ? FConexao->Get() : nullptr; }
    // Where and who, for titles and messages: never the password.
    const std::string& TextoConexao() const { return FTextoConexao; }
    const std::string& Usuario() const { return FUsuario; }

private:
    TClienteFirebird FCliente;
    std::optional<TFb<Firebird::IAttachment>> FConexao;
    std::string FTextoConexao;
    std::string FUsuario;
    TDadosLogin FDados;
    bool FDigitado = false; // the login came through the window
};
