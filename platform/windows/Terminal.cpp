#include "platform/Terminal.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>

namespace plataforma {

namespace {

// The console mode to put back, where the control handler's thread can reach it: one console at a time.
std::atomic<DWORD> gModoAnterior{0};
std::atomic<HANDLE> gConsole{nullptr};

} // namespace

bool EhTerminal(TCanalPadrao _ACanal) {
    const DWORD qual = _ACanal == TCanalPadrao::Entrada ? STD_INPUT_HANDLE
                       : _ACanal == TCanalPadrao::Saida ? STD_OUTPUT_HANDLE
                                                        : STD_ERROR_HANDLE;
    DWORD modo = 0;
    return ::GetConsoleMode(::GetStdHandle(qual), &modo) != 0;
}

// A console handle fits in an int: Windows keeps handles within 32 bits so that 32-bit code can share them.
TEcoDesligado::TEcoDesligado(TCanalEntrada& _AEntrada)
    : FDescritor(static_cast<int>(static_cast<intptr_t>(_AEntrada.Nativo()))) {
    const HANDLE console = reinterpret_cast<HANDLE>(_AEntrada.Nativo());
    DWORD modo = 0;
    if (!_AEntrada.EhTerminal() || !::GetConsoleMode(console, &modo))
        return;
    HANDLE nenhum = nullptr;
    if (!gConsole.compare_exchange_strong(nenhum, console))
        return;
    gModoAnterior = modo;
    // What was typed ahead, and so shown, is dropped. The reader shows the line end itself (platform/Canal.h).
    ::FlushConsoleInputBuffer(console);
    FDesligado = ::SetConsoleMode(console, modo & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
    if (!FDesligado)
        gConsole = nullptr;
}

TEcoDesligado::~TEcoDesligado() {
    if (FDesligado)
        RestaurarEcoParaTermino();
}

void RestaurarEcoParaTermino() noexcept {
    if (const HANDLE console = gConsole.exchange(nullptr))
        ::SetConsoleMode(console, gModoAnterior.load());
}

} // namespace plataforma
