#pragma once

// Raw Deflate at level 6 on several threads, the way pigz does it. A stream (one ZIP entry) is cut into
// blocks; each block is compressed on its own, primed with the last 32 KiB of the block before it as its
// dictionary, and ends on a byte boundary with a sync flush, the last one with the end of the stream. The
// blocks put one after the other are one valid Deflate stream, and the CRC-32 of the whole is combined from
// theirs (crc32_combine). Blocks of different streams are independent, so several small files are
// compressed at once as well.
//
// The caller fills blocks in stream order and takes them back, compressed, in the same order. Memory is
// bounded by the blocks in flight (a fixed number per thread), whatever the sizes of the files. The output
// depends only on the input and the block size, never on the number of threads.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TCompressorDeflate;

class TBlocoDeflate {
public:
    // Where the caller writes the block's bytes (room for TDeflateParalelo::TamanhoBloco()).
    unsigned char* Dados() { return FEntrada.data() + cJanela; }

    // The caller's mark of the stream the block belongs to, handed back with the result.
    uint64_t Marca = 0;

    // After compression.
    const unsigned char* Saida() const { return FSaida.data(); }
    size_t Comprimido() const { return FComprimido; }
    size_t Tamanho() const { return FTamanho; }
    uint32_t Crc() const { return FCrc; }
    bool Ultimo() const { return FUltimo; }
    // Empty unless compression failed (zlib out of memory).
    const std::string& Erro() const { return FErro; }

    static constexpr size_t cJanela = 32 * 1024; // Deflate's window: the most a dictionary can give

private:
    friend class TDeflateParalelo;
    std::vector<unsigned char> FEntrada; // dictionary right before cJanela, the block's bytes from there
    std::vector<unsigned char> FSaida;
    std::function<void()> FPreparo;
    size_t FDicionario = 0;
    size_t FTamanho = 0;
    size_t FComprimido = 0;
    uint32_t FCrc = 0;
    bool FUltimo = false;
    bool FPronto = false;
    std::string FErro;

    void Comprimir(TCompressorDeflate& _ACompressor);
};

class TDeflateParalelo {
public:
    // Big enough that few blocks change hands and that priming each with a dictionary costs little (about
    // 1 % of the time), small enough that the blocks in flight at 2 threads take about 8 MiB.
    static constexpr size_t cBlocoPadrao = size_t{1} << 20;

    // _AThreads 1 compresses on the caller's thread, without any other thread.
    explicit TDeflateParalelo(unsigned _AThreads, size_t _ATamanhoBloco = cBlocoPadrao);
    // Waits for the blocks in flight and ends the threads.
    ~TDeflateParalelo();
    TDeflateParalelo(const TDeflateParalelo&) = delete;
    TDeflateParalelo& operator=(const TDeflateParalelo&) = delete;

    unsigned Threads() const { return FThreads; }
    size_t TamanhoBloco() const { return FTamanhoBloco; }

    // True when a block can be reserved; otherwise the oldest block must be taken back first (Proximo).
    bool Livre() const { return FEmVoo < FBlocos.size(); }
    // The next block to fill. Reserving again before sending gives the same block.
    TBlocoDeflate& Reservar();
    // Queues the reserved block with _ATamanho bytes. _AContinua: it continues the stream of the block sent
    // before it. _AUltimo: it ends its stream. A block that does not end its stream holds a whole block.
    // _APreparo: work of the block's stream that may run on any thread (the key derivation of an encrypted
    // entry), done by whoever compresses the block, before it; its failure is the block's.
    void Enviar(size_t _ATamanho, bool _AContinua, bool _AUltimo, std::function<void()> _APreparo = {});

    // The oldest block sent, once it is compressed; nullptr when no block is in flight. While it waits, the
    // caller's thread compresses small blocks that no thread has taken yet.
    const TBlocoDeflate* Proximo();
    // Gives back the block that Proximo returned.
    void Devolver();
    size_t EmVoo() const { return FEmVoo; }

    // The number of threads that compression uses by default: the processors online.
    static unsigned ThreadsDisponiveis();

private:
    unsigned FThreads;
    size_t FTamanhoBloco;
    std::vector<std::unique_ptr<TBlocoDeflate>> FBlocos; // a ring, in the order the blocks are sent
    size_t FPrimeiro = 0;                                // the oldest block in flight
    size_t FEmVoo = 0;
    std::vector<unsigned char> FJanela; // the last bytes of the stream sent so far, the next dictionary
    std::vector<std::unique_ptr<TCompressorDeflate>> FCompressores; // one per thread, the caller's last

    std::mutex FTrava;
    std::condition_variable FHaTrabalho, FHaPronto;
    std::deque<TBlocoDeflate*> FFila;
    bool FFim = false;
    std::vector<std::thread> FTrabalhadores;

    void Trabalhar(TCompressorDeflate& _ACompressor);
    // Compresses the block; the error's text when that failed (zlib out of memory), else empty.
    static std::string ComprimirBloco(TBlocoDeflate& _ABloco, TCompressorDeflate& _ACompressor);
    void Parar() noexcept;
    void GuardarJanela(const TBlocoDeflate& _ABloco, bool _AContinua);
};
