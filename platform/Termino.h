#pragma once

// What the program must not leave behind when a termination signal ends it (SIGTERM, SIGHUP, and SIGINT where
// the front end says so): children still running detached in their own process groups, and partial files.
// Owners register them while they exist; the signal handler ends the groups and removes the files before the
// program ends. The handler's part is async-signal-safe.

#include "platform/Canal.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plataforma {

// The reasons the system gives for ending us, numbered as the POSIX signals on every system, so that exit codes
// (128 + n) and texts read the same everywhere: Ctrl-C is Interrupcao; a closed session, a log-off or a shutdown
// is Termino or Desligamento.
inline constexpr int cSinalDesligamento = 1;
inline constexpr int cSinalInterrupcao = 2;
inline constexpr int cSinalTermino = 15;

// A file removed by LimparParaTermino while registered (registering one that does not exist yet is fine).
class TArquivoTermino {
public:
    explicit TArquivoTermino(const std::string& _ACaminho);
    ~TArquivoTermino();
    TArquivoTermino(const TArquivoTermino&) = delete;
    TArquivoTermino& operator=(const TArquivoTermino&) = delete;

private:
    int FVaga = -1;
};

// A line appended to an open file when a termination signal ends the program while the object lives: the
// local time ("2026-12-15 12:10:00 "), the text, then the signal's number and name and a blank line. A record of
// the work says so how it ended. Standard error, when asked for, gets the same line without the blank one,
// so that whoever started the program (cron's mail, the journal) learns it too. One at a time; the text is cut
// to 200 bytes. The time's offset from UTC is the one of the moment the object was made.
class TLinhaTermino {
public:
    // _ANativo is the open file's native handle (-1: none); with _AEcoErroPadrao the line goes to our standard
    // error too.
    TLinhaTermino(intptr_t _ANativo, const std::string& _ATexto, bool _AEcoErroPadrao = false);
    // The line, blank line included, into a standard stream of ours (a console program's own record).
    TLinhaTermino(TCanalPadrao _ACanal, const std::string& _ATexto);
    ~TLinhaTermino();
    TLinhaTermino(const TLinhaTermino&) = delete;
    TLinhaTermino& operator=(const TLinhaTermino&) = delete;

private:
    bool FRegistrada = false;
};

// While one lives, a termination signal does not end the program at once: the owner has work that must not be
// left half done (a database taken out of use must come back). The signal ends the registered children (so a
// step that waits for one returns at once) and is kept; the owner sees it with SinalTerminoPendente, puts its
// work right, and when the last such object goes the program ends by that signal, cleaned up as below. A second
// signal meanwhile (a second or more after the first: timeout(1) sends its request twice at once) ends the
// program at once; a later start of the program then puts the work right.
class TTerminoAdiado {
public:
    TTerminoAdiado();
    ~TTerminoAdiado();
    TTerminoAdiado(const TTerminoAdiado&) = delete;
    TTerminoAdiado& operator=(const TTerminoAdiado&) = delete;
};

// The termination signal kept by a TTerminoAdiado; 0 when none came.
int SinalTerminoPendente() noexcept;

// Ends every registered process group, reaps its leader, removes every registered file and turns the echo of a
// terminal back on (platform/Terminal.h). Async-signal-safe.
void LimparParaTermino() noexcept;

// SIGTERM and SIGHUP (and SIGINT with _AComInterrupcao) clean up as above and then end the program by the same
// signal, so that whoever started it sees how it ended. Call it from the thread that starts the children: a
// signal that another thread receives is handed to that one, so the clean-up never runs while it is between a
// start and its registration.
void InstalarTerminoLimpo(bool _AComInterrupcao = false);

// Ctrl-C goes to _ATratar instead of ending the program. It runs inside the signal handler, so it may only do
// async-signal-safe work (set a flag, LimparParaTermino, SairImediatamente).
void InstalarInterrupcao(void (*_ATratar)() noexcept);

// Ends the program at once with _ACodigo: no destructors, no buffers flushed. Async-signal-safe.
[[noreturn]] void SairImediatamente(int _ACodigo) noexcept;

// Waits for a termination request (cSinalInterrupcao, cSinalTermino, cSinalDesligamento) while the owner's
// worker runs: for the life of the object the requests are kept for Aguardar instead of ending the program, in
// every thread started after it was made (make it before the worker).
class TEsperaTermino {
public:
    TEsperaTermino();
    ~TEsperaTermino();
    TEsperaTermino(const TEsperaTermino&) = delete;
    TEsperaTermino& operator=(const TEsperaTermino&) = delete;

    // The request that came within _AMilissegundos, or 0.
    int Aguardar(int _AMilissegundos) const;

private:
    struct TEstado;
    std::unique_ptr<TEstado> FEstado;
};

// For a program that ends itself in order when asked to (undoes its open work, closes its windows): while the
// object lives, SIGTERM, SIGHUP and SIGINT are handed to _AAviso with their number, on a thread of the object's
// own and never inside the signal handler. The program is not left hanging on a step that cannot end: a second
// signal (one that comes at least a second after the first: timeout(1) sends the same request twice at once),
// or _ALimite after the first one, ends it at once as InstalarTerminoLimpo does (the registered line included).
// One at a time; the handlers that were there come back when it ends.
class TAvisoTermino {
public:
    TAvisoTermino(std::function<void(int)> _AAviso, std::chrono::milliseconds _ALimite);
    ~TAvisoTermino();
    TAvisoTermino(const TAvisoTermino&) = delete;
    TAvisoTermino& operator=(const TAvisoTermino&) = delete;

    // Takes the signals back for this object after a library put handlers of its own in its place (the Firebird
    // client takes SIGINT and SIGTERM at its first connection). Does nothing while no object lives.
    static void Reafirmar();

private:
    struct TEstado;
    std::unique_ptr<TEstado> FEstado;
};

} // namespace plataforma
