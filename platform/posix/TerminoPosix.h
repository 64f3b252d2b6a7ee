#pragma once

// The parts of the termination clean-up that only the process code of this system uses: the registration of a
// child's process group and the blocking of the termination signals around a start or a reap.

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

} // namespace plataforma
