#pragma once

// The text of one column of a fetched row, whatever the column's type, as the executor shows it: numbers with
// "." as decimal separator and their scale's digits, dates as YYYY-MM-DD, times as HH:MM:SS with the fraction
// when there is one, text BLOBs by their content, binary values in hexadecimal.

#include "common/firebird/ClienteFirebird.h"

#include <optional>
#include <string>

// How a column's values read best: numbers to the right.
enum class TAlinhamentoColuna { Esquerda, Direita };

// The longest text BLOB content a cell holds, in bytes; a longer one is cut at a character and ends in " […]".
inline constexpr size_t cLimiteBlobTexto = 64 * 1024;
inline constexpr const char* cMarcaCorte = " […]";

struct TCampoFb {
    TClienteFirebird& Cliente;
    Firebird::IAttachment* Conexao;
    Firebird::ITransaction* Transacao; // for the BLOBs
    Firebird::IMessageMetadata* Formato;
    const unsigned char* Mensagem;
};

// Empty for NULL.
std::optional<std::string> TextoCampoFb(const TCampoFb& _ACampo, unsigned _AIndice);

TAlinhamentoColuna AlinhamentoColunaFb(TClienteFirebird& _ACliente, Firebird::IMessageMetadata* _AFormato,
                                       unsigned _AIndice);

// The integer value with _AEscala digits after the point (scale -2: 12345 is "123.45").
std::string TextoNumeroEscalado(int64_t _AValor, int _AEscala);
