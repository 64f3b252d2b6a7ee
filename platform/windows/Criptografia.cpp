// The cryptographic primitives on Windows' own provider, CNG (bcrypt.dll).

#include "platform/Criptografia.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace plataforma {

namespace {

// Every failure in these primitives becomes a std::runtime_error that names the operation, and no
// CNG status code is kept.
[[noreturn]] void Falha(const char* _AOperacao) {
    throw std::runtime_error(std::string("Falha de criptografia: ") + _AOperacao + ".");
}

// NTSTATUS values from zero up mean success, informational codes included.
bool Sucesso(NTSTATUS _AEstado) {
    return _AEstado >= 0;
}

// CNG counts lengths in ULONG: long pieces go in several calls.
constexpr size_t cPedacoMaximo = size_t{1} << 30;

// CNG takes no null pointer for an empty key or password: an empty one points here.
const UCHAR cNada[1] = {0};

// An empty view yields cNada, and its length is still passed as 0, so CNG reads nothing from it.
PUCHAR Bytes(std::string_view _ATexto) {
    return const_cast<PUCHAR>(_ATexto.empty() ? cNada : reinterpret_cast<const UCHAR*>(_ATexto.data()));
}

struct TFecharAlgoritmo {
    void operator()(BCRYPT_ALG_HANDLE _AAlgoritmo) const { BCryptCloseAlgorithmProvider(_AAlgoritmo, 0); }
};
using TAlgoritmo = std::unique_ptr<void, TFecharAlgoritmo>;

struct TDestruirResumo {
    void operator()(BCRYPT_HASH_HANDLE _AResumo) const { BCryptDestroyHash(_AResumo); }
};
using TObjetoResumo = std::unique_ptr<void, TDestruirResumo>;

struct TDestruirChave {
    void operator()(BCRYPT_KEY_HANDLE _AChave) const { BCryptDestroyKey(_AChave); }
};
using TChave = std::unique_ptr<void, TDestruirChave>;

const wchar_t* NomeResumo(TResumo _AResumo) {
    switch (_AResumo) {
    case TResumo::Sha1:
        return BCRYPT_SHA1_ALGORITHM;
    case TResumo::Sha256:
        return BCRYPT_SHA256_ALGORITHM;
    }
    Falha("resumo desconhecido");
}

TAlgoritmo AbrirAlgoritmo(const wchar_t* _ANome, ULONG _AOpcoes, const char* _AOperacao) {
    BCRYPT_ALG_HANDLE algoritmo = nullptr;
    if (!Sucesso(BCryptOpenAlgorithmProvider(&algoritmo, _ANome, nullptr, _AOpcoes)))
        Falha(_AOperacao);
    return TAlgoritmo(algoritmo);
}

// An empty key gives a plain hash object. A non-empty key, on a provider opened with the HMAC
// flag, gives an HMAC keyed with it.
TObjetoResumo CriarResumo(BCRYPT_ALG_HANDLE _AAlgoritmo, std::string_view _AChave, const char* _AOperacao) {
    if (_AChave.size() > ULONG_MAX)
        Falha(_AOperacao);
    BCRYPT_HASH_HANDLE resumo = nullptr;
    if (!Sucesso(
            BCryptCreateHash(_AAlgoritmo, &resumo, nullptr, 0, Bytes(_AChave), static_cast<ULONG>(_AChave.size()), 0)))
        Falha(_AOperacao);
    return TObjetoResumo(resumo);
}

// Feeds the data in pieces of at most cPedacoMaximo, so each length fits a ULONG. For example, 3
// GiB goes in as three 1 GiB calls, and a size of 0 makes no call at all.
void Alimentar(BCRYPT_HASH_HANDLE _AResumo, const void* _ADados, size_t _ATamanho, const char* _AOperacao) {
    auto* dados = static_cast<const UCHAR*>(_ADados);
    while (_ATamanho > 0) {
        const size_t parte = std::min(_ATamanho, cPedacoMaximo);
        if (!Sucesso(BCryptHashData(_AResumo, const_cast<PUCHAR>(dados), static_cast<ULONG>(parte), 0)))
            Falha(_AOperacao);
        dados += parte;
        _ATamanho -= parte;
    }
}

// CNG takes the output buffer only at the algorithm's exact length, so callers pass TamanhoResumo:
// 20 bytes for SHA-1 and 32 for SHA-256.
std::string Concluir(BCRYPT_HASH_HANDLE _AResumo, size_t _ATamanho, const char* _AOperacao) {
    std::string valor(_ATamanho, '\0');
    if (!Sucesso(
            BCryptFinishHash(_AResumo, reinterpret_cast<PUCHAR>(valor.data()), static_cast<ULONG>(valor.size()), 0)))
        Falha(_AOperacao);
    return valor;
}

} // namespace

size_t TamanhoResumo(TResumo _AResumo) {
    switch (_AResumo) {
    case TResumo::Sha1:
        return 20;
    case TResumo::Sha256:
        return 32;
    }
    Falha("resumo desconhecido");
}

