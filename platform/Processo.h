#pragma once

// Child processes: starting outside tools and the user's own command lines, their output pipe, waiting for
// their end and ending them by force.
//
// Every child gets /dev/null as standard input (it must not eat the console's answers), inherits no
// descriptor of ours besides the ones named here, and runs in a process group of its own, so that a forced
// end reaches a script and the tools it started.

#include "platform/Descritor.h"
#include "platform/Termino.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace plataforma {

// An anonymous pipe whose ends are closed when a child program starts (close-on-exec).
struct TPipe {
    TDescritor Leitura;
    TDescritor Escrita;
};

// Creates the pipe; returns 0, or the platform's error code when it cannot be created.
int CriarPipe(TPipe& _APipe);

// How a child process ended.
struct TFimProcesso {
    // False when the end could not be read (the child was reaped elsewhere, e.g. SIGCHLD ignored).
    bool Lido = false;
    // True when a signal ended it; Codigo is then the signal's number, else the exit code.
    bool PorSinal = false;
    int Codigo = 0;
};

// While one lives, it is told the id of every child that the calling thread starts, right after the start
// (before the child can have done much): a record of the work can then name a child that might outlive us
// (platform/ProcessoDeixado.h). The innermost one is told.
class TAvisoInicioProcesso {
public:
    explicit TAvisoInicioProcesso(std::function<void(pid_t)> _AAviso);
    ~TAvisoInicioProcesso();
    TAvisoInicioProcesso(const TAvisoInicioProcesso&) = delete;
    TAvisoInicioProcesso& operator=(const TAvisoInicioProcesso&) = delete;

    // Tells the innermost notice of this thread, if any.
    static void Avisar(pid_t _AId);

private:
    std::function<void(pid_t)> FAviso;
    TAvisoInicioProcesso* FAnterior;
};

// A started child and its process group. If the child still runs when the object ends, the whole group is
// ended by force and the child is reaped, so no process outlives its owner's call on any path; while it runs,
// a termination signal that ends the program ends the group too (platform/Termino.h).
class TProcesso {
public:
    TProcesso() = default;
    ~TProcesso();
    TProcesso(const TProcesso&) = delete;
    TProcesso& operator=(const TProcesso&) = delete;

    // Starts the program file _APrograma (used as given, no search) with its argument list (_AArgumentos[0]
    // is the name the program sees). _APasta is its working folder (empty: ours). _ASaida, when >= 0,
    // becomes its standard output and standard error; otherwise it shares ours. Returns 0, or the platform's
    // error code when the program cannot be started (missing, not executable, folder missing, ...).
    // _AAmbienteExtra holds "NAME=value" texts added to (or replacing) our environment for the child: the way
    // to hand a tool a secret that no process listing may show. _AEntrada, when >= 0, becomes its standard
    // input in place of /dev/null.
    int Iniciar(const std::string& _APrograma, const std::vector<std::string>& _AArgumentos, const std::string& _APasta,
                int _ASaida, const std::vector<std::string>& _AAmbienteExtra = {}, int _AEntrada = -1);

    bool Iniciado() const { return FPid > 0; }
    pid_t Pid() const { return FPid; }

    // True when the child has ended; it stays unreaped, so its process group cannot be taken by another.
    bool JaTerminou() const;
    // Ends the child and every process of its group by force (SIGKILL); does nothing once it was reaped.
    void EncerrarGrupo();
    // Asks the child and every process of its group to end (SIGTERM), so that they can clean up first; does
    // nothing once it was reaped.
    void PedirTerminoGrupo();
    // Waits without a time limit for the child's end and reaps it.
    TFimProcesso Aguardar();

private:
    pid_t FPid = -1;
    TGrupoTermino FGrupo;
};

// A tool's command line: split into arguments by the Windows rules (DividirLinhaComando), the program found
// by LocalizarPrograma, standard output and standard error into _ASaida. Returns 0 or the platform's error
// code (ENOENT when the line is empty or the program is not found).
// _APreparar, when given, may change the split arguments and add "NAME=value" texts to the child's
// environment before the start (a tool's password moves out of its arguments that way). _AEntrada, when >= 0,
// becomes the tool's standard input.
using TPrepararArgumentos =
    std::function<void(std::vector<std::string>& _AArgumentos, std::vector<std::string>& _AAmbiente)>;
int IniciarLinhaFerramenta(TProcesso& _AProcesso, const std::string& _ALinha, int _ASaida,
                           const TPrepararArgumentos& _APreparar = {}, int _AEntrada = -1);

// The user's own command line, run by the system shell (/bin/sh -c) exactly as written, in _APasta (empty:
// our current folder); the output goes where ours goes. Returns 0 or the platform's error code.
int IniciarLinhaUsuario(TProcesso& _AProcesso, const std::string& _ALinha, const std::string& _APasta);

// Splits a command line into arguments the way CommandLineToArgvW does, so tools get the same arguments as on
// Windows:
// - the first argument, the program, ends at the next double quote when it starts with one, else at the first
//   blank; backslashes and quotes have no other meaning in it (leading blanks are skipped);
// - the other arguments are separated by blanks (space, tab) outside double quotes; a double quote opens or
//   closes a quoted part and is dropped;
// - 2n backslashes followed by a double quote give n backslashes and the quote acts as above; 2n+1
//   backslashes followed by a double quote give n backslashes and a literal double quote; backslashes not
//   followed by a double quote stay as they are;
// - consecutive double quotes are counted together with the one that opened the quoted part: every third
//   gives a literal double quote and leaves the quoted part; "" inside a quoted part thus gives a literal
//   quote and closes the part;
// - blanks at the end give no empty argument; "" gives one.
std::vector<std::string> DividirLinhaComando(std::string_view _ALinha);

// The program file for a tool's name. A name that contains "/" is used as given. Otherwise the running
// program's folder is searched first, then the absolute folders of PATH (the system's default path when PATH
// is not set); the current folder is never searched, nor are empty or relative PATH entries, since they
// would make the current folder a place where a program could be planted. Returns an empty string when
// no executable regular file is found.
std::string LocalizarPrograma(const std::string& _ANome);

// Decodes a child's output as UTF-8 piece by piece: a multi-byte sequence that a read cut in two is kept
// until its rest arrives; a byte that cannot be part of valid UTF-8 is decoded as Windows-1252.
class TDecodificadorSaida {
public:
    std::string Decodificar(std::string_view _ABytes);
    // The output has ended: a sequence still waiting for its rest is decoded byte by byte as Windows-1252.
    std::string Finalizar();

private:
    std::string FIncompleto;
};

} // namespace plataforma
