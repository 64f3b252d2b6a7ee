/*
 * Builds and runs a private Firebird server in a temporary folder. The constructor lays out a
 * FIREBIRD root of links and copies, sets a random SYSDBA password through an embedded isql
 * connection, optionally hands the folder to a system user, and then starts the server up to three
 * times, each time on a new port. The remaining methods run isql-fb over TCP, with the connect
 * statement and password sent on standard input, and turn a nonzero exit into std::runtime_error.
 */
#include "testsupport/ServidorFirebird.h"

#include "testsupport/PortaTeste.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Where the Debian packages keep the server's plugins, messages and character sets.
const std::string cRaizPacote = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const std::string cSegurancaPacote = "/var/lib/firebird/3.0/system/security3.fdb";
const std::string cServidor = "/usr/sbin/firebird";
constexpr int cTentativas = 3;
constexpr auto cEsperaPorta = std::chrono::seconds(15);
// Now and then the server takes SIGTERM while it closes a database and then never ends (more than 100 s
// here); its files are thrown away anyway, so after a short wait it is killed.
constexpr int cEsperaParada = 3;

std::string SenhaAleatoria() {
    static const char cDigitos[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device origem;
    // The range stops at sizeof minus 2 so the terminating null is never drawn. The 56 letters and
    // digits give indexes 0 to 55, and 20 of them are drawn.
    std::uniform_int_distribution<size_t> sorteio(0, sizeof cDigitos - 2);
    std::string senha;
    for (int i = 0; i < 20; ++i)
        senha += cDigitos[sorteio(origem)];
    return senha;
}

void GravarTexto(const std::string& _ACaminho, const std::string& _ATexto) {
    std::ofstream arquivo(_ACaminho, std::ios::binary | std::ios::trunc);
    arquivo << _ATexto;
    // The stream is checked after writing, so a failed open or write both throw.
    if (!arquivo)
        throw std::runtime_error("não foi possível gravar " + _ACaminho);
}

std::string LerTexto(const std::string& _ACaminho) {
    std::ifstream arquivo(_ACaminho, std::ios::binary);
    std::ostringstream texto;
    // A missing file yields an empty string.
    texto << arquivo.rdbuf();
    return texto.str();
}

void ConferirIsql(const TResultadoProcesso& _AResultado, const std::string& _AOQue) {
    if (_AResultado.Codigo != 0)
        throw std::runtime_error("isql-fb falhou (" + _AOQue + "): " + _AResultado.Erros + _AResultado.Saida);
}

} // namespace

std::string LiteralSql(const std::string& _ATexto) {
    std::string literal = "'";
    for (const char c : _ATexto)
        literal += c == '\'' ? std::string("''") : std::string(1, c);
    return literal + "'";
}

TServidorFirebird::TServidorFirebird(const std::string& _AUsuario)
    : FRaiz(FPasta / "firebird/"), FSenha(SenhaAleatoria()), FUsuario(_AUsuario) {
    fs::create_directories(FPasta / "dados");
    fs::create_directories(FPasta / "lock-cliente");
    PrepararRaiz();
    DefinirSenhaSysdba();
    // Ownership changes after every file is in place and before the server starts, so a server
    // running as that user can write them.
    if (!FUsuario.empty() &&
        ExecutarProcessoTeste({"chown", "-R", FUsuario + ":" + FUsuario, FPasta.Caminho()}, "").Codigo != 0)
        throw std::runtime_error("chown para " + FUsuario + " falhou");
    for (int tentativa = 0; tentativa < cTentativas; ++tentativa)
        if (Iniciar())
            return;
    // After three failed starts, the last server log goes into the error message.
    throw std::runtime_error("o servidor Firebird não subiu: " + LerTexto(FPasta / "servidor.log"));
}

TServidorFirebird::~TServidorFirebird() {
    // Stops only a server that is still running, with a short wait before SIGKILL.
    if (FPid > 0)
        PararProcessoTeste(FPid, cEsperaParada);
}

TServidorFirebird& TServidorFirebird::Compartilhado() {
    // Built on first call and destroyed when the program exits.
    static TServidorFirebird servidor;
    return servidor;
}

TAmbienteTeste TServidorFirebird::Ambiente() const {
    return {{"FIREBIRD_LOCK", FPasta / "lock-cliente"}};
}

std::string TServidorFirebird::Arquivo(const std::string& _ANome) const {
    return FPasta / ("dados/" + _ANome);
}

