/*
 * Tests for the ZIP writer, each one writing an archive into the fixture's destination folder and
 * then checking it with Info-ZIP's unzip, 7-Zip and Python's zipfile rather than with our own
 * reader. They cover names, times and modes; empty archives and duplicate entries; source files
 * that vanish, fail to read, change size or are cancelled mid-read; write failures; and the ZIP64
 * limits on entry count and offset. Several tests write the same tree with different thread counts
 * and require identical bytes. Where an entry fails, the archive is compared with Referencia to
 * prove no bytes of it remain.
 */
#include "resgard/archive/tests/EscritorZipTeste.h"

#include "common/EErro.h"
#include "testsupport/ScriptsTeste.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

TEST_F(EscritorZipTeste, GuardaAArvoreByteAByteComNomesUtf8HorarioEModo) {
    GravarArquivoTeste(FOrigem + "relatorio.txt", TextoRepetitivo(20000));
    GravarArquivoTeste(FOrigem + "binário/aleatório.bin", Aleatorio(3 << 20, 1)); // several blocks
    GravarArquivoTeste(FOrigem + "ação/çãé ü €.txt", "conteúdo");
    GravarArquivoTeste(FOrigem + "vazio", "");
    const std::string datado = FOrigem + "ação/çãé ü €.txt";
    // The first timespec is the access time and the second the modification time, as utimensat
    // takes them; only the modification time is checked after extraction.
    const timespec quando[2] = {{1614834367, 0}, {1614834367, 0}}; // odd seconds: DOS time alone would lose one
    ASSERT_EQ(::utimensat(AT_FDCWD, datado.c_str(), quando, 0), 0);
    ASSERT_EQ(::chmod(datado.c_str(), 0750), 0);

    std::vector<std::string> mostrados;
    {
        // The handler receives each file's path as it is added, which lets the test count the
        // files and find the dated one among them.
        TEscritorZip escritor([&](const std::string& caminho) { mostrados.push_back(caminho); });
        escritor.Abrir(FZip);
        AdicionarPasta(escritor, FOrigem);
        escritor.Fechar();
    }
    // Four files were written under the source folder, so the handler ran once per file.
    EXPECT_EQ(mostrados.size(), 4u);
    EXPECT_NE(std::find(mostrados.begin(), mostrados.end(), datado), mostrados.end());

    EXPECT_EQ(Codigo("LC_ALL=C.UTF-8 unzip -tq '" + FZip + "'"), 0);
    EXPECT_EQ(Codigo("7zz t '" + FZip + "'"), 0);
    const std::string extraido = Extrair(FZip);
    EXPECT_EQ(ExecutarTeste("diff -r '" + FOrigem + "' '" + extraido + "' 2>&1"), "");
    struct stat info {};
    ASSERT_EQ(::stat((extraido + "ação/çãé ü €.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 1614834367);
    // The mask 07777 keeps the permission bits and drops the file-type bits, so 0750 must come
    // back exactly as chmod set it.
    EXPECT_EQ(info.st_mode & 07777, 0750u);

    const std::string leitura = LerComPython(FZip);
    EXPECT_NE(leitura.find(NomeEntrada(datado) + "|0x800|3|0o100750|False\n"), std::string::npos) << leitura;
    // The Python reader prints True only for entries carrying a ZIP64 extra field, so no "|True"
    // line may appear for small files at small offsets.
    EXPECT_EQ(leitura.find("|True\n"), std::string::npos) << "ZIP64 where nothing needs it\n" << leitura;
    EXPECT_NE(leitura.find("teste None"), std::string::npos) << leitura;
    // Without ZIP64 needs, the archive ends with the classic end record alone.
    EXPECT_FALSE(TemFimZip64(FZip));
}

// A Latin-1 name from an old copy is no UTF-8: flagged as UTF-8 it would make readers refuse the whole archive.
TEST_F(EscritorZipTeste, SoNomesUtf8ValidosLevamAMarcaUtf8) {
    // These bytes are not a valid UTF-8 sequence, so the name must go out without flag 0x800.
    const std::string latin1 = FOrigem + "relat\xf3rio \xe7\xe3o.txt";
    GravarArquivoTeste(latin1, "latin-1");
    GravarArquivoTeste(FOrigem + "ação.txt", "utf-8");
    {
        TEscritorZip escritor;
        escritor.Abrir(FZip);
        AdicionarPasta(escritor, FOrigem);
    }
    const std::string leitura = LerComPython(FZip);
    EXPECT_NE(leitura.find(NomeEntrada(FOrigem + "ação.txt") + "|0x800|"), std::string::npos) << leitura;
    // Without the flag the reader takes the bytes as code page 437, as the format says.
    EXPECT_NE(leitura.find(NomeEntrada(FOrigem) + "relat≤rio τπo.txt|0x0|"), std::string::npos) << leitura;
    EXPECT_NE(leitura.find("teste None"), std::string::npos) << leitura;
    // Extracted here, the name comes back byte for byte.
    const std::string extraido = Extrair(FZip);
    EXPECT_EQ(LerArquivoTeste(extraido + "relat\xf3rio \xe7\xe3o.txt"), "latin-1");
}

TEST_F(EscritorZipTeste, ArquivoSemEntradasEhZipValido) {
    GravarArquivoTeste(FZip, "conteúdo antigo que deve sumir");
    {
        TEscritorZip escritor;
        escritor.Abrir(FZip);
    }
    // 22 bytes is the size of a bare end of central directory record with no comment: Abrir
    // truncated the old content instead of writing after it.
    EXPECT_EQ(LerArquivoTeste(FZip).size(), 22u);
    EXPECT_EQ(Codigo("7zz t '" + FZip + "'"), 0);
    EXPECT_NE(ExecutarTeste("unzip -t '" + FZip + "' 2>&1").find("zipfile is empty"), std::string::npos);
    EXPECT_EQ(LerComPython(FZip), "teste None\n");
}

TEST_F(EscritorZipTeste, AbrirOutroTerminaOAnteriorECadaUmTemSoOsSeus) {
    GravarArquivoTeste(FOrigem + "um.txt", "um");
    GravarArquivoTeste(FOrigem + "dois.txt", "dois");
    const std::string outro = FPasta / "destino/outro.zip";
    {
        TEscritorZip escritor;
        escritor.Abrir(FZip);
        escritor.Adicionar(FOrigem + "um.txt", NomeEntrada(FOrigem + "um.txt"));
        // Adding the same file twice is not merged: the listing below expects two entries with the
        // same name.
        escritor.Adicionar(FOrigem + "um.txt", NomeEntrada(FOrigem + "um.txt")); // reached by two sources
        // Opening a second archive finishes the first, so the first is complete and the second
        // holds only what comes after.
        escritor.Abrir(outro);
        escritor.Adicionar(FOrigem + "dois.txt", NomeEntrada(FOrigem + "dois.txt"));
    }
    EXPECT_EQ(ExecutarTeste("unzip -Z1 '" + FZip + "'"),
              NomeEntrada(FOrigem + "um.txt") + "\n" + NomeEntrada(FOrigem + "um.txt") + "\n");
    EXPECT_EQ(ExecutarTeste("unzip -Z1 '" + outro + "'"), NomeEntrada(FOrigem + "dois.txt") + "\n");
    EXPECT_EQ(Codigo("unzip -tq '" + outro + "'"), 0);
}

TEST_F(EscritorZipTeste, ArquivoQueSumiuOuNaoSeLeMantemAsOutrasEntradas) {
    GravarArquivoTeste(FOrigem + "1.txt", TextoRepetitivo(100));
    GravarArquivoTeste(FOrigem + "2-some.txt", "x");
    GravarArquivoTeste(FOrigem + "3.txt", TextoRepetitivo(200));
    TEscritorZip escritor;
    escritor.Abrir(FZip);
    escritor.Adicionar(FOrigem + "1.txt", NomeEntrada(FOrigem + "1.txt"));
    std::filesystem::remove(FOrigem + "2-some.txt");
    try {
        escritor.Adicionar(FOrigem + "2-some.txt", NomeEntrada(FOrigem + "2-some.txt"));
        // Reached only if Adicionar accepted a path that no longer exists.
        ADD_FAILURE() << "um arquivo que sumiu foi aceito";
    } catch (const EErro& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Não foi possível abrir o arquivo \"" + FOrigem + "2-some.txt\": No such file or directory");
    }
    // Reading process memory at address 0 fails after the entry's header has been written.
    EXPECT_THROW(
        {
            try {
                escritor.Adicionar("/proc/self/mem", "proc/self/mem");
            } catch (const EErro& e) {
                EXPECT_EQ(std::string(e.what()), "Erro ao ler o arquivo \"/proc/self/mem\": Input/output error");
                throw;
            }
        },
        EErro);
    // After both failures the writer still takes entries, and the final archive must be byte-equal
    // to one built from 1.txt and 3.txt alone.
    escritor.Adicionar(FOrigem + "3.txt", NomeEntrada(FOrigem + "3.txt"));
    escritor.Fechar();

    EXPECT_EQ(Codigo("unzip -tq '" + FZip + "'"), 0);
    EXPECT_EQ(ExecutarTeste("unzip -Z1 '" + FZip + "'"),
              NomeEntrada(FOrigem + "1.txt") + "\n" + NomeEntrada(FOrigem + "3.txt") + "\n");
    EXPECT_EQ(ExecutarTeste("diff -r '" + FOrigem + "' '" + Extrair(FZip) + "' 2>&1"), "");
    EXPECT_TRUE(LerArquivoTeste(FZip) == Referencia({FOrigem + "1.txt", FOrigem + "3.txt"}));
}

// The file size limit makes the archive's writes fail halfway through a big entry, as a full disk would. The
// failure shows in Adicionar or, when the entry was still being compressed, in Fechar; either way the
// archive is cut back to the complete entries and can still be finished.
TEST_F(EscritorZipTeste, FalhaAoGravarNoMeioDaEntradaCortaOArquivoDeVolta) {
    GravarArquivoTeste(FOrigem + "pequeno.txt", TextoRepetitivo(100));
    GravarArquivoTeste(FOrigem + "grande.bin", Aleatorio(3 << 20, 2));
    for (unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        TEscritorZip escritor({}, {.Threads = threads, .TamanhoBloco = cBloco});
        escritor.Abrir(FZip);
        escritor.Adicionar(FOrigem + "pequeno.txt", NomeEntrada(FOrigem + "pequeno.txt"));
        try {
            // The limit object lives only inside the try block, so the second Fechar below runs
            // after it has gone out of scope.
            TLimiteTamanhoArquivoTeste discoCheio(512 * 1024);
            escritor.Adicionar(FOrigem + "grande.bin", NomeEntrada(FOrigem + "grande.bin"));
            escritor.Fechar();
            ADD_FAILURE() << "a gravação além do limite não falhou";
        } catch (const EErroFonteZip& e) {
            ADD_FAILURE() << "uma falha do arquivo ZIP dada como falha da fonte: " << e.what();
        } catch (const EErro& e) {
            EXPECT_EQ(std::string(e.what()), "Erro ao gravar o arquivo ZIP \"" + FZip + "\": File too large");
        }
        // A write failure must leave the writer open, so it can still be finished with the
        // complete entries.
        ASSERT_TRUE(escritor.Aberto());
        escritor.Fechar();
        EXPECT_EQ(Codigo("unzip -tq '" + FZip + "'"), 0);
        EXPECT_EQ(ExecutarTeste("unzip -Z1 '" + FZip + "'"), NomeEntrada(FOrigem + "pequeno.txt") + "\n");
        EXPECT_TRUE(LerArquivoTeste(FZip) == Referencia({FOrigem + "pequeno.txt"}));
    }
}

TEST_F(EscritorZipTeste, PastaDeOrigemQueContemOArquivoNaoOGuarda) {
    GravarArquivoTeste(FPasta / "destino/dados.txt", "dados");
    TEscritorZip escritor;
    escritor.Abrir(FZip);
    // The archive's own path is refused with false rather than an exception, and the folder walk
    // below meets copia.zip too but adds only dados.txt.
    EXPECT_FALSE(escritor.Adicionar(FZip, NomeEntrada(FZip)));
    AdicionarPasta(escritor, FPasta / "destino");
    escritor.Fechar();
    EXPECT_EQ(ExecutarTeste("unzip -Z1 '" + FZip + "'"), NomeEntrada(FPasta / "destino/dados.txt") + "\n");
    EXPECT_EQ(Codigo("unzip -tq '" + FZip + "'"), 0);
}

TEST_F(EscritorZipTeste, ErrosDeAberturaTrazemOMotivoDoSistema) {
    GravarArquivoTeste(FPasta / "arquivo", "");
    TEscritorZip escritor;
    try {
        // The parent path is a regular file, so creation fails with ENOTDIR and the system's text
        // ends the message.
        escritor.Abrir(FPasta / "arquivo/dentro.zip");
        ADD_FAILURE() << "criou um arquivo abaixo de um arquivo";
    } catch (const EErro& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Não foi possível criar o arquivo ZIP \"" + FPasta / "arquivo/dentro.zip\": Not a directory");
    }
    // With no archive open after the failed Abrir, adding a file throws.
    EXPECT_THROW(escritor.Adicionar(FPasta / "arquivo", "arquivo"), EErro);
    escritor.Abrir(FZip);
    // A folder is not a file that can be added, even with an archive open.
    EXPECT_THROW(escritor.Adicionar(FPasta.Caminho(), "pasta"), EErro);
}

TEST_F(EscritorZipTeste, MaisDe65535EntradasGanhamOFimZip64) {
    GravarArquivoTeste(FOrigem + "p.txt", "pequeno");
    // 65600 is above 65535, the largest count the classic end record's 16-bit entry fields can
    // hold, so the ZIP64 end records become necessary.
    constexpr int cEntradas = 65600;
    {
        TEscritorZip escritor;
        escritor.Abrir(FZip);
        for (int i = 0; i < cEntradas; ++i)
            escritor.Adicionar(FOrigem + "p.txt", "muitos/" + std::to_string(i) + ".txt");
    }
    EXPECT_TRUE(TemFimZip64(FZip));
    EXPECT_EQ(Codigo("unzip -tq '" + FZip + "'"), 0);
    EXPECT_EQ(ExecutarTeste("unzip -Z1 '" + FZip + "' | wc -l"), std::to_string(cEntradas) + "\n");
    const std::string leitura = LerComPython(FZip);
    // The listing has one line per entry, so on failure only its last 200 characters are shown.
    EXPECT_NE(leitura.find("teste None"), std::string::npos) << leitura.substr(leitura.size() - 200);
}

// Whatever the number of threads, the archive is the same to the byte: the output depends only on the files
// and the block size. Files of no, one, exactly one and several blocks, text and random bytes.
TEST_F(EscritorZipTeste, UmOuVariosThreadsDaoOMesmoArquivo) {
    GravarArquivoTeste(FOrigem + "vazio", "");
    GravarArquivoTeste(FOrigem + "um-bloco.bin", Aleatorio(cBloco, 3));
    GravarArquivoTeste(FOrigem + "varios-blocos.txt", TextoRepetitivo(8000)); // about 7 blocks
    GravarArquivoTeste(FOrigem + "aleatorio.bin", Aleatorio(3 * cBloco + 5, 4));
    for (int i = 0; i < 40; ++i)
        GravarArquivoTeste(FOrigem + "pequenos/" + std::to_string(i) + ".txt", TextoRepetitivo(i * 3));
    std::string primeiro;
    for (unsigned threads : {1u, 2u, 5u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        {
            TEscritorZip escritor({}, {.Threads = threads, .TamanhoBloco = cBloco});
            escritor.Abrir(FZip);
            AdicionarPasta(escritor, FOrigem);
            escritor.Fechar();
        }
        const std::string bytes = LerArquivoTeste(FZip);
        // The first run is checked with the external readers; later runs only need to match its
        // bytes.
        if (primeiro.empty()) {
            primeiro = bytes;
            EXPECT_EQ(Codigo("unzip -tq '" + FZip + "'"), 0);
            const std::string leitura = LerComPython(FZip);
            EXPECT_NE(leitura.find("teste None"), std::string::npos) << leitura;
            EXPECT_EQ(ExecutarTeste("diff -r '" + FOrigem + "' '" + Extrair(FZip) + "' 2>&1"), "");
        } else {
            EXPECT_TRUE(bytes == primeiro) << "the archive changed with the number of threads";
        }
    }
}

// A file that grows or shrinks while it is read: the entry holds what was read, and its sizes and CRC agree
// with it (a reader checks both).
TEST_F(EscritorZipTeste, ArquivoQueMudaDuranteALeituraGuardaOQueFoiLido) {
    const std::string cresce = FOrigem + "cresce.txt", encolhe = FOrigem + "encolhe.txt";
    const std::string acrescimo = TextoRepetitivo(3000);
    for (unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        GravarArquivoTeste(cresce, TextoRepetitivo(3000)); // several blocks
        GravarArquivoTeste(encolhe, Aleatorio(3 * cBloco, 5));
        // Set by the per-file handler, so the read handler knows which of the two files is being
        // read.
        std::string atual;
        bool mudou = false;
        TOpcoesZip opcoes{.Threads = threads, .TamanhoBloco = cBloco};
        // The mudou flag lets the handler change each file once; the per-file handler resets it
        // when the next file starts.
        opcoes.Lidos = [&](uint64_t) {
            if (mudou)
                return;
            mudou = true;
            if (atual == cresce)
                GravarArquivoTeste(cresce, LerArquivoTeste(cresce) + acrescimo);
            else
                ASSERT_EQ(::truncate(encolhe.c_str(), cBloco + cBloco / 2), 0);
        };
        {
            TEscritorZip escritor(
                [&](const std::string& caminho) {
                    atual = caminho;
                    mudou = false;
                },
                opcoes);
            escritor.Abrir(FZip);
            escritor.Adicionar(cresce, NomeEntrada(cresce));
            escritor.Adicionar(encolhe, NomeEntrada(encolhe));
            escritor.Fechar();
        }
        const std::string leitura = LerComPython(FZip);
        EXPECT_NE(leitura.find("teste None"), std::string::npos) << leitura;
        EXPECT_EQ(Codigo("unzip -tq '" + FZip + "'"), 0);
        // The diff compares with the files as they are after the changes, so the entries must hold
        // their final content and still pass the CRC checks above.
        EXPECT_EQ(ExecutarTeste("diff -r '" + FOrigem + "' '" + Extrair(FZip) + "' 2>&1"), "");
        EXPECT_EQ(LerArquivoTeste(cresce).size(), TextoRepetitivo(3000).size() + acrescimo.size());
    }
}

// What a cancel does: the caller's handler raises while a file is read. The call leaves with that error and
// the blocks in flight are dropped; the archive keeps only complete entries.
TEST_F(EscritorZipTeste, ErroDoAcompanhamentoParaOArquivoNoMeio) {
    for (int i = 0; i < 6; ++i)
        GravarArquivoTeste(FOrigem + std::to_string(i) + ".txt", TextoRepetitivo(2000 + i));
    uint64_t lidos = 0;
    TOpcoesZip opcoes{.Threads = 2, .TamanhoBloco = cBloco};
    opcoes.Lidos = [&](uint64_t n) {
        lidos += n;
        // Once more than 3 * 65536 = 196608 bytes have been reported across all files, the handler
        // throws, partway through the walk.
        if (lidos > 3 * cBloco)
            throw std::runtime_error("cancelado");
    };
    TEscritorZip escritor({}, opcoes);
    escritor.Abrir(FZip);
    EXPECT_THROW(AdicionarPasta(escritor, FOrigem), std::runtime_error);
    // Fechar after the cancel still finishes a readable archive from the entries completed before
    // it.
    escritor.Fechar();
    // Python's reader, since Info-ZIP's calls an archive without entries a warning.
    const std::string leitura = LerComPython(FZip);
    EXPECT_NE(leitura.find("teste None"), std::string::npos) << leitura;
    // Python prints one line per entry plus the final "teste" line, so fewer than 6 lines means at
    // least two of the six files are missing.
    EXPECT_LT(std::count(leitura.begin(), leitura.end(), '\n'), 6) << leitura;
}

// Entries that begin past 4 GiB get their offsets in ZIP64 fields and the archive the ZIP64 end records. The
// archive starts after a sparse hole of 4.5 GiB, so nothing of that size is compressed or written.
TEST_F(EscritorZipTeste, EntradasAlemDe4GiBGanhamDeslocamentosZip64) {
    GravarArquivoTeste(FOrigem + "a.txt", TextoRepetitivo(300));
    GravarArquivoTeste(FOrigem + "vazio", "");
    GravarArquivoTeste(FOrigem + "b.bin", Aleatorio(2 * cBloco + 1, 6));
    // 9 << 29 = 4831838208 bytes, above 2^32 = 4294967296, so every entry's offset needs a ZIP64
    // field.
    constexpr uint64_t cBuraco = uint64_t{9} << 29;
    {
        TEscritorZip escritor({}, {.Threads = 2, .TamanhoBloco = cBloco});
        // The second argument makes the archive begin at that offset, leaving the hole before it.
        escritor.Abrir(FZip, cBuraco);
        AdicionarPasta(escritor, FOrigem);
    }
    EXPECT_TRUE(TemFimZip64(FZip));
    EXPECT_EQ(Codigo("unzip -tq '" + FZip + "'"), 0);
    GravarArquivoTeste(FPasta / "offsets.py", "import sys, zipfile\n"
                                              "z = zipfile.ZipFile(sys.argv[1])\n"
                                              "print(min(i.header_offset for i in z.infolist()) >= int(sys.argv[2]),"
                                              " len(z.infolist()), z.testzip())\n");
    // The script prints whether every local header lies at or past the hole, the number of entries
    // (three files) and testzip's result, None when every CRC matches.
    EXPECT_EQ(ExecutarTeste("/usr/bin/python3 '" + FPasta / "offsets.py' '" + FZip + "' " + std::to_string(cBuraco) +
                            " 2>&1"),
              "True 3 None\n");
    EXPECT_EQ(ExecutarTeste("diff -r '" + FOrigem + "' '" + Extrair(FZip) + "' 2>&1"), "");
}

} // namespace
