/*
 * Turns one column of a fetched Firebird message into the text a cell shows. TextoCampoFb reads
 * the NULL indicator, offset, type and scale from the metadata and dispatches on the type to small
 * helpers for numbers, dates, times, character data and BLOBs. A BLOB is opened on the connection
 * and transaction carried in TCampoFb and read in segments up to a limit. Text BLOBs are cut at a
 * UTF-8 character boundary and binary ones are shown in hexadecimal. AlinhamentoColunaFb masks the
 * type the same way to choose the column's alignment.
 */
#include "quadrel/modulos/ValorCampoFb.h"

#include "common/Texto.h"
#include "platform/Utf8.h"

#include <ibase.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Firebird;

namespace {

constexpr unsigned cConjuntoOctetos = 1; // OCTETS: bytes, not characters
// Size of the buffer handed to getSegment; one call returns at most this many bytes.
constexpr unsigned cTamanhoSegmento = 32768;
// Binary content is shown in hexadecimal; a cell shows its first bytes only.
constexpr size_t cLimiteBlobBinario = 4096;

// Copies the bytes instead of casting the pointer, because an offset into the message buffer need
// not be aligned for T.
template <class T> T Ler(const unsigned char* _AOrigem) {
    T valor;
    std::memcpy(&valor, _AOrigem, sizeof valor);
    return valor;
}

// Two upper-case digits per byte, high nibble first: bytes 0x0A 0xFF give "0AFF".
std::string Hexadecimal(const unsigned char* _ABytes, size_t _ATamanho) {
    static const char cDigitos[] = "0123456789ABCDEF";
    std::string texto;
    texto.reserve(_ATamanho * 2);
    for (size_t i = 0; i < _ATamanho; ++i) {
        texto += cDigitos[_ABytes[i] >> 4];
        texto += cDigitos[_ABytes[i] & 0x0F];
    }
    return texto;
}

// to_chars without a format gives the shortest text that reads back as the same double, always
// with '.' whatever the locale. 64 characters are more than any double needs. A float column is
// widened to double before it reaches here.
std::string TextoFlutuante(double _AValor) {
    char texto[64];
    const auto fim = std::to_chars(texto, texto + sizeof texto, _AValor);
    return std::string(texto, fim.ptr);
}

std::string TextoData(IUtil* _AUtil, ISC_DATE _AData) {
    unsigned ano = 0, mes = 0, dia = 0;
    _AUtil->decodeDate(_AData, &ano, &mes, &dia);
    char texto[16];
    std::snprintf(texto, sizeof texto, "%04u-%02u-%02u", ano, mes, dia);
    return texto;
}

// decodeTime gives the fraction in ten-thousandths of a second, hence the four-digit field: a
// fraction of 5 prints as ".0005". A zero fraction is left out entirely.
std::string TextoHora(IUtil* _AUtil, ISC_TIME _AHora) {
    unsigned hora = 0, minuto = 0, segundo = 0, fracao = 0;
    _AUtil->decodeTime(_AHora, &hora, &minuto, &segundo, &fracao);
    char texto[24];
    if (fracao == 0)
        std::snprintf(texto, sizeof texto, "%02u:%02u:%02u", hora, minuto, segundo);
    else
        std::snprintf(texto, sizeof texto, "%02u:%02u:%02u.%04u", hora, minuto, segundo, fracao);
    return texto;
}

// The whole cut at a character boundary, so the cell never ends in half a character.
std::string CortarTexto(std::string _ATexto, size_t _ALimite) {
    // Each pass moves proximo to the start of the next character and keeps the last start that
    // still fits in _ALimite bytes. With limit 4 and "abcé…", where é takes two bytes, the
    // boundaries are 1, 2 and 3, é would end at 5, and the cut is at 3.
    size_t corte = 0;
    while (corte < _ATexto.size()) {
        size_t proximo = corte;
        plataforma::ProximoCaractereUtf8(_ATexto, proximo);
        if (proximo > _ALimite)
            break;
        corte = proximo;
    }
    _ATexto.resize(corte);
    // The mark is appended after the cut, so the result can be longer than _ALimite by the mark's
    // length.
    return _ATexto + cMarcaCorte;
}

// The BLOB's bytes, at most _ALimite + 1 of them (so a longer one can be told apart).
std::string LerBlob(const TCampoFb& _ACampo, ISC_QUAD _AId, size_t _ALimite) {
    // The loop stops once the content passes _ALimite bytes, so the last segment read can carry it
    // past the limit by up to one segment. Callers only compare the size with the limit. A failing
    // call raises through the throwing status wrapper.
    ThrowStatusWrapper* st = _ACampo.Cliente.St();
    TFb<IBlob> blob(_ACampo.Conexao->openBlob(st, _ACampo.Transacao, &_AId, 0, nullptr));
    std::string conteudo;
    std::vector<char> segmento(cTamanhoSegmento);
    while (conteudo.size() <= _ALimite) {
        unsigned lidos = 0;
        const int resultado = blob->getSegment(st, cTamanhoSegmento, segmento.data(), &lidos);
        if (resultado == IStatus::RESULT_NO_DATA)
            break;
        conteudo.append(segmento.data(), lidos);
    }
    // In the Firebird API a successful close also frees the IBlob interface, and Soltar comes only
    // after close has returned.
    blob->close(st);
    blob.Soltar();
    return conteudo;
}

// A BLOB with sub-type text keeps its bytes up to cLimiteBlobTexto. Any other sub-type becomes
// hexadecimal of at most 4096 bytes. For example, a 5000-byte binary BLOB is marked cut, and its
// first 4096 bytes become 8192 digits followed by cMarcaCorte.
std::string TextoBlob(const TCampoFb& _ACampo, unsigned _AIndice, ISC_QUAD _AId) {
    const bool texto = _ACampo.Formato->getSubType(_ACampo.Cliente.St(), _AIndice) == isc_blob_text;
    const size_t limite = texto ? cLimiteBlobTexto : cLimiteBlobBinario;
    std::string conteudo = LerBlob(_ACampo, _AId, limite);
    const bool cortado = conteudo.size() > limite;
    if (texto)
        return cortado ? CortarTexto(std::move(conteudo), limite) : conteudo;
    return Hexadecimal(reinterpret_cast<const unsigned char*>(conteudo.data()), std::min(conteudo.size(), limite)) +
           (cortado ? cMarcaCorte : "");
}

// OCTETS columns hold raw bytes, so they are shown in hexadecimal. Other character sets are passed
// through byte for byte. A CHAR(3) in UTF-8 that holds "ab" arrives as 12 bytes, and trimming
// leaves "ab".
std::string TextoCaracteres(const unsigned char* _ABytes, size_t _ATamanho, unsigned _AConjunto, bool _AFixo) {
    if (_AConjunto == cConjuntoOctetos)
        return Hexadecimal(_ABytes, _ATamanho);
    std::string texto(reinterpret_cast<const char*>(_ABytes), _ATamanho);
    // A CHAR comes padded with blanks to its size in bytes, which for UTF-8 is four times its characters.
    return _AFixo ? ApararDireita(texto) : texto;
}

} // namespace

