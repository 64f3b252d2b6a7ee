/*
 * Strict UTF-8 decoding and encoding. Abertura classifies a lead byte by the length of its
 * sequence and the range its second byte may take. LerSequenciaUtf8 builds a code point from the
 * lead byte's payload bits plus six bits from each continuation byte. ProximoCaractereUtf8 and
 * Utf8Valido walk a text through LerSequenciaUtf8, and Utf8Valido uses FimAscii to jump over ASCII
 * runs eight bytes at a time. AcrescentarUtf8 goes the other way, from a code point to bytes.
 */
#include "platform/Utf8.h"

#include <cstdint>
#include <cstring>

namespace plataforma {
namespace {

// A byte that begins a sequence: its length and the range its second byte must lie in, which rules out
// overlong forms, surrogates and code points above U+10FFFF. Tamanho 0: it begins none.
struct TAbertura {
    size_t Tamanho = 0;
    unsigned char Minimo = 0x80;
    unsigned char Maximo = 0xBF;
};

// The narrowed second-byte ranges do the strictness. After 0xE0 it must be at least 0xA0, since
// 0xE0 0x80..0x9F would be an overlong form below U+0800. After 0xED it stops at 0x9F, which keeps
// out the surrogates. After 0xF0 it starts at 0x90, and after 0xF4 it stops at 0x8F, which caps
// the result at U+10FFFF. Continuation bytes, 0xC0, 0xC1 and 0xF5 and up all fall through to
// Tamanho 0.
TAbertura Abertura(unsigned char _AByte) {
    if (_AByte < 0x80)
        return {1, 0, 0};
    if (_AByte >= 0xC2 && _AByte <= 0xDF)
        return {2, 0x80, 0xBF};
    if (_AByte == 0xE0)
        return {3, 0xA0, 0xBF};
    if (_AByte == 0xED)
        return {3, 0x80, 0x9F};
    if (_AByte >= 0xE1 && _AByte <= 0xEF)
        return {3, 0x80, 0xBF};
    if (_AByte == 0xF0)
        return {4, 0x90, 0xBF};
    if (_AByte >= 0xF1 && _AByte <= 0xF3)
        return {4, 0x80, 0xBF};
    if (_AByte == 0xF4)
        return {4, 0x80, 0x8F};
    return {};
}

// Masks for the payload bits of the lead byte, indexed by sequence length; index 0 is never used.
constexpr unsigned char cBitsPrimeiro[] = {0, 0x7F, 0x1F, 0x0F, 0x07};

} // namespace

TSequenciaUtf8 LerSequenciaUtf8(std::string_view _ADados) {
    using TEstado = TSequenciaUtf8::TEstado;
    // Reads the first byte without a check, so an empty view is not allowed.
    const auto primeiro = static_cast<unsigned char>(_ADados[0]);
    const TAbertura abertura = Abertura(primeiro);
    if (abertura.Tamanho == 0)
        return {};
    // Example: "é" is C3 A9. C3 & 0x1F gives 0x03, then (0x03 << 6) | (A9 & 0x3F) gives 0xE9.
    char32_t codigo = primeiro & cBitsPrimeiro[abertura.Tamanho];
    size_t lidos = 1;
    for (; lidos < abertura.Tamanho; ++lidos) {
        // When the data run out partway, the result reports how many bytes were valid so far
        // instead of calling the sequence invalid.
        if (lidos == _ADados.size())
            return {TEstado::Incompleta, lidos, 0};
        const auto byte = static_cast<unsigned char>(_ADados[lidos]);
        // Only the second byte has a narrowed range; every later byte may be any continuation byte
        // 0x80..0xBF.
        const unsigned char minimo = lidos == 1 ? abertura.Minimo : 0x80;
        const unsigned char maximo = lidos == 1 ? abertura.Maximo : 0xBF;
        // A bad continuation byte anywhere gives the default result, Invalida with Tamanho 1.
        if (byte < minimo || byte > maximo)
            return {};
        codigo = codigo << 6 | (byte & 0x3F);
    }
    return {TEstado::Valida, lidos, codigo};
}

char32_t ProximoCaractereUtf8(std::string_view _ATexto, size_t& _APosicao) {
    const TSequenciaUtf8 sequencia = LerSequenciaUtf8(_ATexto.substr(_APosicao));
    // Invalid and incomplete sequences both move just one byte. So "\xE2\x82" at the end yields
    // two U+FFFD: first the E2, then the 82, which begins no sequence.
    if (sequencia.Estado != TSequenciaUtf8::TEstado::Valida) {
        ++_APosicao;
        return 0xFFFD;
    }
    _APosicao += sequencia.Tamanho;
    return sequencia.Codigo;
}

// Picks the length by range. Example: U+20AC gives 0xE0|2 = E2, 0x80|(0x82&0x3F) = 82 and
// 0x80|0x2C = AC.
void AcrescentarUtf8(std::string& _ASaida, char32_t _ACodigo) {
    const char32_t c = _ACodigo;
    if (c < 0x80) {
        _ASaida += static_cast<char>(c);
    } else if (c < 0x800) {
        _ASaida += static_cast<char>(0xC0 | (c >> 6));
        _ASaida += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        _ASaida += static_cast<char>(0xE0 | (c >> 12));
        _ASaida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        _ASaida += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        _ASaida += static_cast<char>(0xF0 | (c >> 18));
        _ASaida += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        _ASaida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        _ASaida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

size_t FimAscii(std::string_view _ATexto, size_t _AInicio) {
    size_t i = _AInicio;
    // Loads each eight-byte block with memcpy, so no aligned read is needed. Any byte with its top
    // bit set stops the block loop, and the byte loop below then finds its exact place.
    for (; i + 8 <= _ATexto.size(); i += 8) {
        uint64_t bloco;
        std::memcpy(&bloco, _ATexto.data() + i, 8);
        if (bloco & 0x8080808080808080ULL)
            break;
    }
    // Also covers the tail of fewer than eight bytes.
    while (i < _ATexto.size() && static_cast<unsigned char>(_ATexto[i]) < 0x80)
        ++i;
    return i;
}

bool Utf8Valido(std::string_view _ATexto) {
    // Each round skips an ASCII run and then checks one multibyte sequence. An incomplete sequence
    // at the end counts as invalid.
    for (size_t i = FimAscii(_ATexto); i < _ATexto.size(); i = FimAscii(_ATexto, i)) {
        const TSequenciaUtf8 sequencia = LerSequenciaUtf8(_ATexto.substr(i));
        if (sequencia.Estado != TSequenciaUtf8::TEstado::Valida)
            return false;
        i += sequencia.Tamanho;
    }
    return true;
}

bool SomenteAscii(std::string_view _ATexto) {
    return FimAscii(_ATexto) == _ATexto.size();
}

} // namespace plataforma
