/*
 * Runs SQL through the Firebird object API. ConsultarInteiroFb reads one integer into a message it
 * builds itself. ExecutarConfirmandoFb prepares a statement, retypes each parameter from the
 * statement's own input description, fills a zeroed message (writing long texts as blobs first),
 * then executes and commits in one transaction. DataHoraFb and AgoraFb build the ISC_TIMESTAMP
 * values those parameters carry.
 */
#include "resgard/firebird/ComandoFirebird.h"

#include "platform/HoraLocal.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

using namespace Firebird;

namespace {

constexpr size_t cMaximoVarchar = 32765; // longest VARCHAR value, in bytes
constexpr size_t cSegmentoBlob = 32768;

// A text longer than any VARCHAR also goes as a BLOB: the server then reports the truncation itself.
bool TextoComoBlob(ThrowStatusWrapper* _ASt, IMessageMetadata* _ADescrita, unsigned _AIndice,
                   const TParametroFb& _AParametro) {
    // Masking the low bit drops the nullable flag, so SQL_BLOB and SQL_BLOB + 1 both match. Texts
    // of 32766 bytes or more go as a blob whatever the column.
    return _AParametro.Tipo == TParametroFb::Texto &&
           ((_ADescrita->getType(_ASt, _AIndice) & ~1u) == SQL_BLOB || _AParametro.ValorTexto.size() > cMaximoVarchar);
}

// The type we hand the value over as; the server converts it to the column's.
void DefinirTipo(ThrowStatusWrapper* _ASt, IMetadataBuilder* _AConstrutor, unsigned _AIndice,
                 const TParametroFb& _AParametro, bool _AComoBlob, unsigned _AConjunto) {
    unsigned tipo = SQL_LONG, tamanho = sizeof(ISC_LONG), conjunto = 0;
    int subtipo = 0;
    if (_AParametro.Tipo == TParametroFb::DataHora) {
        tipo = SQL_TIMESTAMP;
        tamanho = sizeof(ISC_TIMESTAMP);
    } else if (_AComoBlob) {
        tipo = SQL_BLOB;
        tamanho = sizeof(ISC_QUAD);
        subtipo = isc_blob_text;
        conjunto = _AConjunto;
    } else if (_AParametro.Tipo == TParametroFb::Texto) {
        tipo = SQL_VARYING;
        // An empty text still declares a length of one; the length prefix, written as 0, makes the
        // value empty.
        tamanho = static_cast<unsigned>(std::max<size_t>(_AParametro.ValorTexto.size(), 1));
        conjunto = _AConjunto;
    }
    _AConstrutor->setType(_ASt, _AIndice, tipo + 1); // + 1: nullable, with a null flag
    _AConstrutor->setSubType(_ASt, _AIndice, subtipo);
    _AConstrutor->setLength(_ASt, _AIndice, tamanho);
    _AConstrutor->setScale(_ASt, _AIndice, 0);
    _AConstrutor->setCharSet(_ASt, _AIndice, conjunto);
}

ISC_QUAD GravarBlob(TClienteFirebird& _ACliente, IAttachment* _AConexao, ITransaction* _ATransacao,
                    const std::string& _ATexto) {
    ThrowStatusWrapper* st = _ACliente.St();
    ISC_QUAD id{};
    TFb<IBlob> blob(_AConexao->createBlob(st, _ATransacao, &id, 0, nullptr));
    // Writes in segments of cSegmentoBlob: 70000 bytes go as 32768, 32768 and 4464. An empty text
    // writes none and yields an empty blob.
    for (size_t inicio = 0; inicio < _ATexto.size(); inicio += cSegmentoBlob) {
        const size_t tamanho = std::min(cSegmentoBlob, _ATexto.size() - inicio);
        blob->putSegment(st, static_cast<unsigned>(tamanho), _ATexto.data() + inicio);
    }
    blob->close(st);
    // In the object API a successful close also frees the blob, so the wrapper lets go of it
    // rather than releasing it again. id now names the stored blob.
    blob.Soltar();
    return id;
}

// The null flag stays 0: the message starts zeroed.
void GravarValor(TClienteFirebird& _ACliente, IAttachment* _AConexao, ITransaction* _ATransacao,
                 const TParametroFb& _AParametro, bool _AComoBlob, unsigned char* _ADestino) {
    if (_AParametro.Tipo == TParametroFb::Inteiro) {
        std::memcpy(_ADestino, &_AParametro.ValorInteiro, sizeof _AParametro.ValorInteiro);
    } else if (_AParametro.Tipo == TParametroFb::DataHora) {
        std::memcpy(_ADestino, &_AParametro.ValorDataHora, sizeof _AParametro.ValorDataHora);
    } else if (_AComoBlob) {
        const ISC_QUAD id = GravarBlob(_ACliente, _AConexao, _ATransacao, _AParametro.ValorTexto);
        std::memcpy(_ADestino, &id, sizeof id);
    } else {
        // VARCHAR layout is a two-byte length followed by the bytes: "abc" gives 3, then a, b, c.
        // Texts that reach here are at most cMaximoVarchar bytes, so the length fits.
        const auto tamanho = static_cast<unsigned short>(_AParametro.ValorTexto.size());
        std::memcpy(_ADestino, &tamanho, sizeof tamanho);
        std::memcpy(_ADestino + sizeof tamanho, _AParametro.ValorTexto.data(), tamanho);
    }
}

} // namespace

