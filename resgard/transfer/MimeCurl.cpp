#include "resgard/transfer/MimeCurl.h"

#include "common/EErro.h"
#include "common/U_Funcoes.h"
#include "resgard/transfer/MensagemEmail.h"
#include "resgard/transfer/SessaoCurl.h"

namespace {

curl_mimepart* NovaParte(curl_mime* _AMime) {
    curl_mimepart* parte = curl_mime_addpart(_AMime);
    if (parte == nullptr)
        throw EErro("Sem memória para a mensagem.");
    return parte;
}

} // namespace

TListaCurl NovaListaCurl(const std::vector<std::string>& _AItens) {
    TListaCurl lista(nullptr, curl_slist_free_all);
    for (const std::string& item : _AItens) {
        curl_slist* cabeca = curl_slist_append(lista.get(), item.c_str());
        if (cabeca == nullptr)
            throw EErro("Sem memória para a mensagem.");
        // The head stays the same after the first item: take it over without freeing it.
        (void)lista.release();
        lista.reset(cabeca);
    }
    return lista;
}

void AdicionarTexto(curl_mime* _AMime, const std::string& _ATexto, const std::string& _ATipo) {
    curl_mimepart* parte = NovaParte(_AMime);
    ConferirCurl(curl_mime_data(parte, _ATexto.data(), _ATexto.size()));
    ConferirCurl(curl_mime_type(parte, _ATipo.c_str()));
    ConferirCurl(curl_mime_encoder(parte, "quoted-printable"));
}

void AdicionarArquivo(curl_mime* _AMime, const std::string& _AArquivo) {
    curl_mimepart* parte = NovaParte(_AMime);
    if (curl_mime_filedata(parte, _AArquivo.c_str()) != CURLE_OK)
        throw EErro("Não foi possível ler o anexo " + _AArquivo);
    // Our own type and disposition, with the name encoded as the mail standards say; libcurl then writes
    // neither.
    ConferirCurl(curl_mime_filename(parte, nullptr));
    const std::string nome = NomeDoCaminho(_AArquivo);
    TListaCurl cabecalhos =
        NovaListaCurl({"Content-Type: " + TipoAnexo(nome), "Content-Disposition: " + DisposicaoAnexo(nome)});
    ConferirCurl(curl_mime_headers(parte, cabecalhos.get(), 1));
    (void)cabecalhos.release(); // the part owns it now
    ConferirCurl(curl_mime_encoder(parte, "base64"));
}
