#include "common/TlsCurl.h"

#include "common/EErro.h"
#include "platform/CertificadosSistema.h"
#include "platform/ErroSistema.h"
#include "platform/OperacoesArquivo.h"

namespace {

void Conferir(CURLcode _ACodigo) {
    if (_ACodigo != CURLE_OK)
        throw EErro(curl_easy_strerror(_ACodigo));
}

// The certificates of the company's authority, with the system's in front: libcurl takes a given set of
// certificates in place of its default bundle (on Windows, of the system's store), not besides it.
std::string CertificadosConfiaveis(CURL* _AHandle, const std::string& _AArquivoCA) {
    std::string proprios;
    if (const int erro = plataforma::LerArquivoInteiro(_AArquivoCA, proprios))
        throw EErro("Não foi possível ler o arquivo de certificados \"" + _AArquivoCA +
                    "\" (ArquivoCA): " + plataforma::TextoErro(erro));
    if (proprios.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
        throw EErro("O arquivo de certificados \"" + _AArquivoCA + "\" (ArquivoCA) não contém certificados PEM.");
    std::string sistema = plataforma::CertificadosRaizSistema();
    char* pacote = nullptr;
    if (sistema.empty() && curl_easy_getinfo(_AHandle, CURLINFO_CAINFO, &pacote) == CURLE_OK && pacote != nullptr)
        plataforma::LerArquivoInteiro(
            pacote, sistema); // without a readable bundle the system's certificate folder still counts
    return sistema + "\n" + proprios;
}

} // namespace

void ConfigurarTlsCurl(CURL* _AHandle, const std::string& _AArquivoCA) {
    Conferir(curl_easy_setopt(_AHandle, CURLOPT_SSL_VERIFYPEER, 1L));
    Conferir(curl_easy_setopt(_AHandle, CURLOPT_SSL_VERIFYHOST, 2L));
    // Windows' TLS refuses a certificate whose revocation it cannot look up (a company's own authority
    // seldom publishes a list); one that is known to be revoked is still refused. Other TLS libraries
    // ignore the option.
    Conferir(curl_easy_setopt(_AHandle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT)));
    if (_AArquivoCA.empty())
        return;
    const std::string certificados = CertificadosConfiaveis(_AHandle, _AArquivoCA);
    curl_blob blob{const_cast<char*>(certificados.data()), certificados.size(), CURL_BLOB_COPY};
    Conferir(curl_easy_setopt(_AHandle, CURLOPT_CAINFO_BLOB, &blob));
}
