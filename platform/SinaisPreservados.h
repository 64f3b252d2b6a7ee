#pragma once

#include <memory>

namespace plataforma {

// Keeps the program's own answers to the termination signals (SIGTERM, SIGHUP, SIGINT) across a library call
// that puts handlers of its own in their place: the Firebird client does so at its first connection, and its
// handler shuts every connection of the process down, so that a Ctrl-C meant as a cancel, or a SIGTERM that a
// rebuild must answer by bringing its database back, would leave the process without a database client.
class TSinaisPreservados {
public:
    TSinaisPreservados();
    ~TSinaisPreservados();
    TSinaisPreservados(const TSinaisPreservados&) = delete;
    TSinaisPreservados& operator=(const TSinaisPreservados&) = delete;

private:
    struct TEstado;
    std::unique_ptr<TEstado> FEstado;
};

} // namespace plataforma
