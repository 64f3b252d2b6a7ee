// The cryptographic primitives on OpenSSL's libcrypto (EVP and EVP_MAC).

#include "platform/Criptografia.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace plataforma {

namespace {

// Every library failure in this file becomes a runtime_error naming the operation. Being noreturn
// lets the switch helpers end without a return statement.
[[noreturn]] void Falha(const char* _AOperacao) {
    throw std::runtime_error(std::string("Falha de criptografia: ") + _AOperacao + ".");
}

// A value outside the listed cases reaches Falha instead of returning a null digest.
const EVP_MD* AlgoritmoResumo(TResumo _AResumo) {
    switch (_AResumo) {
    case TResumo::Sha1:
        return EVP_sha1();
    case TResumo::Sha256:
        return EVP_sha256();
    }
    Falha("resumo desconhecido");
}

// ECB is the only mode handled for either cipher; any other combination breaks out to Falha.
const EVP_CIPHER* AlgoritmoCifra(TAlgoritmoCifra _AAlgoritmo, TModoCifra _AModo) {
    switch (_AAlgoritmo) {
    case TAlgoritmoCifra::Aes256:
        switch (_AModo) {
        case TModoCifra::Ecb:
            return EVP_aes_256_ecb();
        }
        break;
    case TAlgoritmoCifra::TripleDes:
        switch (_AModo) {
        case TModoCifra::Ecb:
            return EVP_des_ede3_ecb();
        }
        break;
    }
    Falha("cifra desconhecida");
}

// OpenSSL counts lengths in int: long pieces go in several calls.
constexpr size_t cPedacoMaximo = size_t{1} << 30;

} // namespace

size_t TamanhoResumo(TResumo _AResumo) {
    // EVP_MD_get_size gives 20 for SHA-1 and 32 for SHA-256.
    return static_cast<size_t>(EVP_MD_get_size(AlgoritmoResumo(_AResumo)));
}

std::string Resumo(TResumo _AResumo, std::string_view _ADados) {
    // Sized for the largest digest OpenSSL can produce, then cut down to the length EVP_Digest
    // reports.
    std::string resumo(EVP_MAX_MD_SIZE, '\0');
    unsigned int tamanho = 0;
    if (EVP_Digest(_ADados.data(), _ADados.size(), reinterpret_cast<unsigned char*>(resumo.data()), &tamanho,
                   AlgoritmoResumo(_AResumo), nullptr) != 1)
        Falha("resumo");
    resumo.resize(tamanho);
    return resumo;
}

// Owns the fetched MAC and its context. The context is freed before the MAC it came from; both
// free calls accept null, so a partly built state can be destroyed.
struct THmac::TEstado {
    EVP_MAC* Mac = nullptr;
    EVP_MAC_CTX* Contexto = nullptr;
    ~TEstado() {
        EVP_MAC_CTX_free(Contexto);
        EVP_MAC_free(Mac);
    }
};

// FEstado exists before any call that can fail, so when a later step throws, its destructor
// releases whatever was allocated.
THmac::THmac(TResumo _AResumo, std::string_view _AChave) : FEstado(std::make_unique<TEstado>()) {
    FEstado->Mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (FEstado->Mac == nullptr || (FEstado->Contexto = EVP_MAC_CTX_new(FEstado->Mac)) == nullptr)
        Falha("HMAC indisponível");
    // The parameter's type is not const, but the value is only read.
    char* resumo = const_cast<char*>(EVP_MD_get0_name(AlgoritmoResumo(_AResumo)));
    // Size 0 makes OpenSSL take the string's length from its terminating null.
    const OSSL_PARAM parametros[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, resumo, 0),
                                     OSSL_PARAM_construct_end()};
    if (EVP_MAC_init(FEstado->Contexto, reinterpret_cast<const unsigned char*>(_AChave.data()), _AChave.size(),
                     parametros) != 1)
        Falha("início do HMAC");
}

THmac::~THmac() = default;

void THmac::Atualizar(const void* _ADados, size_t _ATamanho) {
    // Can be called any number of times before Finalizar; the bytes are fed in order.
    if (EVP_MAC_update(FEstado->Contexto, static_cast<const unsigned char*>(_ADados), _ATamanho) != 1)
        Falha("HMAC");
}

std::string THmac::Finalizar() {
    std::string codigo(EVP_MAX_MD_SIZE, '\0');
    size_t tamanho = 0;
    // Writes the raw code, 32 bytes for SHA-256, into a buffer of the maximum size that is then
    // shrunk.
    if (EVP_MAC_final(FEstado->Contexto, reinterpret_cast<unsigned char*>(codigo.data()), &tamanho, codigo.size()) != 1)
        Falha("fim do HMAC");
    codigo.resize(tamanho);
    return codigo;
}

