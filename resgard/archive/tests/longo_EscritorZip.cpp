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

// The same with a password: the entry of more than 4 GiB keeps the AES form with its sizes in the ZIP64 field,
// and 7-Zip reads every entry back with the password.
TEST_F(EscritorZipTeste, ArquivoDeMaisDe4GiBCifradoGanhaTamanhosZip64) {
    const std::string grande = FOrigem + "grande.img";
    GravarArquivoTeste(FOrigem + "antes.txt", TextoRepetitivo(1000));
    ASSERT_EQ(Codigo("truncate -s 5G '" + grande + "'"), 0);
    GravarArquivoTeste(FOrigem + "z-depois.txt", "depois");
    {
        TEscritorZip escritor({}, {.Threads = 2, .Senha = "senha longa"});
        escritor.Abrir(FZip);
        AdicionarPasta(escritor, FOrigem);
    }
    EXPECT_EQ(Codigo("7zz t '-psenha longa' '" + FZip + "'"), 0);
    EXPECT_NE(Codigo("7zz t -perrada '" + FZip + "'"), 0);
    const std::string leitura = LerComPython(FZip);
    EXPECT_NE(leitura.find(NomeEntrada(grande) + "|0x801|3|0o100644|True\n"), std::string::npos) << leitura;
    EXPECT_EQ(ExecutarTeste("7zz e -so '-psenha longa' '" + FZip + "' '" + NomeEntrada(FOrigem + "z-depois.txt") +
                            "' 2>/dev/null"),
              "depois");
}

// A file that starts just small enough for classic sizes and grows past 4 GiB while it is read: the entry is
// written again with ZIP64 sizes and holds everything that was read.
TEST_F(EscritorZipTeste, ArquivoQueCresceAlemDe4GiBGanhaTamanhosZip64) {
    const std::string grande = FOrigem + "cresce.img";
    constexpr uint64_t cAntes = 4290000000u, cDepois = 4400000000u;
    std::filesystem::create_directories(FOrigem);
    ASSERT_EQ(Codigo("truncate -s " + std::to_string(cAntes) + " '" + grande + "'"), 0);
    bool cresceu = false;
    TOpcoesZip opcoes;
    opcoes.Lidos = [&](uint64_t) {
        if (!cresceu)
            cresceu = Codigo("truncate -s " + std::to_string(cDepois) + " '" + grande + "'") == 0;
    };
    {
        TEscritorZip escritor({}, opcoes);
        escritor.Abrir(FZip);
        escritor.Adicionar(grande, NomeEntrada(grande));
    }
    ASSERT_TRUE(cresceu);
    EXPECT_EQ(Codigo("unzip -tq '" + FZip + "'"), 0);
    const std::string lista = ExecutarTeste("unzip -Zl '" + FZip + "'");
    EXPECT_NE(lista.find(" " + std::to_string(cDepois) + " "), std::string::npos) << lista;
    const std::string leitura = LerComPython(FZip);
    EXPECT_NE(leitura.find(NomeEntrada(grande) + "|0x800|3|0o100644|True\n"), std::string::npos) << leitura;
}

} // namespace
