#pragma once

// Statements with "?" parameters through the Firebird client, each in a transaction of its own that is
// committed right after it (what a connection with automatic commit does).

#include "common/firebird/ClienteFirebird.h"

#include <optional>
#include <string>
#include <vector>

// One value for a "?" of a statement. A text goes as a BLOB where the statement expects one (a text BLOB
// column, any length) and as a VARCHAR elsewhere.
struct TParametroFb {
    enum TTipo { Inteiro, DataHora, Texto } Tipo;
    ISC_LONG ValorInteiro = 0;
    ISC_TIMESTAMP ValorDataHora{};
    std::string ValorTexto;

    static TParametroFb DeInteiro(ISC_LONG _AValor) { return {Inteiro, _AValor, {}, {}}; }
    static TParametroFb DeDataHora(ISC_TIMESTAMP _AValor) { return {DataHora, 0, _AValor, {}}; }
    static TParametroFb DeTexto(const std::string& _AValor) { return {Texto, 0, {}, _AValor}; }
};

// The first column of the first row as an integer; empty for NULL.
std::optional<ISC_LONG> ConsultarInteiroFb(TClienteFirebird& _ACliente, Firebird::IAttachment* _AConexao,
                                           const char* _ASql);

// Firebird's numbers of the character sets that texts are handed over in.
inline constexpr unsigned cConjuntoNoneFb = 0;
inline constexpr unsigned cConjuntoUtf8Fb = 4;

// Texts go in the character set _AConjunto (their bytes as they are for NONE).
void ExecutarConfirmandoFb(TClienteFirebird& _ACliente, Firebird::IAttachment* _AConexao, const char* _ASql,
                           const std::vector<TParametroFb>& _AParametros, unsigned _AConjunto = cConjuntoUtf8Fb);

ISC_TIMESTAMP DataHoraFb(Firebird::IUtil* _AUtil, int _AAno, int _AMes, int _ADia, int _AHora = 0, int _AMinuto = 0,
                         int _ASegundo = 0, unsigned _ADecimosMilesimos = 0);
// The local date and time of now.
ISC_TIMESTAMP AgoraFb(Firebird::IUtil* _AUtil);
