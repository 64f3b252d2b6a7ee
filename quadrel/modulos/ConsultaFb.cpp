/*
 * Reads a single text value from a Firebird attachment and classifies Firebird errors by their
 * status codes. ConsultarTextoFb starts its own read transaction, prepares the statement and binds
 * every parameter as UTF-8 text. It then fetches at most the first row, converts its first column
 * with TextoCampoFb and confirms the transaction, returning nullopt when no row came. The error
 * predicates scan the exception's status vector for a given code or set of codes.
 */
#include "quadrel/modulos/ConsultaFb.h"

#include "quadrel/modulos/ValorCampoFb.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>

using namespace Firebird;

namespace {

constexpr unsigned cConjuntoUtf8 = 4;

// Read-only and read committed with record versions, so the query sees the latest committed data.
// With nowait, a lock conflict raises an error at once instead of waiting.
ITransaction* IniciarLeitura(TClienteFirebird& _ACliente, IAttachment* _AConexao) {
    ThrowStatusWrapper* st = _ACliente.St();
    TFb<IXpbBuilder> tpb(_ACliente.Util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0));
    tpb->insertTag(st, isc_tpb_read);
    tpb->insertTag(st, isc_tpb_read_committed);
    tpb->insertTag(st, isc_tpb_rec_version);
    tpb->insertTag(st, isc_tpb_nowait);
    return _AConexao->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st));
}

// Every parameter as a UTF-8 VARCHAR of its own length.
IMessageMetadata* FormatoParametros(TClienteFirebird& _ACliente, IStatement* _AComando,
                                    const std::vector<std::string>& _AParametros) {
    ThrowStatusWrapper* st = _ACliente.St();
    TFb<IMessageMetadata> descrito(_AComando->getInputMetadata(st));
    TFb<IMetadataBuilder> construtor(descrito->getBuilder(st));
    for (unsigned i = 0; i < _AParametros.size(); ++i) {
        // In Firebird type codes the odd value marks the field as nullable. The zero-filled buffer
        // below leaves every null flag at 0, meaning not null.
        construtor->setType(st, i, SQL_VARYING + 1);
        construtor->setSubType(st, i, 0);
        // The declared length is at least 1, so an empty parameter still has a valid VARCHAR type.
        // For example, "" is declared with length 1 and sent with length 0.
        construtor->setLength(st, i, static_cast<unsigned>(std::max<size_t>(_AParametros[i].size(), 1)));
        construtor->setScale(st, i, 0);
        construtor->setCharSet(st, i, cConjuntoUtf8);
    }
    return construtor->getMetadata(st);
}

bool TemErro(const FbException& _AErro, ISC_STATUS _ACodigo) {
    const intptr_t* vetor = _AErro.getStatus()->getErrors();
    // Each status entry is a tag and one value, except isc_arg_cstring, which carries a length and
    // a pointer and so takes three slots.
    for (size_t i = 0; vetor[i] != isc_arg_end;) {
        if (vetor[i] == isc_arg_gds && vetor[i + 1] == _ACodigo)
            return true;
        i += vetor[i] == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

} // namespace

std::optional<std::string> ConsultarTextoFb(TClienteFirebird& _ACliente, IAttachment* _AConexao, const char* _ASql,
                                            const std::vector<std::string>& _AParametros) {
    ThrowStatusWrapper* st = _ACliente.St();
    TFb<ITransaction> transacao(IniciarLeitura(_ACliente, _AConexao));
    TFb<IStatement> comando(
        _AConexao->prepare(st, transacao.Get(), 0, _ASql, SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA));
    TFb<IMessageMetadata> entrada(FormatoParametros(_ACliente, comando.Get(), _AParametros));
    std::vector<unsigned char> parametros(entrada->getMessageLength(st));
    for (unsigned i = 0; i < _AParametros.size(); ++i) {
        // The VARCHAR layout is a two-byte length followed by the bytes, placed at the offset that
        // the metadata gives for parameter i.
        const auto tamanho = static_cast<unsigned short>(_AParametros[i].size());
        unsigned char* destino = parametros.data() + entrada->getOffset(st, i);
        std::memcpy(destino, &tamanho, sizeof tamanho);
        std::memcpy(destino + sizeof tamanho, _AParametros[i].data(), tamanho);
    }
    TFb<IMessageMetadata> saida(comando->getOutputMetadata(st));
    std::vector<unsigned char> linha(saida->getMessageLength(st));
    TFb<IResultSet> cursor(comando->openCursor(st, transacao.Get(), entrada.Get(), parametros.data(), saida.Get(), 0));
    std::optional<std::string> valor;
    // Only the first row is read. Any further rows are ignored.
    if (cursor->fetchNext(st, linha.data()) == IStatus::RESULT_OK)
        valor = TextoCampoFb({_ACliente, _AConexao, transacao.Get(), saida.Get(), linha.data()}, 0);
    // The cursor is closed and released before the transaction is confirmed.
    cursor->close(st);
    cursor.Soltar();
    ConfirmarFb(_ACliente, transacao);
    return valor;
}

bool ErroTabelaDesconhecidaFb(const FbException& _AErro) {
    return TemErro(_AErro, isc_dsql_relation_err);
}

bool ErroCanceladoFb(const FbException& _AErro) {
    return TemErro(_AErro, isc_cancelled);
}

// Any one of these codes counts as a lost connection, from network failures to a shut-down
// database or an invalid handle.
bool ErroConexaoPerdidaFb(const FbException& _AErro) {
    for (const ISC_STATUS codigo : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                                    isc_conn_lost, isc_att_shutdown, isc_shutdown, isc_bad_db_handle})
        if (TemErro(_AErro, codigo))
            return true;
    return false;
}
