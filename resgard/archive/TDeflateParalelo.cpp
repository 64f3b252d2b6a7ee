#include "resgard/archive/TDeflateParalelo.h"

#include "common/EErro.h"
#include "resgard/archive/TCompressorDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Blocks in flight per thread: one being compressed, one waiting, so no thread waits for the reader.
constexpr size_t cBlocosPorThread = 2;
// The largest block that the waiting caller compresses itself: small ones take it so little time that its
// reading and writing do not fall behind; a large one would leave the threads waiting for the next blocks.
constexpr size_t cAjudaMaxima = 64 * 1024;
// A sync flush adds an empty stored block (5 bytes) to what deflateBound allows for.
constexpr size_t cFolgaSaida = 16;

} // namespace

void TBlocoDeflate::Comprimir(TCompressorDeflate& _ACompressor) {
    if (FPreparo) {
        const std::function<void()> preparo = std::move(FPreparo);
        FPreparo = nullptr;
        preparo();
    }
    unsigned char* dados = Dados();
    FCrc = static_cast<uint32_t>(crc32_z(crc32(0, nullptr, 0), dados, FTamanho));
    _ACompressor.Reiniciar();
    z_stream& fluxo = _ACompressor.Fluxo();
    if (FDicionario > 0 && deflateSetDictionary(&fluxo, dados - FDicionario, static_cast<uInt>(FDicionario)) != Z_OK)
        throw EErro("Erro interno na compressão do arquivo ZIP.");
    const size_t limite = deflateBound(&fluxo, static_cast<uLong>(FTamanho)) + cFolgaSaida;
    if (FSaida.size() < limite)
        FSaida.resize(limite);
    fluxo.next_in = dados;
    fluxo.avail_in = static_cast<uInt>(FTamanho);
    fluxo.next_out = FSaida.data();
    fluxo.avail_out = static_cast<uInt>(FSaida.size());
    const int resultado = deflate(&fluxo, FUltimo ? Z_FINISH : Z_SYNC_FLUSH);
    // The output buffer holds the worst case, so one call always ends the block.
    const bool completo = FUltimo ? resultado == Z_STREAM_END : (resultado == Z_OK && fluxo.avail_out > 0);
    if (!completo || fluxo.avail_in != 0)
        throw EErro("Erro interno na compressão do arquivo ZIP.");
    FComprimido = FSaida.size() - fluxo.avail_out;
}

