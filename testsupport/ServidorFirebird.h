#pragma once

// A private Firebird 3 server for the tests: its own configuration, security database with a random
// SYSDBA password and lock folder under a temporary folder, listening on 127.0.0.1 on a free port.
// Databases live under the same folder and are reached as 127.0.0.1/<port>:<path>. The server stops
// and the folder goes when the object ends; one server serves a whole test program (Compartilhado). CTest
// runs every test case as a process of its own, so there each case starts one (a second or so) on its own
// port: no case depends on what another left in the server.
// Statements run through isql-fb over TCP, with the password handed on its input, never on a command line.

#include "testsupport/ConsultaIsql.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/PortaTeste.h"
#include "testsupport/ProcessoTeste.h"

#include <string>
#include <sys/types.h>

// How the notice text column is declared in a product database.
enum class TTextoAviso { Varchar, Blob };

class TServidorFirebird {
public:
    // With _AUsuario the server runs as that system user (as the package's server runs as "firebird"), and its
    // folder and databases belong to it; without, as the tests do (root).
    explicit TServidorFirebird(const std::string& _AUsuario = {});
    ~TServidorFirebird();
    TServidorFirebird(const TServidorFirebird&) = delete;
    TServidorFirebird& operator=(const TServidorFirebird&) = delete;

    // The test program's server, started on first use and stopped when the program ends. Use it first from
    // the main thread: the server is told to end when the thread that started it ends.
    static TServidorFirebird& Compartilhado();

    int Porta() const { return FPorta; }
    const std::string& Senha() const { return FSenha; }
    // What a Firebird client in a test needs besides the connection string: a lock folder of its own for
    // embedded use (the package's default folder belongs to the system's server).
    TAmbienteTeste Ambiente() const;

    // A path under the server's folder, for databases and other files of the tests.
    std::string Arquivo(const std::string& _ANome) const;
    // "127.0.0.1/<port>:<path>"
    std::string Conexao(const std::string& _ACaminho) const;

    // Creates the database (default character set UTF8 unless given: "NONE", "WIN1252", ...) and runs the
    // statements in it. Throws std::runtime_error with isql's message when a statement fails (as do the
    // routines below). isql itself runs with a UTF-8 character type, so accented paths work.
    void CriarBanco(const std::string& _ACaminho, const std::string& _ASql = "",
                    const std::string& _AConjunto = "UTF8") const;
    // Creates (or changes the password of) a user of the server; an administrator gets the RDB$ADMIN role in
    // every database (what SYSDBA may do: shut down, back up, create).
    void CriarUsuario(const std::string& _ANome, const std::string& _ASenha, bool _AAdministrador = false) const;
    // Runs statements (isql script: "set term" works) and commits them.
    void Executar(const std::string& _ACaminho, const std::string& _ASql) const;
    // Rows of one SELECT, each column as isql shows it (see ConsultaIsql.h).
    TLinhasIsql Consultar(const std::string& _ACaminho, const std::string& _ASelect) const;
    // Runs isql-fb (-q -b -ch UTF8) over TCP with the script after a connection to the database.
    TResultadoProcesso Isql(const std::string& _ACaminho, const std::string& _AScript) const;

    // The notice tables of the product database and their first rows: groups 1 'Administrador' and
    // 2 'Operação', users 10 and 11 in group 1 and user 12 in group 2.
    static std::string SqlTabelasAviso(TTextoAviso _ATexto);
    void CriarBancoAviso(const std::string& _ACaminho, TTextoAviso _ATexto,
                         const std::string& _AConjunto = "UTF8") const;

private:
    TPastaTemporaria FPasta;
    std::string FRaiz; // the FIREBIRD folder
    std::string FSenha;
    std::string FUsuario;
    int FPorta = 0;
    pid_t FPid = -1;

    void PrepararRaiz();
    void GravarConfiguracao() const;
    void DefinirSenhaSysdba();
    bool Iniciar();
    std::string Credenciais() const;
    TAmbienteTeste AmbienteIsql() const;
};

// An isql text literal: quotes doubled.
std::string LiteralSql(const std::string& _ATexto);