// A positive scale multiplies by a power of ten by appending zeros: 12 with scale 2 gives "1200",
// while 0 stays "0". A negative scale puts a point into the digits of the magnitude. For example,
// -5 with scale -3 becomes "5", is padded to "0005", gets its point to read "0.005", and ends as
// "-0.005".
std::string TextoNumeroEscalado(int64_t _AValor, int _AEscala) {
    if (_AEscala >= 0) {
        std::string texto = std::to_string(_AValor);
        return _AValor == 0 ? texto : texto + std::string(static_cast<size_t>(_AEscala), '0');
    }
    const bool negativo = _AValor < 0;
    // Unsigned, so that the smallest BIGINT has a magnitude too.
    const uint64_t magnitude = negativo ? 0 - static_cast<uint64_t>(_AValor) : static_cast<uint64_t>(_AValor);
    std::string digitos = std::to_string(magnitude);
    const size_t casas = static_cast<size_t>(-_AEscala);
    // Padding to one more digit than the decimal places keeps at least one digit before the point.
    if (digitos.size() <= casas)
        digitos.insert(0, casas + 1 - digitos.size(), '0');
    digitos.insert(digitos.size() - casas, 1, '.');
    return negativo ? '-' + digitos : digitos;
}

std::optional<std::string> TextoCampoFb(const TCampoFb& _ACampo, unsigned _AIndice) {
    ThrowStatusWrapper* st = _ACampo.Cliente.St();
    IMessageMetadata* formato = _ACampo.Formato;
    // A non-zero short at the null offset marks NULL, and then the value bytes are not looked at.
    if (Ler<short>(_ACampo.Mensagem + formato->getNullOffset(st, _AIndice)) != 0)
        return std::nullopt;
    const unsigned char* valor = _ACampo.Mensagem + formato->getOffset(st, _AIndice);
    const int escala = formato->getScale(st, _AIndice);
    IUtil* util = _ACampo.Cliente.Util();
    // The low bit of a Firebird type code only says whether the column is nullable, so it is
    // cleared before the switch and both variants share one case.
    switch (formato->getType(st, _AIndice) & ~1u) {
    case SQL_TEXT:
        return TextoCaracteres(valor, formato->getLength(st, _AIndice), formato->getCharSet(st, _AIndice), true);
    case SQL_VARYING:
        // A VARYING value starts with its length in bytes as an unsigned short, with the
        // characters right after it.
        return TextoCaracteres(valor + sizeof(short), Ler<unsigned short>(valor), formato->getCharSet(st, _AIndice),
                               false);
    case SQL_SHORT:
        return TextoNumeroEscalado(Ler<short>(valor), escala);
    case SQL_LONG:
        return TextoNumeroEscalado(Ler<ISC_LONG>(valor), escala);
    case SQL_INT64:
        return TextoNumeroEscalado(Ler<ISC_INT64>(valor), escala);
    case SQL_FLOAT:
        return TextoFlutuante(Ler<float>(valor));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return TextoFlutuante(Ler<double>(valor));
    case SQL_TYPE_DATE:
        return TextoData(util, Ler<ISC_DATE>(valor));
    case SQL_TYPE_TIME:
        return TextoHora(util, Ler<ISC_TIME>(valor));
    // The date and time parts go through the same helpers as DATE and TIME and are joined by one
    // space.
    case SQL_TIMESTAMP: {
        const auto momento = Ler<ISC_TIMESTAMP>(valor);
        return TextoData(util, momento.timestamp_date) + " " + TextoHora(util, momento.timestamp_time);
    }
    case SQL_BOOLEAN:
        // A BOOLEAN is one byte, and any non-zero value reads as TRUE.
        return *valor != 0 ? "TRUE" : "FALSE";
    case SQL_BLOB:
        return TextoBlob(_ACampo, _AIndice, Ler<ISC_QUAD>(valor));
    case SQL_ARRAY:
        return "(array)";
    case SQL_NULL:
        return std::nullopt;
    // An unlisted type shows its masked type code, so the cell still tells which type it was.
    default:
        return "(tipo " + std::to_string(formato->getType(st, _AIndice) & ~1u) + ")";
    }
}

// Only the integer and floating storage types go right. NUMERIC and DECIMAL columns are stored as
// SHORT, LONG or INT64 with a scale, so they are right-aligned too. Every other type goes left.
TAlinhamentoColuna AlinhamentoColunaFb(TClienteFirebird& _ACliente, IMessageMetadata* _AFormato, unsigned _AIndice) {
    switch (_AFormato->getType(_ACliente.St(), _AIndice) & ~1u) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return TAlinhamentoColuna::Direita;
    default:
        return TAlinhamentoColuna::Esquerda;
    }
}
