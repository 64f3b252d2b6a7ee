/*
 * Cuts tokens out of texts with positions counted from 1, builds separated lists, shows messages
 * through a replaceable function, and times stretches of the run with the steady clock. PegarToken
 * does the cutting that CortarToken, PrimeiroToken and DividirTexto all rely on. The message
 * function is a function-local static: MostrarMensagem calls it, and DefinirExibidorMensagem swaps
 * it and hands back the previous one. A TCronometro needs IniciarCronometro before PararCronometro
 * or TempoDecorrido, which measure from that start.
 */
#include "common/nUtilMini.h"

#include "common/Texto.h"
#include "platform/Caminhos.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

// Searches from position max(_APosicao,1) and takes the text up to the separator or the end. For
// "a;bc;d" at position 3 with ";", the ';' at index 4 gives length 4+1-3=2, token "bc", and the
// position moves to 3+2+1=6. A position outside the text gives an empty token. With an empty
// separator the length is 0 and the position does not move.
std::string PegarToken(const std::string& _ATexto, int64_t& _APosicao, const std::string& _ASeparador) {
    const int64_t tamanho = static_cast<int64_t>(_ATexto.size());
    const int64_t inicio = std::max<int64_t>(_APosicao, 1);
    const size_t achado =
        inicio - 1 <= tamanho ? _ATexto.find(_ASeparador, static_cast<size_t>(inicio - 1)) : std::string::npos;
    const int64_t comprimento =
        achado != std::string::npos ? static_cast<int64_t>(achado) + 1 - _APosicao : tamanho - _APosicao + 1;
    std::string token;
    if (_APosicao >= 1 && _APosicao <= tamanho && comprimento > 0)
        token = _ATexto.substr(static_cast<size_t>(_APosicao - 1), static_cast<size_t>(comprimento));
    _APosicao += comprimento + static_cast<int64_t>(_ASeparador.size());
    return token;
}

std::string CortarToken(std::string& _ATexto, const std::string& _ASeparador) {
    int64_t posicao = 1;
    std::string token = PegarToken(_ATexto, posicao, _ASeparador);
    // Keeps what follows the new position; once that passes the end, the rest is empty. So "a;"
    // leaves "" and a trailing separator adds no empty part, while "a;;b" still yields "a", "" and
    // "b".
    _ATexto = posicao - 1 < static_cast<int64_t>(_ATexto.size()) ? _ATexto.substr(static_cast<size_t>(posicao - 1))
                                                                 : std::string();
    return token;
}

std::string PrimeiroToken(const std::string& _ATexto, const std::string& _ASeparador) {
    int64_t posicao = 1;
    return PegarToken(_ATexto, posicao, _ASeparador);
}

std::vector<std::string> DividirTexto(std::string _ATexto, const std::string& _ASeparador) {
    std::vector<std::string> partes;
    if (_ASeparador.empty()) { // nothing to cut at (and cutting at "" would never shorten the text)
        if (!_ATexto.empty())
            partes.push_back(std::move(_ATexto));
        return partes;
    }
    // Each cut removes at least a separator or the whole rest, so the loop ends.
    while (!_ATexto.empty())
        partes.push_back(CortarToken(_ATexto, _ASeparador));
    return partes;
}

void AcrescentarTexto(std::string& _AColetado, const std::string& _AEntrada, const std::string& _ASeparador,
                      bool _ASomenteSeAusente) {
    // Wrapping both sides in separators matches whole entries only: with collected "ab" and
    // separator ";", the search for ";b;" in ";ab;" fails, so "b" is added.
    if (_ASomenteSeAusente &&
        MaiusculasAscii(_ASeparador + _AColetado + _ASeparador)
                .find(MaiusculasAscii(_ASeparador + _AEntrada + _ASeparador)) != std::string::npos)
        return;
    if (!_AColetado.empty())
        _AColetado += _ASeparador;
    _AColetado += _AEntrada;
}

namespace {
TExibidorMensagem& Exibidor() {
    // The default writes to standard output, turning CR LF into LF.
    static TExibidorMensagem exibidor = [](const std::string& texto) {
        std::cout << SubstituirTudo(texto, "\r\n", "\n") << std::endl;
    };
    return exibidor;
}
} // namespace

void MostrarMensagem(const std::string& _ATexto) {
    Exibidor()(_ATexto);
}

TExibidorMensagem DefinirExibidorMensagem(TExibidorMensagem _AExibidor) {
    // The moved-from static is overwritten right away, so it is never called in its moved-from
    // state.
    TExibidorMensagem anterior = std::move(Exibidor());
    Exibidor() = std::move(_AExibidor);
    return anterior;
}

std::string PastaTemp() {
    return plataforma::PastaPrograma() + "Temp" + plataforma::cSeparador;
}

namespace {
// The steady clock counts nanoseconds: its frequency is fixed for the program's life.
constexpr double cFrequencia = 1e9;
// Counts from the steady clock's unspecified epoch, so only differences between two readings mean
// anything.
int64_t ContadorAgora() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void IniciarCronometro(TCronometro& _ACronometro) {
    _ACronometro.Inicio = ContadorAgora();
}

void PararCronometro(TCronometro& _ACronometro) {
    _ACronometro.Fim = ContadorAgora();
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    _ACronometro.Microssegundos = static_cast<int64_t>(
        std::nearbyint(static_cast<double>(_ACronometro.Fim - _ACronometro.Inicio) / (cFrequencia / 1e6)));
}

std::string TempoDecorrido(TCronometro& _ACronometro) {
    PararCronometro(_ACronometro);
    return FormatarMicrossegundos(_ACronometro.Microssegundos);
}

std::string FormatarMicrossegundos(int64_t _AMicrossegundos) {
    // Takes the magnitude by unsigned negation, so INT64_MIN does not overflow.
    const uint64_t u =
        _AMicrossegundos < 0 ? 0 - static_cast<uint64_t>(_AMicrossegundos) : static_cast<uint64_t>(_AMicrossegundos);
    // Masks round(sqrt(u/800000)) characters, capped at 8, with the division done in integers
    // first. Under 800000 µs nothing is masked; 3200000 µs gives 4, sqrt 2, so "00:00:03,200.000"
    // becomes "00:00:03,200.0##". From 4 masks up, the count also covers the '.' and ','.
    const auto ocultos =
        static_cast<size_t>(std::min<long long>(std::llround(std::sqrt(static_cast<double>(u / 800000))), 8));
    char buffer[64];
    // %02llu only sets a minimum width, so 100 hours or more just widen the first field.
    std::snprintf(
        buffer, sizeof buffer, "%02llu:%02llu:%02llu,%03llu.%03llu", static_cast<unsigned long long>(u / 3600000000ULL),
        static_cast<unsigned long long>(u / 60000000ULL % 60), static_cast<unsigned long long>(u / 1000000ULL % 60),
        static_cast<unsigned long long>(u / 1000ULL % 1000), static_cast<unsigned long long>(u % 1000));
    std::string texto = buffer;
    texto.replace(texto.size() - ocultos, ocultos, ocultos, '#');
    // The sign goes in front after masking, so it is never replaced by '#'.
    return _AMicrossegundos < 0 ? "-" + texto : texto;
}
