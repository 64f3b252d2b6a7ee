#include "platform/CodigoPagina.h"
#include "platform/Processo.h"

namespace plataforma {

namespace {

// A byte that opens a UTF-8 sequence: its length and the range its second byte must lie in (which rules out
// overlong forms, surrogates and code points above U+10FFFF). Tamanho 0: it opens none.
struct TAbertura {
    size_t Tamanho = 0;
    unsigned char Minimo = 0x80;
    unsigned char Maximo = 0xBF;
};

TAbertura Abertura(unsigned char _AByte) {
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

// How many bytes from the start of _ADados form a valid sequence, or its valid beginning when the data end
// early; 0 when the first byte opens no valid sequence.
size_t BytesValidos(std::string_view _ADados) {
    const TAbertura abertura = Abertura(static_cast<unsigned char>(_ADados[0]));
    if (abertura.Tamanho == 0)
        return 0;
    size_t validos = 1;
    for (; validos < abertura.Tamanho && validos < _ADados.size(); ++validos) {
        const unsigned char byte = static_cast<unsigned char>(_ADados[validos]);
        const unsigned char minimo = validos == 1 ? abertura.Minimo : 0x80;
        const unsigned char maximo = validos == 1 ? abertura.Maximo : 0xBF;
        if (byte < minimo || byte > maximo)
            return 0;
    }
    return validos;
}

} // namespace

std::string TDecodificadorSaida::Decodificar(std::string_view _ABytes) {
    const std::string dados = FIncompleto + std::string(_ABytes);
    FIncompleto.clear();
    std::string texto;
    texto.reserve(dados.size());
    for (size_t i = 0; i < dados.size();) {
        if (static_cast<unsigned char>(dados[i]) < 0x80) {
            texto += dados[i++];
            continue;
        }
        const std::string_view resto = std::string_view(dados).substr(i);
        const size_t validos = BytesValidos(resto);
        const size_t tamanho = Abertura(static_cast<unsigned char>(dados[i])).Tamanho;
        if (validos > 0 && validos == tamanho) {
            texto.append(resto.substr(0, validos));
            i += validos;
        } else if (validos > 0 && validos == resto.size()) {
            FIncompleto = resto; // the read cut the sequence: its rest is on the way
            break;
        } else {
            texto += AnsiParaUtf8(resto.substr(0, 1));
            ++i;
        }
    }
    return texto;
}

std::string TDecodificadorSaida::Finalizar() {
    const std::string texto = AnsiParaUtf8(FIncompleto);
    FIncompleto.clear();
    return texto;
}

} // namespace plataforma
