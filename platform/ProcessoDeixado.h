#pragma once

// A child that may outlive the program that started it: a program killed outright (kill -9, a power cut that
// spares the tool's own machine) leaves its tool running on in its own process group. A record of the work
// keeps the child's id and the mark of its start, so that a later start of the program can end that child,
// and never another process that got its id since.

#include <cstdint>
#include <string>

namespace plataforma {

struct TProcessoDeixado {
    int64_t Id = 0;
    std::string Marca; // when and in which boot of the machine it started; "" when it runs no more
};

// Our own process id, as a record names the run that wrote it.
int64_t IdProcessoAtual();

// The process with that id as it is now (Marca "" when there is none).
TProcessoDeixado IdentificarProcesso(int64_t _AId);

// Ends the process with its process group by force, when it still is the one that _AProcesso names, and waits
// up to _ASegundos for it to be gone. True when it is gone (or was gone already, or its id now names another
// process, which is left alone); false when it could not be ended (another user's, or it did not go in time).
bool EncerrarProcessoDeixado(const TProcessoDeixado& _AProcesso, int _ASegundos = 10);

} // namespace plataforma
