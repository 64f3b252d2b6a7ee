/*
 * Turns a password and salt into the parts of one WinZip AES entry. Derivar runs PBKDF2 once, and
 * Cabecalho needs it to have run first. Cifrar XORs the data with key stream that GerarFluxo makes
 * in batches, then feeds the ciphertext to the HMAC. Codigo closes the HMAC. The counter and any
 * unused key stream carry over between Cifrar calls, so chunks may be of any size.
 */
#include "resgard/archive/TCifraZipAes.h"

#include "common/EErro.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t cTamanhoChave = 32; // AES-256
constexpr size_t cBloco = 16;
// Key stream made at a time: enough blocks that the cipher runs in its fast, pipelined way.
constexpr size_t cBlocosPorLote = 4096;

} // namespace

TCifraZipAes::TCifraZipAes(std::string _ASenha, std::string _ASal)
    : FSenha(std::move(_ASenha)), FSal(std::move(_ASal)) {
    // An empty salt asks for a fresh one; a salt that is given must be exactly 16 bytes, or the
    // constructor throws.
    if (FSal.empty()) {
        FSal.resize(cTamanhoSal);
        plataforma::BytesAleatorios(FSal.data(), FSal.size());
    }
    if (FSal.size() != cTamanhoSal)
        throw EErro("Erro interno na cifra do arquivo ZIP: sal de tamanho inválido.");
}

TCifraZipAes::~TCifraZipAes() {
    // The password goes with the object.
    volatile char* senha = FSenha.data();
    for (size_t i = 0; i < FSenha.size(); ++i)
        senha[i] = 0;
}

void TCifraZipAes::Derivar() {
    if (FAes)
        return;
    // One PBKDF2 output of 32+32+2 = 66 bytes: bytes 0–31 are the AES key, 32–63 the HMAC key, and
    // 64–65 the verifier.
    std::string chaves = plataforma::Pbkdf2(plataforma::TResumo::Sha1, FSenha, FSal, cIteracoes,
                                            2 * cTamanhoChave + cTamanhoVerificador);
    const std::string_view todas = chaves;
    FAes =
        std::make_unique<plataforma::TCifraSimetrica>(plataforma::TAlgoritmoCifra::Aes256, plataforma::TModoCifra::Ecb,
                                                      todas.substr(0, cTamanhoChave), std::string_view(), true);
    FHmac = std::make_unique<plataforma::THmac>(plataforma::TResumo::Sha1, todas.substr(cTamanhoChave, cTamanhoChave));
    FVerificador = chaves.substr(2 * cTamanhoChave);
    volatile char* bytes = chaves.data();
    for (size_t i = 0; i < chaves.size(); ++i)
        bytes[i] = 0;
}

std::string TCifraZipAes::Cabecalho() const {
    if (!FAes)
        throw EErro("Erro interno na cifra do arquivo ZIP: chaves não derivadas.");
    return FSal + FVerificador;
}

// The counter blocks that follow FContador, enciphered: counter mode with the counter's 8 low bytes
// little-endian and its 8 high bytes zero, as WinZip's format counts.
void TCifraZipAes::GerarFluxo(size_t _ABlocos) {
    FFluxo.assign(_ABlocos * cBloco, 0);
    for (size_t b = 0; b < _ABlocos; ++b) {
        // Pre-increment, so the first block uses counter 1; for example, counter 258 writes bytes
        // 02 01 followed by zeros.
        uint64_t contador = ++FContador;
        for (size_t i = 0; i < 8; ++i, contador >>= 8)
            FFluxo[b * cBloco + i] = static_cast<unsigned char>(contador);
    }
    FAes->Processar(FFluxo.data(), FFluxo.data(), FFluxo.size());
    FPosicao = 0;
}

void TCifraZipAes::Cifrar(unsigned char* _ADados, size_t _ATamanho) {
    Derivar();
    unsigned char* dados = _ADados;
    size_t resto = _ATamanho;
    while (resto > 0) {
        if (FPosicao == FFluxo.size())
            GerarFluxo(std::min((resto + cBloco - 1) / cBloco, cBlocosPorLote));
        size_t parte = std::min(resto, FFluxo.size() - FPosicao);
        const unsigned char* fluxo = FFluxo.data() + FPosicao;
        size_t i = 0;
        // XORs eight bytes at a time through memcpy, which allows any alignment; the loop after it
        // handles the last 0–7 bytes.
        for (; i + 8 <= parte; i += 8) {
            uint64_t a, b;
            std::memcpy(&a, dados + i, 8);
            std::memcpy(&b, fluxo + i, 8);
            a ^= b;
            std::memcpy(dados + i, &a, 8);
        }
        for (; i < parte; ++i)
            dados[i] ^= fluxo[i];
        FPosicao += parte;
        dados += parte;
        resto -= parte;
    }
    FHmac->Atualizar(_ADados, _ATamanho);
}

std::string TCifraZipAes::Codigo() {
    Derivar();
    // Only the first 10 of HMAC-SHA1's 20 bytes are kept.
    return FHmac->Finalizar().substr(0, cTamanhoCodigo);
}
