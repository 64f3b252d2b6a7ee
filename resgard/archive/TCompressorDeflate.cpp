/*
 * Owns one zlib deflate stream. Reiniciar resets it between entries without allocating it again,
 * and the destructor frees it.
 */
#include "resgard/archive/TCompressorDeflate.h"

#include "common/EErro.h"

namespace {

constexpr int cNivel = 6;
constexpr int cJanelaCrua = -15; // negative: raw deflate, the ZIP entry carries no zlib header
constexpr int cNivelMemoria = 8;

} // namespace

TCompressorDeflate::TCompressorDeflate() {
    // Any result but Z_OK throws, so every constructed object holds a ready stream.
    if (deflateInit2(&FFluxo, cNivel, Z_DEFLATED, cJanelaCrua, cNivelMemoria, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EErro("Não foi possível iniciar a compressão: memória insuficiente.");
}

TCompressorDeflate::~TCompressorDeflate() {
    deflateEnd(&FFluxo);
}

void TCompressorDeflate::Reiniciar() {
    deflateReset(&FFluxo);
}
