#include "platform/Terminal.h"

#include <atomic>

#include <termios.h>
#include <unistd.h>

namespace plataforma {

namespace {

// The settings to put back, where a signal handler can reach them without locking: one terminal at a time.
struct termios gAnterior {};
std::atomic<int> gDescritor{-1};
static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

bool EhTerminal(TCanalPadrao _ACanal) {
    const int descritor = _ACanal == TCanalPadrao::Entrada ? STDIN_FILENO
                          : _ACanal == TCanalPadrao::Saida ? STDOUT_FILENO
                                                           : STDERR_FILENO;
    return ::isatty(descritor) == 1;
}

TEcoDesligado::TEcoDesligado(TCanalEntrada& _AEntrada) : FDescritor(static_cast<int>(_AEntrada.Nativo())) {
    struct termios atual {};
    if (!_AEntrada.EhTerminal() || ::tcgetattr(FDescritor, &atual) != 0 || gDescritor.load() >= 0)
        return;
    gAnterior = atual;
    gDescritor = FDescritor;
    atual.c_lflag &= static_cast<tcflag_t>(~ECHO);
    atual.c_lflag |= ECHONL;
    // As getpass does: what was typed ahead, and so shown, is dropped.
    FDesligado = ::tcsetattr(FDescritor, TCSAFLUSH, &atual) == 0;
    if (!FDesligado)
        gDescritor = -1;
}

TEcoDesligado::~TEcoDesligado() {
    if (!FDesligado)
        return;
    ::tcsetattr(FDescritor, TCSANOW, &gAnterior);
    gDescritor = -1;
}

void RestaurarEcoParaTermino() noexcept {
    const int descritor = gDescritor.exchange(-1);
    if (descritor >= 0)
        ::tcsetattr(descritor, TCSANOW, &gAnterior);
}

} // namespace plataforma
