#pragma once

// The real program "quadrel" started by a test and watched to its end, which must come within a limit.

#include "testsupport/ProcessoTeste.h"

#include <chrono>
#include <optional>
#include <thread>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>

struct TFimPrograma {
    bool PorSinal = false;
    int Valor = -1; // the exit status, or the signal that ended it
};

// Waits for the end of a child started by IniciarProcessoTeste; after _ALimite it is killed and nothing returned.
inline std::optional<TFimPrograma> AguardarFimPrograma(pid_t _APid, std::chrono::seconds _ALimite) {
    const auto limite = std::chrono::steady_clock::now() + _ALimite;
    int estado = 0;
    while (std::chrono::steady_clock::now() < limite) {
        const pid_t fim = ::waitpid(_APid, &estado, WNOHANG);
        if (fim == _APid)
            return WIFSIGNALED(estado) ? TFimPrograma{true, WTERMSIG(estado)}
                                       : TFimPrograma{false, WEXITSTATUS(estado)};
        if (fim < 0 && errno != EINTR)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(_APid, SIGKILL);
    ::waitpid(_APid, &estado, 0);
    return std::nullopt;
}