std::string TServidorFirebird::Conexao(const std::string& _ACaminho) const {
    return "127.0.0.1/" + std::to_string(FPorta) + ":" + _ACaminho;
}

// The server reads its configuration from its own folder; plugins and messages are links into the
// package. The character set library is copied: loaded through a link it does not register its sets.
void TServidorFirebird::PrepararRaiz() {
    fs::create_directories(FRaiz + "lock");
    fs::create_directories(FRaiz + "intl");
    for (const auto& entrada : fs::directory_iterator(cRaizPacote)) {
        const std::string nome = entrada.path().filename();
        // Every package entry is linked except the two configuration files this object writes and
        // the intl folder it builds itself.
        if (nome != "firebird.conf" && nome != "databases.conf" && nome != "intl")
            fs::create_symlink(entrada.path(), FRaiz + nome);
    }
    fs::copy_file(cRaizPacote + "/intl/libfbintl.so", FRaiz + "intl/libfbintl.so");
    fs::create_symlink(cRaizPacote + "/intl/fbintl.conf", FRaiz + "intl/fbintl.conf");
    // Also the embedded connection that sets the password reads it: without it that would change the
    // system's own security database.
    GravarConfiguracao();
    // The alias security.db points at the private copy and refuses remote connections to it.
    GravarTexto(FRaiz + "databases.conf", "security.db = " + FRaiz + "security3.fdb\n{\n RemoteAccess = false\n}\n");
    fs::copy_file(cSegurancaPacote, FRaiz + "security3.fdb");
}

void TServidorFirebird::GravarConfiguracao() const {
    GravarTexto(FRaiz + "firebird.conf", "RemoteServicePort = " + std::to_string(FPorta) +
                                             "\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = " + FRaiz +
                                             "security3.fdb\nUdfAccess = None\n");
}

// Through an embedded connection to the security database: no server is needed for it.
void TServidorFirebird::DefinirSenhaSysdba() {
    // FIREBIRD points the embedded engine at the private root, and the password reaches isql
    // through its input.
    const TResultadoProcesso resultado = ExecutarProcessoTeste(
        {"isql-fb", "-q", "-b", "-user", "SYSDBA", FRaiz + "security3.fdb"},
        "create or alter user SYSDBA password " + LiteralSql(FSenha) + " using plugin Srp;\ncommit;\n",
        {{"FIREBIRD", FRaiz}, {"FIREBIRD_LOCK", FRaiz + "lock"}});
    ConferirIsql(resultado, "senha do SYSDBA");
}

