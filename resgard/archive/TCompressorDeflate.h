#pragma once

// One zlib deflate stream (raw, level 6), reused from entry to entry so that its memory is taken once.

#include <zlib.h>

class TCompressorDeflate {
public:
    TCompressorDeflate();
    ~TCompressorDeflate();
    TCompressorDeflate(const TCompressorDeflate&) = delete;
    TCompressorDeflate& operator=(const TCompressorDeflate&) = delete;

    // Starts a new entry.
    void Reiniciar();
    z_stream& Fluxo() { return FFluxo; }

private:
    z_stream FFluxo{};
};
