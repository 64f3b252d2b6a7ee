#pragma once

// Child processes: starting outside tools and the user's own command lines, their output pipe, waiting for
// their end and ending them by force.
//
// Every child gets the null device as standard input unless given a text (it must not eat the console's
// answers), inherits no handle of ours besides the ones named here, and runs in a group of its own (a process
// group here), so that a forced end reaches a script and the tools it started.

#include "platform/Canal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plataforma {

// A process's id, as the system shows it (ours: IdProcessoAtual, platform/ProcessoDeixado.h).
using TIdProcesso = int64_t;

// How a child process ended.
struct TFimProcesso {
    // False when the end could not be read (the child was reaped elsewhere, e.g. SIGCHLD ignored).
    bool Lido = false;
    // True when a signal ended it; Codigo is then the signal's number, else the exit code.
    bool PorSinal = false;
    int Codigo = 0;
    // EncerrarGrupo ended it (and not the child itself, nor someone else).
    bool EncerradoPorNos = false;
};

// Where a child's standard output and standard error go.
enum class TSaidaFilho {
    Nossa,      // where ours go
    Capturada,  // both into one pipe, read with TProcesso::LerSaida
    Descartada, // the null device
};

struct TOpcoesInicio {
    std::string Pasta; // the working folder; empty: ours
    TSaidaFilho Saida = TSaidaFilho::Nossa;
    // What the child's standard input holds before it ends: the way to hand a tool a secret that no file and
    // no process listing may ever show. Empty: the null device.
    std::string Entrada;
    // "NAME=value" texts added to (or replacing) our environment for the child: the way to hand a tool a
    // secret that no process listing may show.
    std::vector<std::string> AmbienteExtra;
};

// While one lives, it is told the id of every child that the calling thread starts, right after the start
// (before the child can have done much): a record of the work can then name a child that might outlive us
// (platform/ProcessoDeixado.h). The innermost one is told.
class TAvisoInicioProcesso {
public:
    explicit TAvisoInicioProcesso(std::function<void(TIdProcesso)> _AAviso);
    ~TAvisoInicioProcesso();
    TAvisoInicioProcesso(const TAvisoInicioProcesso&) = delete;
    TAvisoInicioProcesso& operator=(const TAvisoInicioProcesso&) = delete;

    // Tells the innermost notice of this thread, if any.
    static void Avisar(TIdProcesso _AId);

private:
    std::function<void(TIdProcesso)> FAviso;
    TAvisoInicioProcesso* FAnterior;
};

// A started child and everything it starts. If the child still runs when the object ends, all of them are
// ended by force and the child is reaped, so no process outlives its owner's call on any path; while it runs,
// a termination signal that ends the program ends them too (platform/Termino.h).
class TProcesso {
public:
    TProcesso();
    ~TProcesso();
    TProcesso(const TProcesso&) = delete;
    TProcesso& operator=(const TProcesso&) = delete;

    // Starts the program file _APrograma (used as given, no search) with its argument list (_AArgumentos[0]
    // is the name the program sees). Returns 0, or the platform's error code when the program cannot be
    // started (missing, not executable, folder missing, ...) or its pipes cannot be made.
    int Iniciar(const std::string& _APrograma, const std::vector<std::string>& _AArgumentos,
                const TOpcoesInicio& _AOpcoes = {});

    bool Iniciado() const;
    TIdProcesso Id() const;
    // The error of the last Iniciar when it failed because the child's pipes could not be made (no program was
    // tried then); 0 otherwise.
    int ErroCanais() const;

    // Appends the captured output (TSaidaFilho::Capturada) as it comes, waiting at most _AMilissegundos (-1:
    // as long as it takes). Fim once the child and everything it started have closed their ends.
    TLeitura LerSaida(std::string& _ADestino, int _AMilissegundos = -1);
    // True when the child has ended; it stays unreaped, so its process group cannot be taken by another.
    bool JaTerminou() const;
    // Ends the child and everything it started by force; does nothing once it was reaped.
    void EncerrarGrupo();
    // Asks the child and everything it started to end, so that they can clean up first; does nothing once it
    // was reaped.
    void PedirTerminoGrupo();
    // Waits without a time limit for the child's end and reaps it.
    TFimProcesso Aguardar();

private:
    struct TEstado;
    std::unique_ptr<TEstado> FEstado;
};

// A tool's command line: split into arguments by the Windows rules (DividirLinhaComando), the program found
// by LocalizarPrograma, started with _AOpcoes. Returns 0 or the platform's error code (the one of a missing
// file when the line is empty or the program is not found).
// _APreparar, when given, may change the split arguments and add "NAME=value" texts to the child's
// environment before the start (a tool's password moves out of its arguments that way).
using TPrepararArgumentos =
    std::function<void(std::vector<std::string>& _AArgumentos, std::vector<std::string>& _AAmbiente)>;
int IniciarLinhaFerramenta(TProcesso& _AProcesso, const std::string& _ALinha, const TOpcoesInicio& _AOpcoes,
                           const TPrepararArgumentos& _APreparar = {});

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
