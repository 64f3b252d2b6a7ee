#include "common/nCifraSenha.h"

#include "common/EErro.h"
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

constexpr char cAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::string& bytes) {
    std::string saida;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t bloco = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            bloco |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            bloco |= static_cast<unsigned char>(bytes[i + 2]);
        saida += cAlfabeto[(bloco >> 18) & 63];
        saida += cAlfabeto[(bloco >> 12) & 63];
        saida += i + 1 < bytes.size() ? cAlfabeto[(bloco >> 6) & 63] : '=';
        saida += i + 2 < bytes.size() ? cAlfabeto[bloco & 63] : '=';
    }
    return saida;
}

uint32_t ValorBase64(char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint32_t>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<uint32_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<uint32_t>(c - '0' + 52);
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0;
}

// Whole groups of four; an incomplete last group is ignored; one or two "=" at the end shorten the result.
std::string DeBase64(const std::string& texto) {
    const size_t grupos = texto.size() / 4;
    std::string saida;
    saida.reserve(grupos * 3);
    for (size_t g = 0; g < grupos; ++g) {
        uint32_t bloco = 0;
        for (size_t k = 0; k < 4; ++k)
            bloco = bloco << 6 | ValorBase64(texto[g * 4 + k]);
        saida += static_cast<char>(bloco >> 16);
        saida += static_cast<char>(bloco >> 8);
        saida += static_cast<char>(bloco);
    }
    const size_t usado = grupos * 4;
    if (usado >= 1 && texto[usado - 1] == '=')
        saida.pop_back();
    if (usado >= 2 && texto[usado - 2] == '=' && !saida.empty())
        saida.pop_back();
    return saida;
}

} // namespace

std::string CriptografarSenha(const std::string& _AAnsi, const std::string& _AChave) {
    return _AAnsi.empty() ? std::string() : Base64(CFB8(_AAnsi, _AChave, true));
}

std::string DescriptografarSenha(const std::string& _ACifrado, const std::string& _AChave) {
    const std::string bytes = DeBase64(_ACifrado);
    return bytes.empty() ? std::string() : CFB8(bytes, _AChave, false);
}

std::string CriptografarSenha(const std::string& _AAnsi) {
    return CriptografarSenha(_AAnsi, ChaveCifraSenhas());
}

std::string DescriptografarSenha(const std::string& _ACifrado) {
    return DescriptografarSenha(_ACifrado, ChaveCifraSenhas());
}