std::string Pbkdf2(TResumo _AResumo, std::string_view _ASenha, std::string_view _ASal, unsigned _AIteracoes,
                   size_t _ATamanho) {
    // Every value that is cast to int is checked first, and zero iterations are refused.
    if (_ASenha.size() > INT_MAX || _ASal.size() > INT_MAX || _AIteracoes == 0 || _AIteracoes > INT_MAX ||
        _ATamanho > INT_MAX)
        Falha("parâmetros do PBKDF2");
    std::string chave(_ATamanho, '\0');
    if (PKCS5_PBKDF2_HMAC(_ASenha.data(), static_cast<int>(_ASenha.size()),
                          reinterpret_cast<const unsigned char*>(_ASal.data()), static_cast<int>(_ASal.size()),
                          static_cast<int>(_AIteracoes), AlgoritmoResumo(_AResumo), static_cast<int>(_ATamanho),
                          reinterpret_cast<unsigned char*>(chave.data())) != 1)
        Falha("PBKDF2");
    return chave;
}

size_t TamanhoBlocoCifra(TAlgoritmoCifra _AAlgoritmo) {
    // Read from the ECB variant: 16 bytes for AES and 8 for 3DES.
    return static_cast<size_t>(EVP_CIPHER_get_block_size(AlgoritmoCifra(_AAlgoritmo, TModoCifra::Ecb)));
}

struct TCifraSimetrica::TEstado {
    EVP_CIPHER_CTX* Contexto = nullptr;
    ~TEstado() { EVP_CIPHER_CTX_free(Contexto); }
};

TCifraSimetrica::TCifraSimetrica(TAlgoritmoCifra _AAlgoritmo, TModoCifra _AModo, std::string_view _AChave,
                                 std::string_view _AVetor, bool _ACifrar)
    : FEstado(std::make_unique<TEstado>()) {
    const EVP_CIPHER* cifra = AlgoritmoCifra(_AAlgoritmo, _AModo);
    // ECB ciphers have an IV length of 0, so _AVetor must be empty; the key must be 32 bytes for
    // AES-256 and 24 for 3DES.
    if (_AChave.size() != static_cast<size_t>(EVP_CIPHER_get_key_length(cifra)) ||
        _AVetor.size() != static_cast<size_t>(EVP_CIPHER_get_iv_length(cifra)))
        Falha("tamanho da chave ou do vetor inicial");
    FEstado->Contexto = EVP_CIPHER_CTX_new();
    // With padding off, output matches input byte for byte. A call whose length is not a multiple
    // of the block size leaves bytes buffered, so escrito falls short and Processar fails.
    if (FEstado->Contexto == nullptr ||
        EVP_CipherInit_ex(FEstado->Contexto, cifra, nullptr, reinterpret_cast<const unsigned char*>(_AChave.data()),
                          _AVetor.empty() ? nullptr : reinterpret_cast<const unsigned char*>(_AVetor.data()),
                          _ACifrar ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(FEstado->Contexto, 0) != 1)
        Falha("início da cifra");
}

TCifraSimetrica::~TCifraSimetrica() = default;

void TCifraSimetrica::Processar(const unsigned char* _AEntrada, unsigned char* _ASaida, size_t _ATamanho) {
    while (_ATamanho > 0) {
        // Works in pieces of 2^30 bytes, which fit in an int. That size is a multiple of both
        // block sizes, so splitting never leaves a partial block behind.
        const size_t parte = std::min(_ATamanho, cPedacoMaximo);
        int escrito = 0;
        if (EVP_CipherUpdate(FEstado->Contexto, _ASaida, &escrito, _AEntrada, static_cast<int>(parte)) != 1 ||
            static_cast<size_t>(escrito) != parte)
            Falha("cifra");
        _AEntrada += parte;
        _ASaida += parte;
        _ATamanho -= parte;
    }
}

void BytesAleatorios(void* _ADestino, size_t _ATamanho) {
    auto* destino = static_cast<unsigned char*>(_ADestino);
    while (_ATamanho > 0) {
        // Large requests are filled in pieces of at most 2^30 bytes; any refusal from the
        // generator throws.
        const size_t parte = std::min(_ATamanho, cPedacoMaximo);
        if (RAND_bytes(destino, static_cast<int>(parte)) != 1)
            Falha("gerador de números aleatórios");
        destino += parte;
        _ATamanho -= parte;
    }
}

} // namespace plataforma
