#include "common/nCifraSenha.h"

#include "common/EErro.h"
#include "common/nBase64.h"
#include "common/nConfiguracaoLocal.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace {

using TContexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

TContexto NovoContexto() {
    TContexto ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        throw EErro("Falha ao criar o contexto de cifra.");
    return ctx;
}

std::array<unsigned char, 24> ChaveTripla(const std::string& chave) {
    std::array<unsigned char, 24> k{};
    unsigned int n = 0;
    if (EVP_Digest(chave.data(), chave.size(), k.data(), &n, EVP_sha1(), nullptr) != 1 || n != 20)
        throw EErro("Falha ao calcular o resumo SHA-1 da chave.");
    return k; // the last four bytes stay zero
}

std::string Cifrar(const EVP_CIPHER* tipo, const unsigned char* chave, const unsigned char* iv,
                   const std::string& entrada, bool cifrar) {
    TContexto ctx = NovoContexto();
    std::string saida(entrada.size() + 8, '\0');
    int n1 = 0, n2 = 0;
    if (EVP_CipherInit_ex(ctx.get(), tipo, nullptr, chave, iv, cifrar ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(saida.data()), &n1,
                         reinterpret_cast<const unsigned char*>(entrada.data()),
                         static_cast<int>(entrada.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(saida.data()) + n1, &n2) != 1)
        throw EErro("Falha ao cifrar a senha.");
    saida.resize(static_cast<size_t>(n1 + n2));
    return saida;
}

std::string CFB8(const std::string& entrada, const std::string& chaveTexto, bool cifrar) {
    const auto chave = ChaveTripla(chaveTexto);
    const std::string iv = Cifrar(EVP_des_ede3_ecb(), chave.data(), nullptr, std::string(8, '\0'), true);
    return Cifrar(EVP_des_ede3_cfb8(), chave.data(), reinterpret_cast<const unsigned char*>(iv.data()), entrada,
                  cifrar);
}

} // namespace

std::string CriptografarSenha(const std::string& _AAnsi, const std::string& _AChave) {
    return _AAnsi.empty() ? std::string() : CodificarBase64(CFB8(_AAnsi, _AChave, true));
}

std::string DescriptografarSenha(const std::string& _ACifrado, const std::string& _AChave) {
    const std::string bytes = DecodificarBase64Tolerante(_ACifrado);
    return bytes.empty() ? std::string() : CFB8(bytes, _AChave, false);
}

std::string CriptografarSenha(const std::string& _AAnsi) {
    return CriptografarSenha(_AAnsi, ChaveCifraSenhas());
}

std::string DescriptografarSenha(const std::string& _ACifrado) {
    return DescriptografarSenha(_ACifrado, ChaveCifraSenhas());
}
