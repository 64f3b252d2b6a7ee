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

bool EhTerminal(int _ADescritor) {
    return ::isatty(_ADescritor) == 1;
}

TEcoDesligado::TEcoDesligado(int _ADescritor) : FDescritor(_ADescritor) {
    struct termios atual {};
    if (!EhTerminal(_ADescritor) || ::tcgetattr(_ADescritor, &atual) != 0 || gDescritor.load() >= 0)
        return;
    gAnterior = atual;
    gDescritor = _ADescritor;
    atual.c_lflag &= static_cast<tcflag_t>(~ECHO);
    atual.c_lflag |= ECHONL;
    // As getpass does: what was typed ahead, and so shown, is dropped.
    FDesligado = ::tcsetattr(_ADescritor, TCSAFLUSH, &atual) == 0;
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
