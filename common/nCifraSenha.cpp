#include "common/nCifraSenha.h"

#include "common/EErro.h"
#include "common/nBase64.h"
#include "common/nConfiguracaoLocal.h"
#include "platform/Criptografia.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace {

using plataforma::TAlgoritmoCifra;
using plataforma::TCifraSimetrica;
using plataforma::TModoCifra;

constexpr size_t cBloco = 8;

// The three DES keys: the SHA-1 digest of the key text, its 20 bytes followed by four zero bytes.
std::string ChaveTripla(const std::string& _AChave) {
    std::string chave = plataforma::Resumo(plataforma::TResumo::Sha1, _AChave);
    chave.resize(24, '\0');
    return chave;
}

// 8-bit cipher feedback: each byte is XORed with the first byte of the enciphered register, and the
// ciphertext byte then shifts into the register. Both ways run the cipher forwards.
std::string CFB8(const std::string& _AEntrada, const std::string& _AChaveTexto, bool _ACifrar) {
    TCifraSimetrica cifra(TAlgoritmoCifra::TripleDes, TModoCifra::Ecb, ChaveTripla(_AChaveTexto), {}, true);
    std::array<unsigned char, cBloco> registro{}; // the initial vector is the enciphered zero block
    cifra.Processar(registro.data(), registro.data(), cBloco);
    std::string saida(_AEntrada.size(), '\0');
    std::array<unsigned char, cBloco> fluxo{};
    for (size_t i = 0; i < _AEntrada.size(); ++i) {
        cifra.Processar(registro.data(), fluxo.data(), cBloco);
        const auto entrada = static_cast<unsigned char>(_AEntrada[i]);
        const auto resultado = static_cast<unsigned char>(entrada ^ fluxo[0]);
        saida[i] = static_cast<char>(resultado);
        std::memmove(registro.data(), registro.data() + 1, cBloco - 1);
        registro[cBloco - 1] = _ACifrar ? resultado : entrada;
    }
    return saida;
}

std::string CFB8Protegido(const std::string& _AEntrada, const std::string& _AChaveTexto, bool _ACifrar) {
    try {
        return CFB8(_AEntrada, _AChaveTexto, _ACifrar);
    } catch (const std::runtime_error&) {
        throw EErro("Falha ao cifrar a senha.");
    }
}

} // namespace

std::string CriptografarSenha(const std::string& _AAnsi, const std::string& _AChave) {
    return _AAnsi.empty() ? std::string() : CodificarBase64(CFB8Protegido(_AAnsi, _AChave, true));
}

std::string DescriptografarSenha(const std::string& _ACifrado, const std::string& _AChave) {
    const std::string bytes = DecodificarBase64Tolerante(_ACifrado);
    return bytes.empty() ? std::string() : CFB8Protegido(bytes, _AChave, false);
}

std::string CriptografarSenha(const std::string& _AAnsi) {
    return CriptografarSenha(_AAnsi, ChaveCifraSenhas());
}

std::string DescriptografarSenha(const std::string& _ACifrado) {
    return DescriptografarSenha(_ACifrado, ChaveCifraSenhas());
}
