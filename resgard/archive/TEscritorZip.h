#pragma once

// Writes ZIP archives entry by entry, streaming each file through Deflate (level 6) in blocks, so memory
// does not grow with the size of a file. Entries carry their names as they are, flagged as UTF-8 (bit 11)
// when they are valid UTF-8, the file's modification time (DOS time and the extended timestamp field) and
// its Unix mode ("made by" Unix). ZIP64 records are written only where a size, an offset or the number of
// entries needs them. No encryption.

#include "common/EErro.h"
#include "resgard/archive/TSaidaZip.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCompressorDeflate;
struct TEntradaZip;

// A file to add could not be opened or read: the archive was cut back to the entry before and can go on.
class EErroFonteZip : public EErro {
public:
    using EErro::EErro;
};

class TEscritorZip {
public:
    // Called with the file's full path right before the file is compressed.
    using TProgressoZip = std::function<void(const std::string& _ACaminho)>;

    explicit TEscritorZip(TProgressoZip _AProgresso = {});
    // Finishes the open archive; an error in doing so is lost, so call Fechar to learn of it.
    ~TEscritorZip();
    TEscritorZip(const TEscritorZip&) = delete;
    TEscritorZip& operator=(const TEscritorZip&) = delete;

    // Finishes the archive opened before (see Fechar), then starts a new, empty archive at _AArquivo,
    // replacing an existing file. Raises EErro with the system's reason.
    void Abrir(const std::string& _AArquivo);

    // Adds the file _ACaminho as the entry _ANome. On POSIX the caller names the entry by the file's full
    // path without the leading "/". Returns false, writing nothing, when _ACaminho is the archive itself
    // (a source folder may hold the destination). A file that cannot be opened or read raises
    // EErroFonteZip, an archive that cannot be written EErro; the archive is then cut back to where this
    // entry began, so it keeps every entry added before and is still valid once finished. When even that
    // cut fails, the archive is abandoned (Aberto is false afterwards).
    bool Adicionar(const std::string& _ACaminho, const std::string& _ANome);

    // Writes the central directory and closes the archive; an archive without entries is a valid empty
    // ZIP file. Does nothing when no archive is open. Raises EErro when the archive cannot be written.
    void Fechar();
    // Closes the archive without finishing it (what was written stays as it is) and without raising.
    void Abandonar() noexcept;
    bool Aberto() const { return FSaida.Aberta(); }

private:
    TProgressoZip FProgresso;
    TSaidaZip FSaida;
    std::unique_ptr<TCompressorDeflate> FDeflate;
    std::vector<unsigned char> FLido, FComprimido;
    std::string FCentral; // central directory records of the entries written so far
    uint64_t FEntradas = 0;

    bool GravarEntrada(int _AArquivo, const std::string& _ACaminho, TEntradaZip& _AEntrada);
    void Comprimir(const unsigned char* _ADados, size_t _ATamanho, bool _AFim, TEntradaZip& _AEntrada);
};
