#pragma once

// The byte layout of the ZIP records that the writer produces (PKWARE's application note): local and
// central headers, the ZIP64 extra field and the end records. Everything is little-endian.

#include <cstdint>
#include <ctime>
#include <string>

// What the archive records of one entry.
struct TEntradaZip {
    std::string Nome;            // bytes as found; flagged as UTF-8 when they are valid UTF-8
    std::time_t Modificacao = 0; // seconds since 1970-01-01 UTC
    uint32_t AtributosExternos = 0;
    uint32_t Crc = 0;
    uint64_t Original = 0;
    uint64_t Comprimido = 0;
    uint64_t Deslocamento = 0;  // where the local header starts
    bool TamanhosZip64 = false; // the sizes live in a ZIP64 field (local and central alike)
    // Encrypted in WinZip's AES form (AE-2, see TCifraZipAes): method 99 with the real one in the 0x9901 field,
    // and no CRC (the authentication code checks the data).
    bool CifradaAes = false;
};

// Sizes and offsets from this value on do not fit the classic 32-bit fields.
inline constexpr uint64_t cLimite32 = 0xFFFFFFFFu;
inline constexpr uint64_t cLimiteEntradas = 0xFFFFu;

// The type bits of a plain file in a Unix mode (permissions go in the low 12 bits).
inline constexpr uint32_t cModoArquivoComum = 0100000;
// Unix mode in the high half, the read-only bit of the other systems in the low byte.
uint32_t AtributosZip(uint32_t _AModoUnix);

// The local header; its length depends only on the name, TamanhosZip64 and CifradaAes, so it can be written first
// with zero sizes and overwritten in place once they are known.
std::string CabecalhoLocal(const TEntradaZip& _AEntrada);
void AcrescentarRegistroCentral(std::string& _ADestino, const TEntradaZip& _AEntrada);
// The end records (ZIP64 end record and locator first, when one of the counts does not fit).
std::string FimDoArquivo(uint64_t _AEntradas, uint64_t _AInicioDiretorio, uint64_t _ATamanhoDiretorio);
