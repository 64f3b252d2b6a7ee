#pragma once

// The internal ZIP stage's progress bar and its cancel: the bytes read of an archive's files against their
// total, in the bar's 100 steps, shown at most a few times a second, each time with the waiting events
// handled, so that the window repaints and the cancel command works while an archive is written.

#include <chrono>
#include <cstdint>
#include <exception>

class TnfrmBackup;

// The user confirmed the cancel command while an archive was being written.
class ECancelamentoZip : public std::exception {
public:
    const char* what() const noexcept override { return "Compactação cancelada pelo usuário."; }
};

class TAcompanhamentoZip {
public:
    explicit TAcompanhamentoZip(TnfrmBackup& _AJob) : FJob(_AJob) {}

    // A new archive whose files hold _ATotal bytes: the bar at its start, a cancel of the archive before
    // forgotten, the waiting events handled once.
    void Comecar(uint64_t _ATotal);
    // _ABytes more were read. Raises ECancelamentoZip once the user has confirmed the cancel command.
    void Lidos(uint64_t _ABytes);
    // The archive is complete: the bar at its end, even when files shrank or vanished on the way.
    void Concluir();

private:
    void Mostrar();

    TnfrmBackup& FJob;
    uint64_t FTotal = 0;
    uint64_t FLidos = 0;
    std::chrono::steady_clock::time_point FUltimaVez{};
};
