#pragma once

// The parts of the termination clean-up that only the Windows process and console code use. The console's
// control handler runs on a thread of its own that the system starts, not inside an interrupted thread as a
// signal handler does: it takes the same lock as a start and its registration, so it never finds a child that
// is started but not yet in its job.

#include <cstdint>

namespace plataforma::windows {

// A child's job (and the child's process), ended by LimparParaTermino while registered. The handles stay the
// owner's: it keeps them open while registered and releases the registration before closing them.
class TJobTermino {
public:
    TJobTermino() = default;
    ~TJobTermino() { Liberar(); }
    TJobTermino(const TJobTermino&) = delete;
    TJobTermino& operator=(const TJobTermino&) = delete;

    void Registrar(void* _AJob, void* _AProcesso);
    void Liberar() noexcept;

private:
    int FVaga = -1;
};

// Holds the console's control handler off while it lives (a start and its registration, a wait and its
// release happen as one). The same thread may take it again.
class TBloqueioTermino {
public:
    TBloqueioTermino();
    ~TBloqueioTermino();
    TBloqueioTermino(const TBloqueioTermino&) = delete;
    TBloqueioTermino& operator=(const TBloqueioTermino&) = delete;
};

// Set (manual reset) when a Ctrl-C is handed to the program's own handler, so that a read that waits wakes up
// and reports Interrompida; the count tells a read whether one came since it began.
void* EventoInterrupcao();
uint64_t ContagemInterrupcoes();

// The console's control handler (what SetConsoleCtrlHandler calls): CTRL_C_EVENT and CTRL_BREAK_EVENT are
// the interruption, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT and CTRL_SHUTDOWN_EVENT the termination. Returns
// nonzero when the event was taken. Tests call it to produce what a headless console cannot.
int TratarControleConsole(unsigned long _ATipo);

// Puts our handler at the head of the console's list again, if it was installed: a library that added its own
// since would otherwise be asked first.
void ReafirmarTratadorConsole();

} // namespace plataforma::windows
