#include "pontelar/core/TManipuladorTls.h"

#include "common/EErro.h"
#include "common/nBase64.h"
#include "platform/ErroSistema.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <vector>

namespace {

using TBio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using TX509 = std::unique_ptr<X509, decltype(&X509_free)>;

TBio AbrirArquivo(const std::string& _AArquivo, const std::string& _ADescricao) {
    errno = 0;
    TBio bio(BIO_new_file(_AArquivo.c_str(), "rb"), BIO_free);
    if (!bio) {
        ERR_clear_error();
        throw EErro("Não foi possível abrir " + _ADescricao + " \"" + _AArquivo + "\". " +
                    plataforma::TextoErro(errno != 0 ? errno : ENOENT));
    }
    return bio;
}

std::vector<TX509> LerCertificados(const std::string& _AArquivo, const std::string& _ADescricao) {
    TBio bio = AbrirArquivo(_AArquivo, _ADescricao);
    std::vector<TX509> certificados;
    while (X509* certificado = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
        certificados.emplace_back(certificado, X509_free);
    ERR_clear_error(); // the end of the file reads as an error
    if (certificados.empty())
        throw EErro("O arquivo \"" + _AArquivo + "\" não contém nenhum certificado (" + _ADescricao + ").");
    return certificados;
}

void Definir(CURLcode _ACodigo) {
    if (_ACodigo != CURLE_OK)
        throw EErro(std::string("Não foi possível preparar a conexão segura: ") + curl_easy_strerror(_ACodigo));
}

} // namespace

struct TManipuladorTls::TCertificadosExtras {
    std::vector<TX509> Certificados;
};

std::string PinoChavePublica(const std::string& _AArquivoCertificado) {
    const std::vector<TX509> certificados =
        LerCertificados(_AArquivoCertificado, "o certificado da interface do Syncthing");
    unsigned char* der = nullptr;
    const int tamanho = i2d_PUBKEY(X509_get0_pubkey(certificados.front().get()), &der);
    if (tamanho <= 0)
        throw EErro("O certificado \"" + _AArquivoCertificado + "\" não tem uma chave pública legível.");
    const std::unique_ptr<unsigned char, void (*)(unsigned char*)> dono(der, [](unsigned char* p) { OPENSSL_free(p); });
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanhoResumo = 0;
    if (EVP_Digest(der, static_cast<size_t>(tamanho), resumo, &tamanhoResumo, EVP_sha256(), nullptr) != 1)
        throw EErro("Não foi possível calcular o resumo do certificado \"" + _AArquivoCertificado + "\".");
    return "sha256//" + CodificarBase64(std::string_view(reinterpret_cast<const char*>(resumo), tamanhoResumo));
}

TManipuladorTls::TManipuladorTls(std::string _AEnderecoLocal, std::string _ACertificadoLocal, std::string _AArquivoCA)
    : FEnderecoLocal(std::move(_AEnderecoLocal)), FCertificadoLocal(std::move(_ACertificadoLocal)),
      FArquivoCA(std::move(_AArquivoCA)) {}

TManipuladorTls::~TManipuladorTls() = default;

bool TManipuladorTls::EhLocal(const std::string& _AUrl) const {
    return _AUrl.compare(0, FEnderecoLocal.size(), FEnderecoLocal) == 0 &&
           (_AUrl.size() == FEnderecoLocal.size() || _AUrl[FEnderecoLocal.size()] == '/');
}

void TManipuladorTls::Configurar(CURL* _AHandle, const std::string& _AUrl) const {
    if (EhLocal(_AUrl)) {
        // The certificate names the machine, not 127.0.0.1: its key is what proves that our Syncthing answers.
        const std::string pino = PinoChavePublica(FCertificadoLocal);
        Definir(curl_easy_setopt(_AHandle, CURLOPT_SSL_VERIFYPEER, 0L));
        Definir(curl_easy_setopt(_AHandle, CURLOPT_SSL_VERIFYHOST, 0L));
        Definir(curl_easy_setopt(_AHandle, CURLOPT_PINNEDPUBLICKEY, pino.c_str()));
        return;
    }
    Definir(curl_easy_setopt(_AHandle, CURLOPT_SSL_VERIFYPEER, 1L));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_SSL_VERIFYHOST, 2L));
    if (FArquivoCA.empty())
        return;
    if (!FExtras)
        FExtras = std::make_unique<TCertificadosExtras>(
            TCertificadosExtras{LerCertificados(FArquivoCA, "o arquivo de certificados (ArquivoCA)")});
    Definir(curl_easy_setopt(_AHandle, CURLOPT_SSL_CTX_FUNCTION, &TManipuladorTls::PrepararContexto));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_SSL_CTX_DATA, FExtras.get()));
}

// Adds the extra CA certificates to the store that libcurl filled from the system's.
CURLcode TManipuladorTls::PrepararContexto(CURL*, void* _AContexto, void* _ADados) {
    X509_STORE* loja = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(_AContexto));
    for (const TX509& certificado : static_cast<TCertificadosExtras*>(_ADados)->Certificados)
        if (X509_STORE_add_cert(loja, certificado.get()) != 1) {
            // The same certificate in both is no fault.
            const unsigned long erro = ERR_peek_last_error();
            ERR_clear_error();
            if (ERR_GET_REASON(erro) != X509_R_CERT_ALREADY_IN_HASH_TABLE)
                return CURLE_SSL_CACERT_BADFILE;
        }
    return CURLE_OK;
}