// Opens a new provider and hash object on each call and releases both on return. The empty key
// makes this a plain hash, not an HMAC.
std::string Resumo(TResumo _AResumo, std::string_view _ADados) {
    const TAlgoritmo algoritmo = AbrirAlgoritmo(NomeResumo(_AResumo), 0, "resumo");
    const TObjetoResumo resumo = CriarResumo(algoritmo.get(), {}, "resumo");
    Alimentar(resumo.get(), _ADados.data(), _ADados.size(), "resumo");
    return Concluir(resumo.get(), TamanhoResumo(_AResumo), "resumo");
}

// Algoritmo must outlive Resumo, since the hash object is created from it. Members are destroyed
// in reverse order, so Resumo goes first.
struct THmac::TEstado {
    TAlgoritmo Algoritmo;
    TObjetoResumo Resumo;
    size_t Tamanho = 0;
};

THmac::THmac(TResumo _AResumo, std::string_view _AChave) : FEstado(std::make_unique<TEstado>()) {
    FEstado->Algoritmo = AbrirAlgoritmo(NomeResumo(_AResumo), BCRYPT_ALG_HANDLE_HMAC_FLAG, "HMAC indisponível");
    FEstado->Resumo = CriarResumo(FEstado->Algoritmo.get(), _AChave, "início do HMAC");
    FEstado->Tamanho = TamanhoResumo(_AResumo);
}

THmac::~THmac() = default;

// After Finalizar has reset Resumo, any further data throws instead of reaching a finished CNG
// object.
void THmac::Atualizar(const void* _ADados, size_t _ATamanho) {
    if (!FEstado->Resumo)
        Falha("HMAC");
    Alimentar(FEstado->Resumo.get(), _ADados, _ATamanho, "HMAC");
}

// Can yield the code only once per object. A second call throws, because Resumo has been released.
std::string THmac::Finalizar() {
    if (!FEstado->Resumo)
        Falha("fim do HMAC");
    std::string codigo = Concluir(FEstado->Resumo.get(), FEstado->Tamanho, "fim do HMAC");
    FEstado->Resumo.reset(); // CNG takes no more data after the end either; say so plainly
    return codigo;
}

std::string Pbkdf2(TResumo _AResumo, std::string_view _ASenha, std::string_view _ASal, unsigned _AIteracoes,
                   size_t _ATamanho) {
    // The same limits as on every other system, so that a parameter is refused everywhere or nowhere.
    if (_ASenha.size() > INT_MAX || _ASal.size() > INT_MAX || _AIteracoes == 0 || _AIteracoes > INT_MAX ||
        _ATamanho > INT_MAX)
        Falha("parâmetros do PBKDF2");
    const TAlgoritmo algoritmo = AbrirAlgoritmo(NomeResumo(_AResumo), BCRYPT_ALG_HANDLE_HMAC_FLAG, "PBKDF2");
    // The provider is opened before the zero-length check, so an unknown digest still throws even
    // when no bytes are asked for.
    std::string chave(_ATamanho, '\0');
    if (_ATamanho == 0)
        return chave;
    // The iteration count reaches CNG as a 64-bit value. The check above bounds it to 1..INT_MAX.
    if (!Sucesso(BCryptDeriveKeyPBKDF2(algoritmo.get(), Bytes(_ASenha), static_cast<ULONG>(_ASenha.size()),
                                       Bytes(_ASal), static_cast<ULONG>(_ASal.size()), _AIteracoes,
                                       reinterpret_cast<PUCHAR>(chave.data()), static_cast<ULONG>(chave.size()), 0)))
        Falha("PBKDF2");
    return chave;
}

size_t TamanhoBlocoCifra(TAlgoritmoCifra _AAlgoritmo) {
    switch (_AAlgoritmo) {
    case TAlgoritmoCifra::Aes256:
        return 16;
    case TAlgoritmoCifra::TripleDes:
        return 8;
    }
    Falha("cifra desconhecida");
}

struct TCifraSimetrica::TEstado {
    TAlgoritmo Algoritmo;
    TChave Chave;
    size_t Bloco = 0;
    bool Cifrar = true;
    // Triple DES runs in CBC one block at a time with a zero vector, which is the bare block cipher: some
    // providers (Wine's) refuse ECB for it. Each block takes a fresh copy of the key, since such a provider may
    // also keep chaining from the last block whatever vector the call gives.
    bool BlocoABloco = false;
};