std::string TDeflateParalelo::ComprimirBloco(TBlocoDeflate& _ABloco, TCompressorDeflate& _ACompressor) {
    try {
        _ABloco.Comprimir(_ACompressor);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

TDeflateParalelo::TDeflateParalelo(unsigned _AThreads, size_t _ATamanhoBloco)
    : FThreads(std::max(1u, _AThreads)), FTamanhoBloco(std::max(_ATamanhoBloco, TBlocoDeflate::cJanela)) {
    FBlocos.resize(cBlocosPorThread * FThreads);
    for (auto& bloco : FBlocos) {
        bloco = std::make_unique<TBlocoDeflate>();
        bloco->FEntrada.resize(TBlocoDeflate::cJanela + FTamanhoBloco);
    }
    FJanela.reserve(TBlocoDeflate::cJanela);
    // One per thread, and one for the caller's thread (the last), which compresses too while it waits; with
    // one thread the caller's is the only one.
    const unsigned compressores = FThreads == 1 ? 1 : FThreads + 1;
    for (unsigned i = 0; i < compressores; ++i)
        FCompressores.push_back(std::make_unique<TCompressorDeflate>());
    if (FThreads == 1)
        return;
    try {
        for (unsigned i = 0; i < FThreads; ++i)
            FTrabalhadores.emplace_back([this, c = FCompressores[i].get()] { Trabalhar(*c); });
    } catch (const std::exception& e) {
        Parar();
        throw EErro(std::string("Não foi possível iniciar a compressão: ") + e.what());
    }
}

TDeflateParalelo::~TDeflateParalelo() {
    Parar();
}

void TDeflateParalelo::Parar() noexcept {
    {
        std::lock_guard<std::mutex> trava(FTrava);
        FFim = true;
    }
    FHaTrabalho.notify_all();
    for (std::thread& t : FTrabalhadores)
        t.join();
    FTrabalhadores.clear();
}

unsigned TDeflateParalelo::ThreadsDisponiveis() {
    return std::max(1u, std::thread::hardware_concurrency());
}

TBlocoDeflate& TDeflateParalelo::Reservar() {
    if (!Livre())
        throw EErro("Erro interno na compressão do arquivo ZIP: nenhum bloco livre.");
    return *FBlocos[(FPrimeiro + FEmVoo) % FBlocos.size()];
}

void TDeflateParalelo::GuardarJanela(const TBlocoDeflate& _ABloco, bool _AContinua) {
    // A block shorter than the window (only the last one of a stream) keeps the tail of the one before.
    const unsigned char* dados = _ABloco.FEntrada.data() + TBlocoDeflate::cJanela;
    if (!_AContinua)
        FJanela.clear();
    const size_t novos = std::min(_ABloco.FTamanho, TBlocoDeflate::cJanela);
    const size_t antigos = std::min(FJanela.size(), TBlocoDeflate::cJanela - novos);
    FJanela.erase(FJanela.begin(), FJanela.end() - static_cast<std::ptrdiff_t>(antigos));
    FJanela.insert(FJanela.end(), dados + _ABloco.FTamanho - novos, dados + _ABloco.FTamanho);
}

void TDeflateParalelo::Enviar(size_t _ATamanho, bool _AContinua, bool _AUltimo, std::function<void()> _APreparo) {
    if (_ATamanho > FTamanhoBloco || (!_AUltimo && _ATamanho != FTamanhoBloco))
        throw EErro("Erro interno na compressão do arquivo ZIP: bloco de tamanho inválido.");
    TBlocoDeflate& bloco = Reservar();
    bloco.FTamanho = _ATamanho;
    bloco.FUltimo = _AUltimo;
    bloco.FDicionario = _AContinua ? FJanela.size() : 0;
    bloco.FComprimido = 0;
    bloco.FErro.clear();
    bloco.FPreparo = std::move(_APreparo);
    bloco.FPronto = false;
    if (bloco.FDicionario > 0)
        std::memcpy(bloco.Dados() - bloco.FDicionario, FJanela.data(), bloco.FDicionario);
    GuardarJanela(bloco, _AContinua);
    ++FEmVoo;
    if (FThreads == 1) {
        bloco.FErro = ComprimirBloco(bloco, *FCompressores.back());
        bloco.FPronto = true;
        return;
    }
    {
        std::lock_guard<std::mutex> trava(FTrava);
        FFila.push_back(&bloco);
    }
    FHaTrabalho.notify_one();
}

const TBlocoDeflate* TDeflateParalelo::Proximo() {
    if (FEmVoo == 0)
        return nullptr;
    TBlocoDeflate& bloco = *FBlocos[FPrimeiro];
    std::unique_lock<std::mutex> trava(FTrava);
    while (!bloco.FPronto) {
        // Rather than sleep until a thread is done, the caller compresses a small block that no thread took
        // yet: with many small files, waking up for each one would cost more than compressing it.
        if (FFila.empty() || FFila.front()->FTamanho > cAjudaMaxima) {
            FHaPronto.wait(trava);
            continue;
        }
        TBlocoDeflate* outro = FFila.front();
        FFila.pop_front();
        trava.unlock();
        std::string erro = ComprimirBloco(*outro, *FCompressores.back());
        trava.lock();
        outro->FErro = std::move(erro);
        outro->FPronto = true;
    }
    return &bloco;
}

void TDeflateParalelo::Devolver() {
    if (FEmVoo == 0)
        return;
    FBlocos[FPrimeiro]->FPronto = false;
    FPrimeiro = (FPrimeiro + 1) % FBlocos.size();
    --FEmVoo;
}

void TDeflateParalelo::Trabalhar(TCompressorDeflate& _ACompressor) {
    for (;;) {
        TBlocoDeflate* bloco;
        {
            std::unique_lock<std::mutex> trava(FTrava);
            FHaTrabalho.wait(trava, [&] { return FFim || !FFila.empty(); });
            if (FFila.empty())
                return;
            bloco = FFila.front();
            FFila.pop_front();
        }
        std::string erro = ComprimirBloco(*bloco, _ACompressor);
        {
            std::lock_guard<std::mutex> trava(FTrava);
            bloco->FErro = std::move(erro);
            bloco->FPronto = true;
        }
        FHaPronto.notify_all();
    }
}
