/*
 * Reads and writes through pipe or standard-input descriptors. TCanalEntrada closes its descriptor
 * only when it owns it, so the shared standard input is never closed, while TCanalSaida always
 * closes its own. CriarPipe makes a connected pair with both ends closed on exec.
 */
#include "platform/Canal.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace plataforma {

namespace {
int Descritor(intptr_t _ANativo) {
    return static_cast<int>(_ANativo);
}
} // namespace

void TCanalEntrada::Fechar() noexcept {
    if (FNativo >= 0 && FProprio)
        ::close(Descritor(FNativo));
    FNativo = -1;
    FProprio = false;
}

// A negative timeout skips poll and blocks in read; otherwise no data in time gives TempoEsgotado,
// a signal gives Interrompida, and any other error or end of file gives Fim.
TLeitura TCanalEntrada::Ler(std::string& _ADestino, int _AMilissegundos) {
    if (_AMilissegundos >= 0) {
        pollfd aguardado{Descritor(FNativo), POLLIN, 0};
        const int prontos = ::poll(&aguardado, 1, _AMilissegundos);
        if (prontos == 0)
            return TLeitura::TempoEsgotado;
        if (prontos < 0)
            return errno == EINTR ? TLeitura::Interrompida : TLeitura::Fim;
    }
    char bloco[4096];
    const ssize_t lidos = ::read(Descritor(FNativo), bloco, sizeof bloco);
    if (lidos < 0 && errno == EINTR)
        return TLeitura::Interrompida;
    if (lidos <= 0)
        return TLeitura::Fim;
    // Appended, so what _ADestino already holds is kept.
    _ADestino.append(bloco, static_cast<size_t>(lidos));
    return TLeitura::Dados;
}

bool TCanalEntrada::EhTerminal() const {
    return FNativo >= 0 && ::isatty(Descritor(FNativo)) == 1;
}

TCanalEntrada& EntradaPadrao() {
    static TCanalEntrada entrada(STDIN_FILENO, false);
    return entrada;
}

void TCanalSaida::Fechar() noexcept {
    if (FNativo >= 0)
        ::close(Descritor(FNativo));
    FNativo = -1;
}

int TCanalSaida::Escrever(std::string_view _ATexto) {
    while (!_ATexto.empty()) {
        const ssize_t n = ::write(Descritor(FNativo), _ATexto.data(), _ATexto.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // Each partial write shrinks the view until nothing is left.
        _ATexto.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

int CriarPipe(TPipe& _APipe) {
    int extremos[2];
    if (::pipe2(extremos, O_CLOEXEC) != 0)
        return errno;
    _APipe.Leitura = TCanalEntrada(extremos[0], true);
    _APipe.Escrita = TCanalSaida(extremos[1]);
    return 0;
}

} // namespace plataforma
