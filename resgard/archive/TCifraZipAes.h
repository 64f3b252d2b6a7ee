#pragma once

// The encryption of one ZIP entry in WinZip's AES form (AE-2, AES-256), which 7-Zip and the usual archivers of
// Windows open with the password: keys from PBKDF2-HMAC-SHA1 (1,000 iterations) over the password and a random
// salt of 16 bytes; the entry's data are the salt, a 2-byte password verifier, the compressed stream encrypted
// with AES in counter mode (a little-endian counter from 1), and the first 10 bytes of HMAC-SHA1 over the
// encrypted stream. Every entry has its own salt, so no two entries share a key or a key stream.

#include "platform/Criptografia.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCifraZipAes {
public:
    static constexpr size_t cTamanhoSal = 16;
    static constexpr size_t cTamanhoVerificador = 2;
    static constexpr size_t cTamanhoCodigo = 10;
    // How many bytes the entry's data grow by.
    static constexpr size_t cAcrescimo = cTamanhoSal + cTamanhoVerificador + cTamanhoCodigo;
    static constexpr unsigned cIteracoes = 1000;

    // A new salt from the system's generator (_ASal empty) or the one given; the keys come with Derivar.
    explicit TCifraZipAes(std::string _ASenha, std::string _ASal = {});
    ~TCifraZipAes();
    TCifraZipAes(const TCifraZipAes&) = delete;
    TCifraZipAes& operator=(const TCifraZipAes&) = delete;

    // Derives the keys: the costly part (PBKDF2), which may run on any thread before the first Cifrar.
    void Derivar();
    // The salt and the password verifier: the first bytes of the entry's data.
    std::string Cabecalho() const;
    // Encrypts in place, going on with the key stream where the call before left it, and authenticates the
    // encrypted bytes.
    void Cifrar(unsigned char* _ADados, size_t _ATamanho);
    // The authentication code: the last bytes of the entry's data.
    std::string Codigo();

private:
    void GerarFluxo(size_t _ABlocos);

    std::string FSenha;
    std::string FSal;
    std::string FVerificador;
    std::unique_ptr<plataforma::TCifraSimetrica> FAes;
    std::unique_ptr<plataforma::THmac> FHmac;
    uint64_t FContador = 0;            // the counter of the last block of key stream made
    std::vector<unsigned char> FFluxo; // key stream made and not used up, from FPosicao on
    size_t FPosicao = 0;
};