std::optional<ISC_LONG> ConsultarInteiroFb(TClienteFirebird& _ACliente, IAttachment* _AConexao, const char* _ASql) {
    ThrowStatusWrapper* st = _ACliente.St();
    // A one-field output message holding a nullable SQL_LONG; the server converts the query's
    // column to it.
    TFb<IMetadataBuilder> construtor(_ACliente.Master()->getMetadataBuilder(st, 1));
    construtor->setType(st, 0, SQL_LONG + 1);
    construtor->setLength(st, 0, sizeof(ISC_LONG));
    construtor->setScale(st, 0, 0);
    TFb<IMessageMetadata> formato(construtor->getMetadata(st));
    std::vector<unsigned char> saida(formato->getMessageLength(st));
    TFb<ITransaction> transacao(_AConexao->startTransaction(st, 0, nullptr));
    _AConexao->execute(st, transacao.Get(), 0, _ASql, SQL_DIALECT_V6, nullptr, nullptr, formato.Get(), saida.data());
    // Commits before reading, because the value is already in saida.
    ConfirmarFb(_ACliente, transacao);
    short nulo = 0;
    std::memcpy(&nulo, saida.data() + formato->getNullOffset(st, 0), sizeof nulo);
    if (nulo != 0)
        return std::nullopt;
    ISC_LONG valor = 0;
    std::memcpy(&valor, saida.data() + formato->getOffset(st, 0), sizeof valor);
    return valor;
}

void ExecutarConfirmandoFb(TClienteFirebird& _ACliente, IAttachment* _AConexao, const char* _ASql,
                           const std::vector<TParametroFb>& _AParametros, unsigned _AConjunto) {
    ThrowStatusWrapper* st = _ACliente.St();
    TFb<ITransaction> transacao(_AConexao->startTransaction(st, 0, nullptr));
    TFb<IStatement> comando(
        _AConexao->prepare(st, transacao.Get(), 0, _ASql, SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA));
    TFb<IMessageMetadata> descrita(comando->getInputMetadata(st));
    // The builder starts from the statement's own parameter description, so parameter indexes
    // match the statement's placeholders in order.
    TFb<IMetadataBuilder> construtor(descrita->getBuilder(st));
    std::vector<bool> comoBlob;
    for (unsigned i = 0; i < _AParametros.size(); ++i) {
        comoBlob.push_back(TextoComoBlob(st, descrita.Get(), i, _AParametros[i]));
        DefinirTipo(st, construtor.Get(), i, _AParametros[i], comoBlob[i], _AConjunto);
    }
    TFb<IMessageMetadata> formato(construtor->getMetadata(st));
    // The vector starts zeroed, which leaves every null flag at not null.
    std::vector<unsigned char> entrada(formato->getMessageLength(st));
    for (unsigned i = 0; i < _AParametros.size(); ++i)
        GravarValor(_ACliente, _AConexao, transacao.Get(), _AParametros[i], comoBlob[i],
                    entrada.data() + formato->getOffset(st, i));
    comando->execute(st, transacao.Get(), formato.Get(), entrada.data(), nullptr, nullptr);
    // free ends the statement and frees it, so the wrapper lets go of it. The commit is reached
    // only when execute did not throw.
    comando->free(st);
    comando.Soltar();
    ConfirmarFb(_ACliente, transacao);
}

ISC_TIMESTAMP DataHoraFb(IUtil* _AUtil, int _AAno, int _AMes, int _ADia, int _AHora, int _AMinuto, int _ASegundo,
                         unsigned _ADecimosMilesimos) {
    ISC_TIMESTAMP momento;
    momento.timestamp_date = _AUtil->encodeDate(_AAno, _AMes, _ADia);
    // The time takes ten-thousandths of a second.
    momento.timestamp_time = _AUtil->encodeTime(_AHora, _AMinuto, _ASegundo, _ADecimosMilesimos);
    return momento;
}

ISC_TIMESTAMP AgoraFb(IUtil* _AUtil) {
    using namespace std::chrono;
    const auto agora = system_clock::now();
    // Flooring to whole seconds, and taking the fraction from the same instant, keeps the date,
    // the time and the fraction consistent.
    const auto segundos = floor<seconds>(agora);
    const std::time_t momento = system_clock::to_time_t(segundos);
    const plataforma::THoraLocal local = plataforma::HoraLocal(momento);
    // Microseconds divided by 100 give ten-thousandths: 123456 µs past the second becomes 1234.
    const auto fracao = static_cast<unsigned>(duration_cast<microseconds>(agora - segundos).count() / 100);
    return DataHoraFb(_AUtil, local.Ano, local.Mes, local.Dia, local.Hora, local.Minuto, local.Segundo, fracao);
}
