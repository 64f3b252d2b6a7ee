#include "common/firebird/ClienteFirebird.h"

#include "common/Texto.h"
#include "platform/SinaisPreservados.h"

#include <vector>

using namespace Firebird;

namespace {

// Cleanup runs with a status of its own, so the error on its way stays untouched; a close that fails still
// releases the interface.
template <class T, class F> void FecharOuLiberar(T* _AInterface, F _AFechar) {
    IStatus* status = fb_get_master_interface()->getStatus();
    CheckStatusWrapper involucro(status);
    _AFechar(_AInterface, &involucro);
    if ((status->getState() & IStatus::STATE_ERRORS) != 0)
        _AInterface->release();
    status->dispose();
}

} // namespace

TClienteFirebird::TClienteFirebird()
    : FMaster(fb_get_master_interface()), FStatus(FMaster->getStatus()), FInvolucro(FStatus) {}

TClienteFirebird::~TClienteFirebird() {
    FStatus->dispose();
}

std::string TClienteFirebird::TextoErro(const FbException& _AErro) const {
    std::vector<char> texto(8192);
    Util()->formatStatus(texto.data(), static_cast<unsigned>(texto.size()), _AErro.getStatus());
    std::string mensagem;
    for (const std::string& linha : DividirLinhas(texto.data()))
        mensagem += (mensagem.empty() ? "" : cCrLf) + linha;
    return mensagem;
}

void DescartarFb(IAttachment* _AInterface) {
    FecharOuLiberar(_AInterface, [](IAttachment* a, CheckStatusWrapper* s) { a->detach(s); });
}
void DescartarFb(ITransaction* _AInterface) {
    FecharOuLiberar(_AInterface, [](ITransaction* t, CheckStatusWrapper* s) { t->rollback(s); });
}
void DescartarFb(IStatement* _AInterface) {
    FecharOuLiberar(_AInterface, [](IStatement* c, CheckStatusWrapper* s) { c->free(s); });
}
void DescartarFb(IBlob* _AInterface) {
    FecharOuLiberar(_AInterface, [](IBlob* b, CheckStatusWrapper* s) { b->cancel(s); });
}
void DescartarFb(IResultSet* _AInterface) {
    FecharOuLiberar(_AInterface, [](IResultSet* r, CheckStatusWrapper* s) { r->close(s); });
}
void DescartarFb(IProvider* _AInterface) {
    _AInterface->release();
}
void DescartarFb(IMessageMetadata* _AInterface) {
    _AInterface->release();
}
void DescartarFb(IMetadataBuilder* _AInterface) {
    _AInterface->release();
}
void DescartarFb(IXpbBuilder* _AInterface) {
    _AInterface->dispose();
}

void ConfirmarFb(TClienteFirebird& _ACliente, TFb<ITransaction>& _ATransacao) {
    _ATransacao->commit(_ACliente.St());
    _ATransacao.Soltar();
}

IAttachment* ConectarFb(TClienteFirebird& _ACliente, const std::string& _ABanco, const std::string& _AUsuario,
                        const std::string& _ASenha, const std::string& _AConjunto) {
    ThrowStatusWrapper* st = _ACliente.St();
    TFb<IXpbBuilder> dpb(_ACliente.Util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(st, isc_dpb_user_name, _AUsuario.c_str());
    dpb->insertString(st, isc_dpb_password, _ASenha.c_str());
    // Whatever the database's own character set, the server converts to and from UTF-8.
    dpb->insertString(st, isc_dpb_lc_ctype, _AConjunto.c_str());
    // The client's own signal handlers, put in at its first connection (also a failed one), would shut every
    // connection down on a Ctrl-C or SIGTERM that the program answers in its own way.
    const plataforma::TSinaisPreservados sinais;
    TFb<IProvider> despachante(_ACliente.Master()->getDispatcher());
    return despachante->attachDatabase(st, _ABanco.c_str(), dpb->getBufferLength(st), dpb->getBuffer(st));
}