TCifraSimetrica::TCifraSimetrica(TAlgoritmoCifra _AAlgoritmo, TModoCifra _AModo, std::string_view _AChave,
                                 std::string_view _AVetor, bool _ACifrar)
    : FEstado(std::make_unique<TEstado>()) {
    // Only ECB is accepted, for both ciphers. Any other mode throws before anything is opened.
    if (_AModo != TModoCifra::Ecb)
        Falha("cifra desconhecida");
    const bool aes = _AAlgoritmo == TAlgoritmoCifra::Aes256;
    // AES-256 needs a 32-byte key and Triple DES a 24-byte one. ECB takes no vector, so any
    // non-empty one is refused.
    if (_AChave.size() != (aes ? 32u : 24u) || !_AVetor.empty())
        Falha("tamanho da chave ou do vetor inicial");
    FEstado->Bloco = TamanhoBlocoCifra(_AAlgoritmo);
    FEstado->Cifrar = _ACifrar;
    FEstado->BlocoABloco = !aes;
    FEstado->Algoritmo = AbrirAlgoritmo(aes ? BCRYPT_AES_ALGORITHM : BCRYPT_3DES_ALGORITHM, 0, "início da cifra");
    // Only AES gets its chaining mode set to ECB. Triple DES keeps the provider's default, and
    // Processar turns that into single blocks with a zero vector.
    if (aes) {
        // sizeof counts the array in bytes with its terminating null, which is the form CNG
        // expects for a string property.
        static const wchar_t cEcb[] = BCRYPT_CHAIN_MODE_ECB;
        if (!Sucesso(BCryptSetProperty(FEstado->Algoritmo.get(), BCRYPT_CHAINING_MODE,
                                       reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(cEcb)), sizeof cEcb, 0)))
            Falha("início da cifra");
    }
    BCRYPT_KEY_HANDLE chave = nullptr;
    if (!Sucesso(BCryptGenerateSymmetricKey(FEstado->Algoritmo.get(), &chave, nullptr, 0, Bytes(_AChave),
                                            static_cast<ULONG>(_AChave.size()), 0)))
        Falha("início da cifra");
    FEstado->Chave.reset(chave);
}

TCifraSimetrica::~TCifraSimetrica() = default;

// Takes no padding. The length must be a whole number of blocks, so for example 20 bytes under AES
// (block 16) throws, while 0 bytes does nothing.
void TCifraSimetrica::Processar(const unsigned char* _AEntrada, unsigned char* _ASaida, size_t _ATamanho) {
    if (_ATamanho % FEstado->Bloco != 0)
        Falha("cifra");
    // With Triple DES each call handles exactly one 8-byte block, so 24 bytes become three calls.
    // AES handles up to cPedacoMaximo per call, so each ULONG length fits.
    const size_t passo = FEstado->BlocoABloco ? FEstado->Bloco : cPedacoMaximo;
    while (_ATamanho > 0) {
        const size_t parte = std::min(_ATamanho, passo);
        std::array<UCHAR, 8> vetor{}; // zero at every block; CNG writes the chaining value back into it
        PUCHAR pVetor = FEstado->BlocoABloco ? vetor.data() : nullptr;
        const ULONG tamanhoVetor = FEstado->BlocoABloco ? static_cast<ULONG>(vetor.size()) : 0;
        ULONG escrito = 0;
        const auto entrada = const_cast<PUCHAR>(_AEntrada);
        // The duplicated key is destroyed at the end of each pass, so no block sees state left by
        // the block before it.
        TChave copia;
        if (FEstado->BlocoABloco) {
            BCRYPT_KEY_HANDLE nova = nullptr;
            if (!Sucesso(BCryptDuplicateKey(FEstado->Chave.get(), &nova, nullptr, 0, 0)))
                Falha("cifra");
            copia.reset(nova);
        }
        BCRYPT_KEY_HANDLE chave = copia ? copia.get() : FEstado->Chave.get();
        // With flags 0 no padding is added or removed, so the output length must equal the input
        // length. escrito is checked against that.
        const NTSTATUS estado = FEstado->Cifrar
                                    ? BCryptEncrypt(chave, entrada, static_cast<ULONG>(parte), nullptr, pVetor,
                                                    tamanhoVetor, _ASaida, static_cast<ULONG>(parte), &escrito, 0)
                                    : BCryptDecrypt(chave, entrada, static_cast<ULONG>(parte), nullptr, pVetor,
                                                    tamanhoVetor, _ASaida, static_cast<ULONG>(parte), &escrito, 0);
        if (!Sucesso(estado) || escrito != parte)
            Falha("cifra");
        _AEntrada += parte;
        _ASaida += parte;
        _ATamanho -= parte;
    }
}

// A null algorithm handle with BCRYPT_USE_SYSTEM_PREFERRED_RNG draws from the system's default
// generator. The request is split into pieces of at most cPedacoMaximo so each length fits a
// ULONG.
void BytesAleatorios(void* _ADestino, size_t _ATamanho) {
    auto* destino = static_cast<UCHAR*>(_ADestino);
    while (_ATamanho > 0) {
        const size_t parte = std::min(_ATamanho, cPedacoMaximo);
        if (!Sucesso(BCryptGenRandom(nullptr, destino, static_cast<ULONG>(parte), BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
            Falha("gerador de números aleatórios");
        destino += parte;
        _ATamanho -= parte;
    }
}

} // namespace plataforma