bool TServidorFirebird::Iniciar() {
    // Each try takes a new port and rewrites the configuration, so a port taken by another program
    // is not reused.
    FPorta = PortaLivreTeste();
    GravarConfiguracao();
    const std::vector<std::string> comando =
        FUsuario.empty()
            ? std::vector<std::string>{cServidor}
            : std::vector<std::string>{"setpriv", "--reuid=" + FUsuario, "--regid=" + FUsuario, "--init-groups", "--",
                                       cServidor};
    FPid = IniciarProcessoTeste(comando, {{"FIREBIRD", FRaiz}, {"FIREBIRD_LOCK", FRaiz + "lock"}},
                                FPasta / "servidor.log");
    const auto limite = std::chrono::steady_clock::now() + cEsperaPorta;
    // Stops waiting when the deadline passes or the server process has ended.
    while (std::chrono::steady_clock::now() < limite && ProcessoTesteAtivo(FPid)) {
        // The port must be held by this very pid, so another program listening there does not
        // count.
        if (ProcessoEscutaPorta(FPid, FPorta))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A server whose port was taken meanwhile keeps running without listening: stop it and try another.
    PararProcessoTeste(FPid, cEsperaParada);
    FPid = -1;
    return false;
}

std::string TServidorFirebird::Credenciais() const {
    // Starts with a space so it can follow a quoted connection string directly.
    return " user 'SYSDBA' password " + LiteralSql(FSenha);
}

// Whatever locale the tests run in, isql reads the scripts' paths as UTF-8.
TAmbienteTeste TServidorFirebird::AmbienteIsql() const {
    TAmbienteTeste ambiente = Ambiente();
    ambiente["LC_ALL"] = "C.UTF-8";
    return ambiente;
}

TResultadoProcesso TServidorFirebird::Isql(const std::string& _ACaminho, const std::string& _AScript) const {
    // The connect line comes first, then the caller's script; credentials travel only on input.
    return ExecutarProcessoTeste({"isql-fb", "-q", "-b", "-ch", "UTF8"},
                                 "connect " + LiteralSql(Conexao(_ACaminho)) + Credenciais() + ";\n" + _AScript,
                                 AmbienteIsql());
}

void TServidorFirebird::CriarBanco(const std::string& _ACaminho, const std::string& _ASql,
                                   const std::string& _AConjunto) const {
    // _AConjunto is inserted into the statement as is, not quoted. Page size 8192 is fixed, and
    // the statements end with a commit.
    const std::string script = "create database " + LiteralSql(Conexao(_ACaminho)) + Credenciais() +
                               " page_size 8192 default character set " + _AConjunto + ";\n" + _ASql + "\ncommit;\n";
    ConferirIsql(ExecutarProcessoTeste({"isql-fb", "-q", "-b", "-ch", "UTF8"}, script, AmbienteIsql()),
                 "criar " + _ACaminho);
}

void TServidorFirebird::CriarUsuario(const std::string& _ANome, const std::string& _ASenha,
                                     bool _AAdministrador) const {
    // The security database takes no remote connection: any database of the server reaches it.
    const std::string base = Arquivo("usuarios.fdb");
    // The helper database is created on first use and then reused.
    if (!fs::exists(base))
        CriarBanco(base);
    ConferirIsql(
        Isql(base, "create or alter user " + _ANome + " password " + LiteralSql(_ASenha) +
                       " using plugin Srp;\ncommit;\n" +
                       (_AAdministrador ? "create or alter global mapping ADM_" + _ANome +
                                              " using plugin Srp from user " + _ANome + " to role RDB$ADMIN;\ncommit;\n"
                                        : std::string())),
        "usuário " + _ANome);
}

void TServidorFirebird::Executar(const std::string& _ACaminho, const std::string& _ASql) const {
    // The SQL text itself becomes the context of the error message.
    ConferirIsql(Isql(_ACaminho, _ASql + "\ncommit;\n"), _ASql);
}

TLinhasIsql TServidorFirebird::Consultar(const std::string& _ACaminho, const std::string& _ASelect) const {
    // Fails through ConferirIsql before parsing, so a failed select never yields rows.
    const TResultadoProcesso resultado = Isql(_ACaminho, MontarConsultaIsql(_ASelect));
    ConferirIsql(resultado, _ASelect);
    return LerConsultaIsql(resultado.Saida);
}

std::string TServidorFirebird::SqlTabelasAviso(TTextoAviso _ATexto) {
    // Blob declares the text column as a text blob; anything else declares it as varchar(4000).
    const std::string texto = _ATexto == TTextoAviso::Blob ? "blob sub_type text" : "varchar(4000)";
    return "create table DVLAVISO (TIPODVLAVISO char(1) not null, NUMERODVLAVISO integer not null,\n"
           "  DATAHORA timestamp, ASSUNTO varchar(200), TEXTOAVISO " +
           texto +
           ",\n"
           "  CODIGOUSUARIO integer, NUMEROATENDIMENTO integer, primary key (TIPODVLAVISO, NUMERODVLAVISO));\n"
           "create table DVLAVISODESTIN (TIPODVLAVISO char(1) not null, NUMERODVLAVISO integer not null,\n"
           "  CODIGOUSUARIO integer not null, DATALEITURA timestamp,\n"
           "  primary key (TIPODVLAVISO, NUMERODVLAVISO, CODIGOUSUARIO));\n"
           "create table GRUPOUSUARIO (CODIGOGRUPOUSUARIO integer not null primary key, DESCRGRUPOUSUARIO "
           "varchar(60));\n"
           "create table USUARIOGRUPOUSU (CODIGOUSUARIO integer not null, CODIGOGRUPOUSUARIO integer not null,\n"
           "  primary key (CODIGOUSUARIO, CODIGOGRUPOUSUARIO));\n"
           "commit;\n"
           "insert into GRUPOUSUARIO values (1, 'Administrador');\n"
           "insert into GRUPOUSUARIO values (2, 'Operação');\n"
           "insert into USUARIOGRUPOUSU values (10, 1);\n"
           "insert into USUARIOGRUPOUSU values (11, 1);\n"
           "insert into USUARIOGRUPOUSU values (12, 2);\n"
           "commit;\n";
}

void TServidorFirebird::CriarBancoAviso(const std::string& _ACaminho, TTextoAviso _ATexto,
                                        const std::string& _AConjunto) const {
    // Adds nothing beyond CriarBanco with the notice tables as its statements.
    CriarBanco(_ACaminho, SqlTabelasAviso(_ATexto), _AConjunto);
}
