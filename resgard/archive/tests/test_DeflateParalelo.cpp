#include "resgard/archive/TDeflateParalelo.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

namespace {

// What the engine made of one stream: the Deflate bytes in order and the CRC combined from the blocks'.
struct TResultado {
    std::string Deflate;
    uint32_t Crc = 0;
    size_t Blocos = 0;
};

// Feeds the streams to the engine as the ZIP writer does: cut into whole blocks, a short or empty last
// block, several streams in flight at once, results taken back in order as slots are needed.
std::vector<TResultado> Comprimir(const std::vector<std::string>& fluxos, unsigned threads, size_t bloco) {
    TDeflateParalelo motor(threads, bloco);
    std::vector<TResultado> resultados(fluxos.size());
    size_t maiorEmVoo = 0;
    auto recolher = [&] {
        const TBlocoDeflate* pronto = motor.Proximo();
        EXPECT_EQ(pronto->Erro(), "");
        TResultado& r = resultados[pronto->Marca];
        r.Deflate.append(reinterpret_cast<const char*>(pronto->Saida()), pronto->Comprimido());
        r.Crc = static_cast<uint32_t>(crc32_combine(r.Crc, pronto->Crc(), static_cast<z_off_t>(pronto->Tamanho())));
        ++r.Blocos;
        motor.Devolver();
    };
    for (size_t i = 0; i < fluxos.size(); ++i) {
        size_t feito = 0;
        do {
            while (!motor.Livre())
                recolher();
            TBlocoDeflate& b = motor.Reservar();
            const size_t n = std::min(bloco, fluxos[i].size() - feito);
            std::memcpy(b.Dados(), fluxos[i].data() + feito, n);
            b.Marca = i;
            // A stream of whole blocks ends with an empty block, as a file read to its end does.
            motor.Enviar(n, feito > 0, n < bloco);
            maiorEmVoo = std::max(maiorEmVoo, motor.EmVoo());
            feito += n;
            if (n < bloco)
                break;
        } while (true);
    }
    while (motor.EmVoo() > 0)
        recolher();
    EXPECT_EQ(motor.Proximo(), nullptr);
    EXPECT_LE(maiorEmVoo, 2u * threads) << "more blocks in flight than the memory bound allows";
    return resultados;
}

std::string Inflar(const std::string& deflate) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    std::string saida;
    char buffer[1 << 16];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflate.data()));
    z.avail_in = static_cast<uInt>(deflate.size());
    int r;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        r = inflate(&z, Z_NO_FLUSH);
        saida.append(buffer, sizeof buffer - z.avail_out);
    } while (r == Z_OK);
    EXPECT_EQ(r, Z_STREAM_END) << "the blocks put together are not one finished Deflate stream";
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
    inflateEnd(&z);
    return saida;
}

std::string Texto(size_t tamanho, unsigned semente) {
    std::string texto;
    for (unsigned i = semente; texto.size() < tamanho; ++i)
        texto += "Lançamento " + std::to_string(i * 7919 % 100003) + " conta " + std::to_string(i % 97) + ";\n";
    texto.resize(tamanho);
    return texto;
}

uint32_t Crc(const std::string& s) {
    return static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(s.data()), s.size()));
}

constexpr size_t cBloco = 64 * 1024;

TEST(DeflateParalelo, BlocosJuntosSaoOFluxoInteiroIguaisEmQualquerNumeroDeThreads) {
    const std::vector<std::string> fluxos = {
        "",
        "a",
        Texto(cBloco - 1, 1),
        Texto(cBloco, 2),     // a whole block, then an empty last one
        Texto(cBloco + 1, 3), // a last block of one byte: its dictionary comes from the one before
        Texto(5 * cBloco + 4321, 4),
        BytesAleatoriosTeste(3 * cBloco + 7, 5), // does not compress: stored blocks inside the stream
        std::string(4 * cBloco, '\0'),
        Texto(100, 6),
    };
    const std::vector<TResultado> umThread = Comprimir(fluxos, 1, cBloco);
    for (size_t i = 0; i < fluxos.size(); ++i) {
        SCOPED_TRACE("fluxo " + std::to_string(i));
        EXPECT_TRUE(Inflar(umThread[i].Deflate) == fluxos[i]);
        EXPECT_EQ(umThread[i].Crc, Crc(fluxos[i]));
        EXPECT_EQ(umThread[i].Blocos, fluxos[i].size() / cBloco + 1);
    }
    for (unsigned threads : {2u, 3u, 8u}) {
        const std::vector<TResultado> varios = Comprimir(fluxos, threads, cBloco);
        for (size_t i = 0; i < fluxos.size(); ++i) {
            SCOPED_TRACE("fluxo " + std::to_string(i) + ", " + std::to_string(threads) + " threads");
            EXPECT_TRUE(varios[i].Deflate == umThread[i].Deflate);
            EXPECT_EQ(varios[i].Crc, umThread[i].Crc);
        }
    }
}

// Without the last 32 KiB of the block before as its dictionary, a block would lose every match that
// reaches back across the cut, and large files would compress worse than with one stream.
TEST(DeflateParalelo, CadaBlocoUsaOFimDoAnteriorComoDicionario) {
    // Random halves that repeat: within one block the second half is a match 16 KiB back, and so is the
    // whole of the next block, but only through its dictionary.
    const std::string metade = BytesAleatoriosTeste(TBlocoDeflate::cJanela / 2, 7);
    const std::string bloco = metade + metade;
    const std::vector<std::string> fluxos = {bloco + bloco, bloco};
    const std::vector<TResultado> r = Comprimir(fluxos, 2, TBlocoDeflate::cJanela);
    EXPECT_TRUE(Inflar(r[0].Deflate) == fluxos[0]);
    EXPECT_GT(r[1].Deflate.size(), metade.size());
    EXPECT_LT(r[0].Deflate.size(), r[1].Deflate.size() + 1024) << "the second block did not reach back";
}

TEST(DeflateParalelo, PedidosForaDaOrdemSaoRecusados) {
    TDeflateParalelo motor(2, cBloco);
    motor.Reservar();
    EXPECT_THROW(motor.Enviar(cBloco - 1, false, false), std::exception) << "a short block that is not the last";
    EXPECT_THROW(motor.Enviar(cBloco + 1, false, true), std::exception);
    while (motor.Livre()) {
        motor.Reservar();
        motor.Enviar(0, false, true);
    }
    EXPECT_THROW(motor.Reservar(), std::exception);
    EXPECT_NE(motor.Proximo(), nullptr);
    motor.Devolver();
    EXPECT_TRUE(motor.Livre());
    // Destroyed with blocks still in flight: waits for them, leaks nothing.
}

} // namespace
