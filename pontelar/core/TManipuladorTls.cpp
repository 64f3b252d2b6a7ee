/*
 * Chooses, for each URL, how libcurl checks the server. A URL under the local REST base gets the
 * peer and host checks turned off, and the public key of Syncthing's own certificate pinned
 * instead, with the PEM file read anew on each call. Any other URL goes to ConfigurarTlsCurl with
 * the CA file. PinoChavePublica hashes the DER public key with SHA-256 and encodes it in Base64,
 * the pin format libcurl expects.
 */
#include "pontelar/core/TManipuladorTls.h"

#include "common/EErro.h"
#include "common/TlsCurl.h"
#include "common/nBase64.h"
#include "platform/ErroSistema.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace {

using TBio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using TX509 = std::unique_ptr<X509, decltype(&X509_free)>;

// The first certificate of the Syncthing interface's PEM file.
TX509 LerCertificado(const std::string& _AArquivo) {
    const std::string descricao = "o certificado da interface do Syncthing";
    // Cleared first so the error read after a failed open belongs to this call; when the open left
    // none, the message falls back to the platform's not-found text.
    plataforma::DefinirUltimoErro(0);
    const TBio bio(BIO_new_file(_AArquivo.c_str(), "rb"), BIO_free);
    if (!bio) {
        ERR_clear_error();
        throw EErro("Não foi possível abrir " + descricao + " \"" + _AArquivo + "\". " +
                    plataforma::TextoErro(plataforma::UltimoErro() != 0
                                              ? plataforma::UltimoErro()
                                              : plataforma::CodigoErro(plataforma::TTipoErro::Inexistente)));
    }
    TX509 certificado(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
    ERR_clear_error(); // a file without a certificate reads as an error
    if (!certificado)
        throw EErro("O arquivo \"" + _AArquivo + "\" não contém nenhum certificado (" + descricao + ").");
    return certificado;
}

void Definir(CURLcode _ACodigo) {
    if (_ACodigo != CURLE_OK)
        throw EErro(std::string("Não foi possível preparar a conexão segura: ") + curl_easy_strerror(_ACodigo));
}

} // namespace

std::string PinoChavePublica(const std::string& _AArquivoCertificado) {
    const TX509 certificado = LerCertificado(_AArquivoCertificado);
    unsigned char* der = nullptr;
    // With der null, i2d_PUBKEY allocates it and writes the DER public key there; the result is
    // its length, or zero or less on failure.
    const int tamanho = i2d_PUBKEY(X509_get0_pubkey(certificado.get()), &der);
    if (tamanho <= 0)
        throw EErro("O certificado \"" + _AArquivoCertificado + "\" não tem uma chave pública legível.");
    // Memory from i2d_PUBKEY must be released with OPENSSL_free.
    const std::unique_ptr<unsigned char, void (*)(unsigned char*)> dono(der, [](unsigned char* p) { OPENSSL_free(p); });
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanhoResumo = 0;
    if (EVP_Digest(der, static_cast<size_t>(tamanho), resumo, &tamanhoResumo, EVP_sha256(), nullptr) != 1)
        throw EErro("Não foi possível calcular o resumo do certificado \"" + _AArquivoCertificado + "\".");
    // A SHA-256 digest is 32 bytes, so the pin is "sha256//" followed by 44 Base64 characters.
    return "sha256//" + CodificarBase64(std::string_view(reinterpret_cast<const char*>(resumo), tamanhoResumo));
}

TManipuladorTls::TManipuladorTls(std::string _AEnderecoLocal, std::string _ACertificadoLocal, std::string _AArquivoCA)
    : FEnderecoLocal(std::move(_AEnderecoLocal)), FCertificadoLocal(std::move(_ACertificadoLocal)),
      FArquivoCA(std::move(_AArquivoCA)) {}

bool TManipuladorTls::EhLocal(const std::string& _AUrl) const {
    return _AUrl.compare(0, FEnderecoLocal.size(), FEnderecoLocal) == 0 &&
           (_AUrl.size() == FEnderecoLocal.size() || _AUrl[FEnderecoLocal.size()] == '/');
}

void TManipuladorTls::Configurar(CURL* _AHandle, const std::string& _AUrl) const {
    if (EhLocal(_AUrl)) {
        // The certificate names the machine, not 127.0.0.1: its key is what proves that our Syncthing answers.
        const std::string pino = PinoChavePublica(FCertificadoLocal);
        // With both checks off, a certificate issued for another name is accepted, and the pin
        // then rejects any key but the local one.
        Definir(curl_easy_setopt(_AHandle, CURLOPT_SSL_VERIFYPEER, 0L));
        Definir(curl_easy_setopt(_AHandle, CURLOPT_SSL_VERIFYHOST, 0L));
        Definir(curl_easy_setopt(_AHandle, CURLOPT_PINNEDPUBLICKEY, pino.c_str()));
        return;
    }
    ConfigurarTlsCurl(_AHandle, FArquivoCA);
}
