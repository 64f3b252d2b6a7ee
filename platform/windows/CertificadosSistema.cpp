/*
 * Gathers every certificate in the Windows system store named ROOT into one PEM text, each
 * certificate as its own BEGIN/END CERTIFICATE block with LF line ends. When the store cannot be
 * opened the result is an empty string.
 */
#include "platform/CertificadosSistema.h"

#include <windows.h>
// after windows.h, whose types it uses
#include <wincrypt.h>

#include <memory>

namespace plataforma {

std::string CertificadosRaizSistema() {
    struct TFecharLoja {
        void operator()(HCERTSTORE _ALoja) const { ::CertCloseStore(_ALoja, 0); }
    };
    const std::unique_ptr<void, TFecharLoja> loja(::CertOpenSystemStoreW(0, L"ROOT"));
    if (!loja)
        return {};
    std::string pem;
    for (PCCERT_CONTEXT certificado = ::CertEnumCertificatesInStore(loja.get(), nullptr); certificado != nullptr;
         certificado = ::CertEnumCertificatesInStore(loja.get(), certificado)) {
        const DWORD formato = CRYPT_STRING_BASE64HEADER | CRYPT_STRING_NOCR;
        DWORD tamanho = 0;
        // The first call, with a null buffer, only asks for the size, and that size counts the
        // terminating null. A certificate that fails either call is skipped rather than ending the
        // whole list.
        if (!::CryptBinaryToStringA(certificado->pbCertEncoded, certificado->cbCertEncoded, formato, nullptr, &tamanho))
            continue;
        std::string texto(tamanho, '\0');
        if (!::CryptBinaryToStringA(certificado->pbCertEncoded, certificado->cbCertEncoded, formato, texto.data(),
                                    &tamanho))
            continue;
        // On the second call tamanho becomes the length without the null, so this resize drops it
        // before the block is appended.
        texto.resize(tamanho);
        pem += texto;
    }
    return pem;
}

} // namespace plataforma
