/*
 * Derives and checks Syncthing device IDs. IdDispositivoDoCertificado reads the first certificate
 * of a PEM file with OpenSSL, re-encodes it as DER and passes the bytes to IdDispositivoDeDer.
 * That function hashes them with SHA-256, base32-encodes the digest, follows each 13-character
 * block with a Verificador character and groups the result in sevens. ExaminarIdDispositivo takes
 * an ID back the other way: it checks its length and dashes, upper-cases it and recomputes each
 * block's check character.
 */
#include "pontelar/core/IdDispositivo.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>

namespace {

// A character's index in this table is its 5-bit value: "A" is 0 and "7" is 31.
constexpr char cAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Keeps unread bits in the low end of acumulado and emits five at a time from the top. At most 12
// bits are live, so bits shifted out above are never read. Leftover bits are padded with zeros on
// the right, and no "=" is added. The 32-byte SHA-256 digest gives 51 full characters plus one
// padded bit: 52 characters.
std::string Base32(const unsigned char* _ADados, size_t _ATamanho) {
    std::string texto;
    unsigned int acumulado = 0;
    int bits = 0;
    for (size_t i = 0; i < _ATamanho; ++i) {
        acumulado = (acumulado << 8) | _ADados[i];
        bits += 8;
        while (bits >= 5) {
            texto += cAlfabeto[(acumulado >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    if (bits > 0)
        texto += cAlfabeto[(acumulado << (5 - bits)) & 31];
    return texto;
}

// Syncthing's check character: a Luhn sum over base32 values, the factor starting at 1 from the left.
char Verificador(std::string_view _ABloco) {
    int fator = 1;
    int soma = 0;
    for (const char c : _ABloco) {
        const int valor = c >= 'A' && c <= 'Z' ? c - 'A' : c - '2' + 26;
        const int parcela = fator * valor;
        fator = fator == 2 ? 1 : 2;
        soma += parcela / 32 + parcela % 32;
    }
    return cAlfabeto[(32 - soma % 32) % 32];
}

constexpr size_t cBloco = 13;
constexpr size_t cGrupo = 7;
constexpr size_t cTamanhoSemTracos = 56;
// 56 characters, plus one dash between each of the 8 groups of 7: 56 + 8 - 1 = 63.
constexpr size_t cTamanhoComTracos = cTamanhoSemTracos + cTamanhoSemTracos / cGrupo - 1;

bool NoAlfabeto(char _ACaractere) {
    return (_ACaractere >= 'A' && _ACaractere <= 'Z') || (_ACaractere >= '2' && _ACaractere <= '7');
}

} // namespace

TFormaIdDispositivo ExaminarIdDispositivo(std::string_view _AId) {
    // The length alone decides the form: 63 means dashes are expected, 56 means none, and any
    // other length is refused.
    const bool comTracos = _AId.size() == cTamanhoComTracos;
    if (!comTracos && _AId.size() != cTamanhoSemTracos)
        return TFormaIdDispositivo::FormaErrada;
    std::string id;
    for (size_t i = 0; i < _AId.size(); ++i) {
        char c = _AId[i];
        // With dashes, every eighth position (indexes 7, 15, 23, ...) must be "-" and is dropped
        // from id.
        if (comTracos && i % (cGrupo + 1) == cGrupo) {
            if (c != '-')
                return TFormaIdDispositivo::FormaErrada;
            continue;
        }
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (!NoAlfabeto(c))
            return TFormaIdDispositivo::FormaErrada;
        id += c;
    }
    // id holds 56 characters, four blocks of 13 characters plus their check character, so bloco
    // takes the values 0, 14, 28 and 42.
    for (size_t bloco = 0; bloco < id.size(); bloco += cBloco + 1)
        if (Verificador(std::string_view(id).substr(bloco, cBloco)) != id[bloco + cBloco])
            return TFormaIdDispositivo::VerificadorErrado;
    return TFormaIdDispositivo::Valido;
}

std::string IdDispositivoDeDer(std::string_view _ADer) {
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    // A failed digest gives an empty ID, the same as an unreadable certificate.
    if (EVP_Digest(_ADer.data(), _ADer.size(), resumo, &tamanho, EVP_sha256(), nullptr) != 1)
        return std::string();
    const std::string base = Base32(resumo, tamanho); // 52 characters
    std::string comVerificadores;
    // 52 / 13 gives exactly four blocks; with their check characters that makes 56, which the next
    // loop splits into 8 groups of 7.
    for (size_t bloco = 0; bloco + cBloco <= base.size(); bloco += cBloco)
        comVerificadores += base.substr(bloco, cBloco) + Verificador(std::string_view(base).substr(bloco, cBloco));
    std::string id;
    for (size_t grupo = 0; grupo < comVerificadores.size(); grupo += cGrupo) {
        if (grupo != 0)
            id += '-';
        id += std::string_view(comVerificadores).substr(grupo, cGrupo);
    }
    return id;
}

std::string IdDispositivoDoCertificado(const std::string& _AArquivoPem) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(_AArquivoPem.c_str(), "rb"), BIO_free);
    if (!bio) {
        // Clears the error queue so the failed open leaves no stale entry for later OpenSSL calls
        // on this thread.
        ERR_clear_error();
        return std::string();
    }
    const std::unique_ptr<X509, decltype(&X509_free)> certificado(
        PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
    // Cleared whether or not a certificate was read, so neither outcome leaves queued errors
    // behind.
    ERR_clear_error();
    if (!certificado)
        return std::string();
    unsigned char* der = nullptr;
    // With der null, i2d_X509 allocates the buffer itself; dono releases it with OPENSSL_free
    // after the ID is computed.
    const int tamanho = i2d_X509(certificado.get(), &der);
    if (tamanho <= 0)
        return std::string();
    const std::unique_ptr<unsigned char, void (*)(unsigned char*)> dono(der, [](unsigned char* p) { OPENSSL_free(p); });
    return IdDispositivoDeDer(std::string_view(reinterpret_cast<const char*>(der), static_cast<size_t>(tamanho)));
}
