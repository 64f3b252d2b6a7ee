#include "resgard/archive/AcompanhamentoZip.h"

#include "resgard/core/Resgard_U.h"

#include <algorithm>

namespace {

// Often enough for a bar that moves and a cancel that answers; rarely enough to cost nothing.
constexpr auto cIntervalo = std::chrono::milliseconds(250);
constexpr int64_t cMaximo = 100;

} // namespace

void TAcompanhamentoZip::Comecar(uint64_t _ATotal) {
    FTotal = _ATotal;
    FLidos = 0;
    FJob.CancelZip = false;
    Mostrar();
}

void TAcompanhamentoZip::Lidos(uint64_t _ABytes) {
    FLidos += _ABytes;
    if (std::chrono::steady_clock::now() - FUltimaVez >= cIntervalo)
        Mostrar();
    if (FJob.CancelZip)
        throw ECancelamentoZip();
}

void TAcompanhamentoZip::Concluir() {
    FJob.DefinirProgressoPosicao(cMaximo);
}

void TAcompanhamentoZip::Mostrar() {
    // A file that grew while it was read brings more bytes than the walk counted.
    const uint64_t parte = FTotal == 0 ? 0 : std::min<uint64_t>(FLidos, FTotal) * cMaximo / FTotal;
    FJob.DefinirProgressoPosicao(static_cast<int64_t>(parte));
    FJob.Interface().ProcessarMensagens();
    FUltimaVez = std::chrono::steady_clock::now();
}
