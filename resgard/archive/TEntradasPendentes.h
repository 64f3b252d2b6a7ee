#pragma once

// The entries of an archive whose blocks are still being compressed, in archive order. Takes the blocks
// back from the Deflate engine as they come and writes each entry: its local header when its first block
// arrives, the data, and the header again once the last block has given the sizes and the CRC (an entry of
// one block gets its final header at once). Keeps the central directory records of the complete entries. An
// encrypted entry's blocks are encrypted here, in the order of its stream, between its salt and its
// authentication code.

#include "resgard/archive/RegistrosZip.h"
#include "resgard/archive/TCifraZipAes.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class TBlocoDeflate;
class TDeflateParalelo;
class TSaidaZip;

class TEntradasPendentes {
public:
    TEntradasPendentes(TSaidaZip& _ASaida, TDeflateParalelo& _AMotor) : FSaida(_ASaida), FMotor(_AMotor) {}
    // A block still in flight may be deriving the keys of one of our entries.
    ~TEntradasPendentes() { Abandonar(); }
    TEntradasPendentes(const TEntradasPendentes&) = delete;
    TEntradasPendentes& operator=(const TEntradasPendentes&) = delete;

    // A new entry, after every entry begun before; the mark that its blocks carry. Its offset is set when
    // its first block is written. With _ACifra the entry is encrypted by it (its keys must be derived by the
    // time its first block is written).
    uint64_t Comecar(const TEntradaZip& _AEntrada, std::unique_ptr<TCifraZipAes> _ACifra = nullptr);

    // Writes the oldest block in flight; false when there is none. Raises EErro when the archive cannot be
    // written or a block could not be compressed; see Abandonar.
    bool GravarProximo();
    // Writes every block in flight.
    void Esvaziar();

    // Drops the newest entry: its blocks are taken back unwritten and whatever of it reached the archive is
    // cut off, so the archive ends with the entries before it. Every earlier entry is written first.
    void DescartarUltima();

    // Takes back every block in flight without writing it and forgets the incomplete entries; the archive
    // should then be cut back to InicioIncompletas().
    void Abandonar() noexcept;
    // Where the first entry that is not complete begins (the archive's current end when all are complete).
    uint64_t InicioIncompletas() const;

    // The central directory of the complete entries and their number; Reiniciar starts a new archive.
    const std::string& Central() const { return FCentral; }
    uint64_t Completas() const { return FCompletas; }
    void Reiniciar();

private:
    struct TPendente {
        TEntradaZip Entrada;
        std::unique_ptr<TCifraZipAes> Cifra;
        uint64_t Marca = 0;
        bool Iniciada = false;   // its local header is in the archive
        bool Descartada = false; // its blocks are dropped as they come
    };

    TSaidaZip& FSaida;
    TDeflateParalelo& FMotor;
    std::deque<TPendente> FPendentes;
    uint64_t FProximaMarca = 0;
    std::string FCentral;
    uint64_t FCompletas = 0;
    std::vector<unsigned char> FCifrado; // an encrypted block on its way to the archive

    void Gravar(TPendente& _APendente, const TBlocoDeflate& _ABloco);
    void GravarDados(TPendente& _APendente, const TBlocoDeflate& _ABloco);
};
