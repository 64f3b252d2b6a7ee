#pragma once

// The cryptographic primitives of the programs, one interface for every system: digests (alone, in HMAC and
// in PBKDF2), block ciphers, and random bytes. Each system has one back end (OpenSSL's libcrypto here); the
// known-answer tests of platform/tests hold every back end to the same bytes. Nothing above this layer implements a
// primitive of its own: modes built on a block cipher (the ZIP format's little-endian counter, the job file's
// 8-bit feedback) take the cipher from here. Failures raise std::runtime_error.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace plataforma {

// A digest algorithm.
enum class TResumo { Sha1, Sha256 };

// Bytes of a digest of that algorithm.
size_t TamanhoResumo(TResumo _AResumo);

// The digest of the data (TamanhoResumo bytes).
std::string Resumo(TResumo _AResumo, std::string_view _ADados);

// HMAC (RFC 2104), fed piece by piece.
class THmac {
public:
    THmac(TResumo _AResumo, std::string_view _AChave);
    ~THmac();
    THmac(const THmac&) = delete;
    THmac& operator=(const THmac&) = delete;

    void Atualizar(const void* _ADados, size_t _ATamanho);
    // The whole code (TamanhoResumo bytes); the object takes no more data afterwards.
    std::string Finalizar();

private:
    struct TEstado;
    std::unique_ptr<TEstado> FEstado;
};

// PBKDF2 (RFC 8018) with HMAC of the digest: _ATamanho bytes of key from a password and a salt.
std::string Pbkdf2(TResumo _AResumo, std::string_view _ASenha, std::string_view _ASal, unsigned _AIteracoes,
                   size_t _ATamanho);

// A block cipher and the mode it runs in. TripleDes takes three DES keys in 24 bytes (encipher with the first,
// decipher with the second, encipher with the third) and works on blocks of 8 bytes.
enum class TAlgoritmoCifra { Aes256, TripleDes };
enum class TModoCifra { Ecb };

// The block size of an algorithm, in bytes.
size_t TamanhoBlocoCifra(TAlgoritmoCifra _AAlgoritmo);

// A cipher keyed once, then run over any number of pieces; in ECB each piece is a whole number of blocks.
// _AVetor is the initial vector of the modes that take one (empty for ECB).
class TCifraSimetrica {
public:
    TCifraSimetrica(TAlgoritmoCifra _AAlgoritmo, TModoCifra _AModo, std::string_view _AChave, std::string_view _AVetor,
                    bool _ACifrar);
    ~TCifraSimetrica();
    TCifraSimetrica(const TCifraSimetrica&) = delete;
    TCifraSimetrica& operator=(const TCifraSimetrica&) = delete;

    // Writes _ATamanho bytes to _ASaida (which may be _AEntrada).
    void Processar(const unsigned char* _AEntrada, unsigned char* _ASaida, size_t _ATamanho);

private:
    struct TEstado;
    std::unique_ptr<TEstado> FEstado;
};

// Bytes from the system's cryptographically secure generator.
void BytesAleatorios(void* _ADestino, size_t _ATamanho);

} // namespace plataforma
