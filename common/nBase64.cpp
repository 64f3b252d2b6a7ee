/*
 * Encodes bytes as standard base64 (A-Z, a-z, 0-9, + and /, with = padding), decodes it leniently
 * and tests whether a text is well-formed base64. Decoding reads whole four-letter groups only and
 * maps unknown letters to 0. It then drops one output byte for each of the last two letters of the
 * final group that is "=".
 */
#include "common/nBase64.h"

#include <cstdint>

namespace {

constexpr char cAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool EhLetraBase64(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

uint32_t ValorBase64(char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint32_t>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<uint32_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<uint32_t>(c - '0' + 52);
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0;
}

} // namespace

std::string CodificarBase64(std::string_view _ABytes) {
    std::string saida;
    // Every 3 input bytes, or the part left at the end, give 4 letters: 4 bytes reserve 8.
    saida.reserve((_ABytes.size() + 2) / 3 * 4);
    const auto byte = [&](size_t i) { return i < _ABytes.size() ? static_cast<unsigned char>(_ABytes[i]) : 0u; };
    for (size_t i = 0; i < _ABytes.size(); i += 3) {
        const uint32_t grupo = uint32_t{byte(i)} << 16 | uint32_t{byte(i + 1)} << 8 | byte(i + 2);
        // The last group may lack one or two bytes: as many "=" stand for them.
        const size_t faltam = i + 3 > _ABytes.size() ? i + 3 - _ABytes.size() : 0;
        for (size_t k = 0; k < 4; ++k)
            saida += k + faltam >= 4 ? '=' : cAlfabeto[grupo >> (18 - 6 * k) & 63];
    }
    return saida;
}

std::string DecodificarBase64Tolerante(std::string_view _ATexto) {
    // Letters past the last full group of four are ignored.
    const size_t grupos = _ATexto.size() / 4;
    std::string saida;
    saida.reserve(grupos * 3);
    for (size_t g = 0; g < grupos; ++g) {
        uint32_t bloco = 0;
        for (size_t k = 0; k < 4; ++k)
            bloco = bloco << 6 | ValorBase64(_ATexto[g * 4 + k]);
        saida += static_cast<char>(bloco >> 16);
        saida += static_cast<char>(bloco >> 8);
        saida += static_cast<char>(bloco);
    }
    const size_t usado = grupos * 4;
    // "xx==" decodes to three bytes here, and the two checks drop two of them, leaving one.
    if (usado >= 1 && _ATexto[usado - 1] == '=')
        saida.pop_back();
    if (usado >= 2 && _ATexto[usado - 2] == '=' && !saida.empty())
        saida.pop_back();
    return saida;
}

bool EhBase64(std::string_view _ATexto) {
    if (_ATexto.empty() || _ATexto.size() % 4 != 0)
        return false;
    size_t letras = _ATexto.size();
    // Up to two trailing "=" are set aside; every other character must be a base64 letter, so an
    // "=" anywhere else fails.
    while (letras > 0 && _ATexto.size() - letras < 2 && _ATexto[letras - 1] == '=')
        --letras;
    for (size_t i = 0; i < letras; ++i)
        if (!EhLetraBase64(_ATexto[i]))
            return false;
    return true;
}
