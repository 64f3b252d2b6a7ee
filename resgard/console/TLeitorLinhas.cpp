#include "resgard/console/TLeitorLinhas.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

std::optional<std::string> TLeitorLinhas::TirarLinha() {
    const size_t fim = FPendente.find('\n');
    if (fim == std::string::npos)
        return std::nullopt;
    std::string linha = FPendente.substr(0, fim);
    FPendente.erase(0, fim + 1);
    if (!linha.empty() && linha.back() == '\r')
        linha.pop_back();
    return linha;
}

// Reads what is there; false on time-out or end of input.
bool TLeitorLinhas::Encher(int _AMilissegundos) {
    if (_AMilissegundos >= 0) {
        pollfd p{FDescritor, POLLIN, 0};
        const int n = ::poll(&p, 1, _AMilissegundos);
        if (n == 0) {
            FExpirou = true;
            return false;
        }
        if (n < 0)
            return errno == EINTR;
    }
    char bloco[4096];
    const ssize_t n = ::read(FDescritor, bloco, sizeof bloco);
    if (n < 0 && errno == EINTR)
        return true;
    if (n <= 0) {
        FFim = true;
        return false;
    }
    FPendente.append(bloco, static_cast<size_t>(n));
    return true;
}

std::optional<std::string> TLeitorLinhas::LerLinha() {
    return LerLinha(-1);
}

std::optional<std::string> TLeitorLinhas::LerLinha(int _AMilissegundos) {
    FExpirou = false;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(_AMilissegundos);
    for (;;) {
        if (auto linha = TirarLinha())
            return linha;
        if (FFim) {
            if (FPendente.empty())
                return std::nullopt;
            std::string resto;
            resto.swap(FPendente);
            return resto; // a last line without line end
        }
        int espera = -1;
        if (_AMilissegundos >= 0) {
            const auto falta =
                std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
            espera = static_cast<int>(std::max<int64_t>(falta.count(), 0));
        }
        if (!Encher(espera) && FExpirou)
            return std::nullopt;
    }
}
