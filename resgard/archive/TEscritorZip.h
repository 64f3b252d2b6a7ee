#pragma once

// Writes ZIP archives entry by entry. Each file is read in blocks and compressed on every core (see
// TDeflateParalelo): the blocks of a large file at once, and several small files at once, written in the
// order they were added; memory does not grow with the size of a file. Entries carry their names as they
// are, flagged as UTF-8 (bit 11) when they are valid UTF-8, the file's modification time (DOS time and the
// extended timestamp field) and its Unix mode ("made by" Unix). ZIP64 records are written only where a
// size, an offset or the number of entries needs them. With a password every entry is encrypted in WinZip's
// AES form (TCifraZipAes), the keys of each entry derived on the compressing threads.

#include "resgard/archive/TArquivoLido.h"
#include "resgard/archive/TDeflateParalelo.h"
#include "resgard/archive/TEntradasPendentes.h"
#include "resgard/archive/TSaidaZip.h"

#include <cstdint>
#include <functional>
#include <string>

struct TOpcoesZip {
    // Threads that compress; 0 takes every processor online.
    unsigned Threads = 0;
    size_t TamanhoBloco = TDeflateParalelo::cBlocoPadrao;
    // Encrypts every entry with it (UTF-8, as the readers of the AES form take it); empty: no encryption.
    std::string Senha = {};
    // Called with the number of bytes just read from a file. It may raise (a cancel): the archive is then
    // cut back to its complete entries, which may have been fewer than those added, and should be dropped.
    std::function<void(uint64_t _ABytes)> Lidos = {};
};

class TEscritorZip {
public:
    // Called with the file's full path right before the file is read.
    using TProgressoZip = std::function<void(const std::string& _ACaminho)>;

    explicit TEscritorZip(TProgressoZip _AProgresso = {}, TOpcoesZip _AOpcoes = {});
    // Finishes the open archive; an error in doing so is lost, so call Fechar to learn of it.
    ~TEscritorZip();
    TEscritorZip(const TEscritorZip&) = delete;
    TEscritorZip& operator=(const TEscritorZip&) = delete;

    // Finishes the archive opened before (see Fechar), then starts a new, empty archive at _AArquivo,
    // replacing an existing file. Raises EErro with the system's reason. _AInicio: see TSaidaZip::Abrir.
    void Abrir(const std::string& _AArquivo, uint64_t _AInicio = 0);

    // Adds the file _ACaminho as the entry _ANome, after every entry added before; its compression may end
    // after the call returns. On POSIX the caller names the entry by the file's full path without the
    // leading "/". Returns false, writing nothing, when _ACaminho is the archive itself (a source folder
    // may hold the destination). A file that cannot be opened or read raises EErroFonteZip: nothing of it
    // stays in the archive, which goes on. An archive that cannot be written raises EErro, from this call
    // or a later one: the archive is then cut back to the entries that were complete, which may be fewer
    // than those added, and should be dropped. When even that cut fails, the archive is abandoned (Aberto
    // is false afterwards).
    bool Adicionar(const std::string& _ACaminho, const std::string& _ANome);

    // Waits for the entries still being compressed, writes the central directory and closes the archive; an
    // archive without entries is a valid empty ZIP file. Does nothing when no archive is open. Raises EErro
    // when the archive cannot be written.
    void Fechar();
    // Closes the archive without finishing it (what was written stays as it is) and without raising.
    void Abandonar() noexcept;
    bool Aberto() const { return FSaida.Aberta(); }

private:
    TProgressoZip FProgresso;
    TOpcoesZip FOpcoes;
    TSaidaZip FSaida;
    TDeflateParalelo FMotor;
    TEntradasPendentes FPendentes;

    bool LerEntrada(const TArquivoLido& _AArquivo, const TEntradaZip& _AEntrada);
    // The bytes that encryption adds to an entry's data.
    size_t Acrescimo() const;
    void CortarIncompletas() noexcept;
};
