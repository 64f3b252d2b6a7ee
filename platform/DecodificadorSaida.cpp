/*
 * Turns a child process's output, which comes in pieces, into UTF-8: valid UTF-8 passes unchanged,
 * and a byte that starts no valid sequence is read as Windows-1252. A sequence cut at the end of a
 * piece waits in FIncompleto and is put before the next piece; after the last piece, only
 * Finalizar hands over what is left.
 */
#include "platform/CodigoPagina.h"
#include "platform/Processo.h"
#include "platform/Utf8.h"

namespace plataforma {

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
        const TSequenciaUtf8 sequencia = LerSequenciaUtf8(resto);
        switch (sequencia.Estado) {
        case TSequenciaUtf8::TEstado::Valida:
            texto.append(resto.substr(0, sequencia.Tamanho));
            i += sequencia.Tamanho;
            break;
        case TSequenciaUtf8::TEstado::Incompleta:
            FIncompleto = resto; // the read cut the sequence: its rest is on the way
            return texto;
        case TSequenciaUtf8::TEstado::Invalida:
            texto += AnsiParaUtf8(resto.substr(0, 1));
            ++i;
            break;
        }
    }
    return texto;
}

std::string TDecodificadorSaida::Finalizar() {
    // Leftover bytes of a cut sequence become one Windows-1252 character each: a lone 0xC3 gives
    // "Ã".
    const std::string texto = AnsiParaUtf8(FIncompleto);
    FIncompleto.clear();
    return texto;
}

} // namespace plataforma
