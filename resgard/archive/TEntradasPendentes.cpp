/*
 * Matches the blocks that the Deflate engine hands back, oldest first, against a queue of entries
 * kept in the order they were begun, and writes each entry through the archive output. Comecar
 * appends an entry under a new mark. GravarProximo checks the oldest block's mark against the
 * front entry and passes the block to Gravar. Gravar writes the header and the data, and after the
 * last block it moves the entry's record into the central directory and drops the entry from the
 * queue. DescartarUltima and Abandonar hand blocks back without writing them.
 */
#include "resgard/archive/TEntradasPendentes.h"

#include "common/EErro.h"
#include "resgard/archive/TDeflateParalelo.h"
#include "resgard/archive/TSaidaZip.h"

#include <zlib.h>

uint64_t TEntradasPendentes::Comecar(const TEntradaZip& _AEntrada, std::unique_ptr<TCifraZipAes> _ACifra) {
    TPendente pendente;
    pendente.Entrada = _AEntrada;
    pendente.Entrada.CifradaAes = _ACifra != nullptr;
    pendente.Cifra = std::move(_ACifra);
    // crc32 of no data is zlib's starting CRC, so crc32_combine in Gravar can fold in each block
    // from an empty stream.
    pendente.Entrada.Crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
    pendente.Entrada.Original = pendente.Entrada.Comprimido = 0;
    // Marks rise by one per entry, so the front entry holds the smallest mark still in flight.
    pendente.Marca = FProximaMarca++;
    FPendentes.push_back(std::move(pendente));
    return FPendentes.back().Marca;
}

bool TEntradasPendentes::GravarProximo() {
    const TBlocoDeflate* bloco = FMotor.Proximo();
    if (!bloco)
        return false;
    // Blocks come back in the order they were sent and entries are begun in order, so the oldest
    // block must belong to the front entry.
    if (FPendentes.empty() || FPendentes.front().Marca != bloco->Marca)
        throw EErro("Erro interno na compressão do arquivo ZIP: bloco fora de ordem.");
    TPendente& pendente = FPendentes.front();
    // A discarded entry's block is still handed back below, which frees its slot in the engine;
    // nothing of it reaches the archive.
    if (!pendente.Descartada)
        Gravar(pendente, *bloco);
    FMotor.Devolver();
    return true;
}

void TEntradasPendentes::Gravar(TPendente& _APendente, const TBlocoDeflate& _ABloco) {
    if (!_ABloco.Erro().empty())
        throw EErro(_ABloco.Erro());
    TEntradaZip& entrada = _APendente.Entrada;
    const bool primeiro = !_APendente.Iniciada;
    if (primeiro) {
        entrada.Deslocamento = FSaida.Posicao();
        _APendente.Iniciada = true;
        // The bytes that encryption adds are counted once, with the first block.
        if (_APendente.Cifra)
            entrada.Comprimido += TCifraZipAes::cAcrescimo;
    }
    entrada.Crc =
        static_cast<uint32_t>(crc32_combine(entrada.Crc, _ABloco.Crc(), static_cast<z_off_t>(_ABloco.Tamanho())));
    entrada.Original += _ABloco.Tamanho();
    entrada.Comprimido += _ABloco.Comprimido();
    // The writer chose classic sizes from a bound of what the bytes it read can become, so sizes that do
    // not fit here mean that bound is wrong.
    if (!entrada.TamanhosZip64 && (entrada.Original >= cLimite32 || entrada.Comprimido >= cLimite32))
        throw EErro("Erro interno na compressão do arquivo ZIP: tamanho além do previsto.");
    if (primeiro) {
        // An entry of several blocks gets a header with zero sizes now and the real one after its last block.
        TEntradaZip provisoria = entrada;
        // A single-block entry already has its final CRC and sizes, so its header is written once
        // and never overwritten.
        if (!_ABloco.Ultimo()) {
            provisoria.Crc = 0;
            provisoria.Original = provisoria.Comprimido = 0;
        }
        const std::string cabecalho = CabecalhoLocal(provisoria);
        FSaida.Gravar(cabecalho.data(), cabecalho.size());
        if (_APendente.Cifra) {
            const std::string inicio = _APendente.Cifra->Cabecalho();
            FSaida.Gravar(inicio.data(), inicio.size());
        }
    }
    GravarDados(_APendente, _ABloco);
    if (_ABloco.Ultimo()) {
        // A multi-block entry's header is rewritten at the offset recorded with its first block,
        // now with the totals.
        if (!primeiro)
            FSaida.Sobrescrever(entrada.Deslocamento, CabecalhoLocal(entrada));
        AcrescentarRegistroCentral(FCentral, entrada);
        ++FCompletas;
        // Popped only after its central record is kept; the next entry becomes the front that
        // later marks are checked against.
        FPendentes.pop_front();
    }
}

void TEntradasPendentes::GravarDados(TPendente& _APendente, const TBlocoDeflate& _ABloco) {
    if (!_APendente.Cifra) {
        FSaida.Gravar(_ABloco.Saida(), _ABloco.Comprimido());
        return;
    }
    // The engine keeps its output; the encrypted copy goes through a buffer of our own.
    FCifrado.assign(_ABloco.Saida(), _ABloco.Saida() + _ABloco.Comprimido());
    // Cifrar runs on each block in stream order, so the entry's blocks are encrypted as one
    // continuous stream.
    _APendente.Cifra->Cifrar(FCifrado.data(), FCifrado.size());
    FSaida.Gravar(FCifrado.data(), FCifrado.size());
    if (_ABloco.Ultimo()) {
        const std::string codigo = _APendente.Cifra->Codigo();
        FSaida.Gravar(codigo.data(), codigo.size());
    }
}

void TEntradasPendentes::Esvaziar() {
    while (GravarProximo()) {
    }
}

void TEntradasPendentes::DescartarUltima() {
    if (FPendentes.empty())
        return;
    // Flagged first, so that Esvaziar writes the earlier entries while dropping this entry's
    // blocks.
    FPendentes.back().Descartada = true;
    Esvaziar();
    // Every entry before it is complete now; it alone is left.
    const bool iniciada = FPendentes.back().Iniciada;
    const uint64_t deslocamento = FPendentes.back().Entrada.Deslocamento;
    FPendentes.pop_back();
    // An entry that never started wrote nothing; otherwise its header and data are cut off from
    // its offset.
    if (iniciada)
        FSaida.Truncar(deslocamento);
}

void TEntradasPendentes::Abandonar() noexcept {
    while (FMotor.Proximo())
        FMotor.Devolver();
    FPendentes.clear();
}

uint64_t TEntradasPendentes::InicioIncompletas() const {
    // Entries are written in order, so the first started entry precedes all unfinished bytes in
    // the archive.
    for (const TPendente& pendente : FPendentes)
        if (pendente.Iniciada)
            return pendente.Entrada.Deslocamento;
    return FSaida.Posicao();
}

void TEntradasPendentes::Reiniciar() {
    Abandonar();
    // Clears the central directory and the count as well, so the next archive starts with no
    // entries.
    FCentral.clear();
    FCompletas = 0;
}
