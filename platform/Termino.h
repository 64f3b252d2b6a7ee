#pragma once

// What the program must not leave behind when a termination signal ends it (SIGTERM, SIGHUP, and SIGINT where
// the front end says so): children still running detached in their own process groups, and partial files.
// Owners register them while they exist; the signal handler ends the groups and removes the files before the
// program ends. The handler's part is async-signal-safe.

#include <string>

#include <signal.h>
#include <sys/types.h>

namespace plataforma {

// A child's process group, ended (SIGKILL) by LimparParaTermino while registered. The leader is our child.
class TGrupoTermino {
public:
    TGrupoTermino() = default;
    ~TGrupoTermino() { Liberar(); }
    TGrupoTermino(const TGrupoTermino&) = delete;
    TGrupoTermino& operator=(const TGrupoTermino&) = delete;

    void Registrar(pid_t _AGrupo);
    void Liberar() noexcept;

private:
    int FVaga = -1;
};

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
// the work says so how it ended. _AEco (standard error), when given, gets the same line without the blank one,
// so that whoever started the program (cron's mail, the journal) learns it too. One at a time; the text is cut
// to 200 bytes. The time's offset from UTC is the one of the moment the object was made.
class TLinhaTermino {
public:
    TLinhaTermino(int _ADescritor, const std::string& _ATexto, int _AEco = -1);
    ~TLinhaTermino();
    TLinhaTermino(const TLinhaTermino&) = delete;
    TLinhaTermino& operator=(const TLinhaTermino&) = delete;

private:
    bool FRegistrada = false;
};

// Blocks the termination signals in the calling thread for the life of the object, so that a registration
// and the step it describes (a start, a reap) happen as one.
class TSinaisTerminoBloqueados {
public:
    TSinaisTerminoBloqueados();
    ~TSinaisTerminoBloqueados();
    TSinaisTerminoBloqueados(const TSinaisTerminoBloqueados&) = delete;
    TSinaisTerminoBloqueados& operator=(const TSinaisTerminoBloqueados&) = delete;

private:
    sigset_t FAnterior;
};

// Ends every registered process group, reaps its leader, removes every registered file and turns the echo of a
// terminal back on (platform/Terminal.h). Async-signal-safe.
void LimparParaTermino() noexcept;

// SIGTERM and SIGHUP (and SIGINT with _AComInterrupcao) clean up as above and then end the program by the same
// signal, so that whoever started it sees how it ended. Call it from the thread that starts the children: a
// signal that another thread receives is handed to that one, so the clean-up never runs while it is between a
// start and its registration.
void InstalarTerminoLimpo(bool _AComInterrupcao = false);

} // namespace plataforma
