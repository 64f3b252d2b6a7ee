#include "common/nBase64.h"

#include <openssl/evp.h>

#include <cstdint>

std::string CodificarBase64(std::string_view _ABytes) {
    // EVP_EncodeBlock takes an int: long inputs go in pieces of whole groups of three bytes.
    constexpr size_t cPedaco = 3 << 20;
    std::string saida;
    saida.reserve((_ABytes.size() + 2) / 3 * 4);
    for (size_t inicio = 0; inicio < _ABytes.size(); inicio += cPedaco) {
        const std::string_view pedaco = _ABytes.substr(inicio, cPedaco);
        std::string bloco((pedaco.size() + 2) / 3 * 4 + 1, '\0'); // room for the terminating zero it writes
        const int n =
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(bloco.data()),
                            reinterpret_cast<const unsigned char*>(pedaco.data()), static_cast<int>(pedaco.size()));
        saida.append(bloco.data(), static_cast<size_t>(n));
    }
    return saida;
}

namespace {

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

std::string DecodificarBase64Tolerante(std::string_view _ATexto) {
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
    while (letras > 0 && _ATexto.size() - letras < 2 && _ATexto[letras - 1] == '=')
        --letras;
    for (size_t i = 0; i < letras; ++i)
        if (!EhLetraBase64(_ATexto[i]))
            return false;
    return true;
}
