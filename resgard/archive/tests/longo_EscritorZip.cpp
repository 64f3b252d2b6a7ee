// Archives with an entry larger than 4 GiB, compressed for real: too slow for the default run under the
// sanitizers, so this program is built only in a Release build and runs with `ctest -C Longo`.

#include "resgard/archive/tests/EscritorZipTeste.h"

namespace {

TEST_F(EscritorZipTeste, ArquivoDeMaisDe4GiBGanhaTamanhosZip64ComUmOuDoisThreads) {
    const std::string grande = FOrigem + "grande.img";
    GravarArquivoTeste(FOrigem + "antes.txt", TextoRepetitivo(1000));
    GravarArquivoTeste(FOrigem + "vazio", "");
    ASSERT_EQ(Codigo("truncate -s 5G '" + grande + "'"), 0); // sparse: takes no disk space
    GravarArquivoTeste(FOrigem + "z-depois.txt", "depois");
    std::string primeiro;
    for (unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        {
            TEscritorZip escritor({}, {.Threads = threads});
            escritor.Abrir(FZip);
            AdicionarPasta(escritor, FOrigem);
        }
        const std::string bytes = LerArquivoTeste(FZip);
        if (!primeiro.empty()) {
            EXPECT_TRUE(bytes == primeiro) << "the archive changed with the number of threads";
            continue;
        }
        primeiro = bytes;
        EXPECT_EQ(Codigo("unzip -tq '" + FZip + "'"), 0);
        const std::string lista = ExecutarTeste("unzip -Zl '" + FZip + "'");
        EXPECT_NE(lista.find(" 5368709120 "), std::string::npos) << lista;
        const std::string leitura = LerComPython(FZip);
        EXPECT_NE(leitura.find(NomeEntrada(grande) + "|0x800|3|0o100644|True\n"), std::string::npos) << leitura;
        EXPECT_NE(leitura.find(NomeEntrada(FOrigem + "antes.txt") + "|0x800|3|0o100644|False\n"), std::string::npos)
            << leitura;
        EXPECT_NE(leitura.find("teste None"), std::string::npos) << leitura;
        // The entry after the big one is found and read back through the ZIP64 records before it.
        EXPECT_EQ(ExecutarTeste("unzip -p '" + FZip + "' '" + NomeEntrada(FOrigem + "z-depois.txt") + "'"), "depois");
    }
}

} // namespace
