/*
 * Cuts the text read from the input channel into lines, keeping whatever follows the last line end
 * in FPendente for later calls. LerLinha first hands out a whole line already held, then, once
 * input has ended, the unended rest a single time; otherwise it waits for more data until the
 * deadline. A time-out sets FExpirou and returns nothing.
 */
#include "resgard/console/TLeitorLinhas.h"

#include <algorithm>
#include <chrono>

std::optional<std::string> TLeitorLinhas::TirarLinha() {
    const size_t fim = FPendente.find('\n');
    if (fim == std::string::npos)
        return std::nullopt;
    std::string linha = FPendente.substr(0, fim);
    // fim + 1 removes the '\n' as well, so the next search starts on the following line.
    FPendente.erase(0, fim + 1);
    // Input with CR LF line ends gives the same lines: "sim\r\n" yields "sim".
    if (!linha.empty() && linha.back() == '\r')
        linha.pop_back();
    return linha;
}

// Reads what is there; false on time-out or end of input.
bool TLeitorLinhas::Encher(int _AMilissegundos) {
    switch (FEntrada.Ler(FPendente, _AMilissegundos)) {
    case plataforma::TLeitura::TempoEsgotado:
        FExpirou = true;
        return false;
    case plataforma::TLeitura::Fim:
        FFim = true;
        return false;
    default: // data, or a signal came: the caller looks again
        return true;
    }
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
            // The swap leaves FPendente empty, so the next call at end of input returns nothing.
            resto.swap(FPendente);
            return resto; // a last line without line end
        }
        int espera = -1;
        if (_AMilissegundos >= 0) {
            const auto falta =
                std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
            // Clamped at 0 so a deadline already past never becomes -1, the value LerLinha() uses
            // to wait without a limit.
            espera = static_cast<int>(std::max<int64_t>(falta.count(), 0));
        }
        // Encher also returns false at end of input; then FExpirou stays false and the loop goes
        // round to give out the rest. On a signal it returns true, and the wait is worked out
        // again from the same deadline.
        if (!Encher(espera) && FExpirou)
            return std::nullopt;
    }
}
