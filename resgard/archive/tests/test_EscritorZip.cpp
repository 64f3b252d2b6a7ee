#include "common/EErro.h"
#include "resgard/archive/ListarArquivos.h"
#include "resgard/archive/TEscritorZip.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <random>

namespace {

std::string Aleatorio(size_t tamanho, unsigned semente) {
    std::mt19937_64 gerador(semente);
    std::string bytes(tamanho, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gerador());
    return bytes;
}

std::string TextoRepetitivo(size_t linhas) {
    std::string texto;
    for (size_t i = 0; i < linhas; ++i)
        texto +=
            "Linha " + std::to_string(i) + " do relatório de vendas; total R$ " + std::to_string(i * 37 % 1000) + "\n";
    return texto;
}

// How the entry name of a file is formed on POSIX: the full path without its leading "/".
std::string NomeEntrada(const std::string& caminho) {
    return caminho.substr(1);
}

int Codigo(const std::string& comando) {
    int codigo = -1;
    ExecutarTeste(comando + " >/dev/null 2>&1", &codigo);
    return codigo;
}

// True when the archive ends with the ZIP64 end record locator in front of the classic end record.
bool TemFimZip64(const std::string& zip) {
    const std::string bytes = LerArquivoTeste(zip);
    return bytes.size() >= 42 && bytes.compare(bytes.size() - 42, 4, "PK\x06\x07") == 0;
}

class EscritorZipTeste : public ::testing::Test {
protected:
    TPastaTemporaria FPasta;
    std::string FOrigem = FPasta / "origem/";
    std::string FZip = FPasta / "destino/copia.zip";

    void SetUp() override { std::filesystem::create_directories(FPasta / "destino"); }

    // What the archiving stage does with one source folder.
    void AdicionarPasta(TEscritorZip& escritor, const std::string& pasta) {
        TListaArquivos arquivos;
        ListarArquivos(pasta, "", "", &arquivos, nullptr, true, nullptr, nullptr, false);
        for (const TArquivoListado& arquivo : arquivos)
            escritor.Adicionar(arquivo.Caminho, NomeEntrada(arquivo.Caminho));
    }

    // Python's zipfile is a reader independent of ours and of Info-ZIP: one line per entry with its name,
    // general purpose flags, "made by" system, Unix mode and whether it carries a ZIP64 extra field; the
    // last line is the result of reading every entry back with its CRC.
    std::string LerComPython(const std::string& zip) {
        GravarArquivoTeste(FPasta / "ler.py",
                           "import sys, zipfile, struct\n"
                           "z = zipfile.ZipFile(sys.argv[1])\n"
                           "for i in z.infolist():\n"
                           "    ids, e = [], i.extra\n"
                           "    while len(e) >= 4:\n"
                           "        h, n = struct.unpack('<HH', e[:4]); ids.append(h); e = e[4 + n:]\n"
                           "    print(i.filename, hex(i.flag_bits), i.create_system, oct(i.external_attr >> 16),\n"
                           "          1 in ids, sep='|')\n"
                           "print('teste', z.testzip())\n");
        return ExecutarTeste("LC_ALL=C.UTF-8 /usr/bin/python3 '" + FPasta / "ler.py' '" + zip + "' 2>&1");
    }

    // The bytes of an archive written without any failure from these files: a failed entry must leave
    // nothing of itself behind, not even dead bytes.
    std::string Referencia(const std::vector<std::string>& caminhos) {
        const std::string zip = FPasta / "referencia.zip";
        {
            TEscritorZip escritor;
            escritor.Abrir(zip);
            for (const std::string& caminho : caminhos)
                escritor.Adicionar(caminho, NomeEntrada(caminho));
        }
        return LerArquivoTeste(zip);
    }

    std::string Extrair(const std::string& zip) {
        const std::string destino = FPasta / "extraido";
        std::filesystem::remove_all(destino);
        EXPECT_EQ(Codigo("LC_ALL=C.UTF-8 unzip -q -o '" + zip + "' -d '" + destino + "'"), 0);
        return destino + FOrigem;
    }
};

TEST_F(EscritorZipTeste, GuardaAArvoreByteAByteComNomesUtf8HorarioEModo) {
    GravarArquivoTeste(FOrigem + "relatorio.txt", TextoRepetitivo(20000));
    GravarArquivoTeste(FOrigem + "binário/aleatório.bin", Aleatorio(3 << 20, 1)); // several blocks
    GravarArquivoTeste(FOrigem + "ação/çãé ü €.txt", "conteúdo");
    GravarArquivoTeste(FOrigem + "vazio", "");
    const std::string datado = FOrigem + "ação/çãé ü €.txt";
    const timespec quando[2] = {{1614834367, 0}, {1614834367, 0}}; // odd seconds: DOS time alone would lose one
    ASSERT_EQ(::utimensat(AT_FDCWD, datado.c_str(), quando, 0), 0);
    ASSERT_EQ(::chmod(datado.c_str(), 0750), 0);

    std::vector<std::string> mostrados;
    {
        TEscritorZip escritor([&](const std::string& caminho) { mostrados.push_back(caminho); });
        escritor.Abrir(FZip);
        AdicionarPasta(escritor, FOrigem);
        escritor.Fechar();
    }
    EXPECT_EQ(mostrados.size(), 4u);
    EXPECT_NE(std::find(mostrados.begin(), mostrados.end(), datado), mostrados.end());

    EXPECT_EQ(Codigo("LC_ALL=C.UTF-8 unzip -tq '" + FZip + "'"), 0);
    EXPECT_EQ(Codigo("7zz t '" + FZip + "'"), 0);
    const std::string extraido = Extrair(FZip);
    EXPECT_EQ(ExecutarTeste("diff -r '" + FOrigem + "' '" + extraido + "' 2>&1"), "");
    struct stat info {};
    ASSERT_EQ(::stat((extraido + "ação/çãé ü €.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 1614834367);
    EXPECT_EQ(info.st_mode & 07777, 0750u);

    const std::string leitura = LerComPython(FZip);
    EXPECT_NE(leitura.find(NomeEntrada(datado) + "|0x800|3|0o100750|False\n"), std::string::npos) << leitura;
    EXPECT_EQ(leitura.find("|True\n"), std::string::npos) << "ZIP64 where nothing needs it\n" << leitura;
    EXPECT_NE(leitura.find("teste None"), std::string::npos) << leitura;
    EXPECT_FALSE(TemFimZip64(FZip));
}

// A Latin-1 name from an old copy is no UTF-8: flagged as UTF-8 it would make readers refuse the whole archive.
TEST_F(EscritorZipTeste, SoNomesUtf8ValidosLevamAMarcaUtf8) {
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
        escritor.Adicionar(FOrigem + "um.txt", NomeEntrada(FOrigem + "um.txt")); // reached by two sources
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
    escritor.Adicionar(FOrigem + "3.txt", NomeEntrada(FOrigem + "3.txt"));
    escritor.Fechar();

    EXPECT_EQ(Codigo("unzip -tq '" + FZip + "'"), 0);
    EXPECT_EQ(ExecutarTeste("unzip -Z1 '" + FZip + "'"),
              NomeEntrada(FOrigem + "1.txt") + "\n" + NomeEntrada(FOrigem + "3.txt") + "\n");
    EXPECT_EQ(ExecutarTeste("diff -r '" + FOrigem + "' '" + Extrair(FZip) + "' 2>&1"), "");
    EXPECT_TRUE(LerArquivoTeste(FZip) == Referencia({FOrigem + "1.txt", FOrigem + "3.txt"}));
}

// The file size limit makes the archive's writes fail halfway through a big entry, as a full disk would.
TEST_F(EscritorZipTeste, FalhaAoGravarNoMeioDaEntradaCortaOArquivoDeVolta) {
    GravarArquivoTeste(FOrigem + "pequeno.txt", TextoRepetitivo(100));
    GravarArquivoTeste(FOrigem + "grande.bin", Aleatorio(3 << 20, 2));
    TEscritorZip escritor;
    escritor.Abrir(FZip);
    escritor.Adicionar(FOrigem + "pequeno.txt", NomeEntrada(FOrigem + "pequeno.txt"));
    {
        rlimit antes{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
        const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = antes;
        limite.rlim_cur = 512 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
        try {
            escritor.Adicionar(FOrigem + "grande.bin", NomeEntrada(FOrigem + "grande.bin"));
            ADD_FAILURE() << "a gravação além do limite não falhou";
        } catch (const EErro& e) {
            EXPECT_EQ(std::string(e.what()), "Erro ao gravar o arquivo ZIP \"" + FZip + "\": File too large");
        }
        ::setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, sinal);
    }
    escritor.Fechar();
    EXPECT_EQ(Codigo("unzip -tq '" + FZip + "'"), 0);
    EXPECT_EQ(ExecutarTeste("unzip -Z1 '" + FZip + "'"), NomeEntrada(FOrigem + "pequeno.txt") + "\n");
    EXPECT_TRUE(LerArquivoTeste(FZip) == Referencia({FOrigem + "pequeno.txt"}));
}

TEST_F(EscritorZipTeste, PastaDeOrigemQueContemOArquivoNaoOGuarda) {
    GravarArquivoTeste(FPasta / "destino/dados.txt", "dados");
    TEscritorZip escritor;
    escritor.Abrir(FZip);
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
        escritor.Abrir(FPasta / "arquivo/dentro.zip");
        ADD_FAILURE() << "criou um arquivo abaixo de um arquivo";
    } catch (const EErro& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Não foi possível criar o arquivo ZIP \"" + FPasta / "arquivo/dentro.zip\": Not a directory");
    }
    EXPECT_THROW(escritor.Adicionar(FPasta / "arquivo", "arquivo"), EErro);
    escritor.Abrir(FZip);
    EXPECT_THROW(escritor.Adicionar(FPasta.Caminho(), "pasta"), EErro);
}

TEST_F(EscritorZipTeste, MaisDe65535EntradasGanhamOFimZip64) {
    GravarArquivoTeste(FOrigem + "p.txt", "pequeno");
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
    EXPECT_NE(leitura.find("teste None"), std::string::npos) << leitura.substr(leitura.size() - 200);
}

} // namespace

TEST_F(EscritorZipTeste, ArquivoDeMaisDe4GiBGanhaTamanhosZip64) {
    const std::string grande = FOrigem + "grande.img";
    GravarArquivoTeste(FOrigem + "antes.txt", "antes");
    ASSERT_EQ(Codigo("truncate -s 5G '" + grande + "'"), 0); // sparse: takes no disk space
    {
        TEscritorZip escritor;
        escritor.Abrir(FZip);
        AdicionarPasta(escritor, FOrigem);
    }
    EXPECT_EQ(Codigo("unzip -tq '" + FZip + "'"), 0);
    const std::string lista = ExecutarTeste("unzip -Zl '" + FZip + "'");
    EXPECT_NE(lista.find(" 5368709120 "), std::string::npos) << lista;
    const std::string leitura = LerComPython(FZip);
    EXPECT_NE(leitura.find(NomeEntrada(grande) + "|0x800|3|0o100644|True\n"), std::string::npos) << leitura;
    EXPECT_NE(leitura.find(NomeEntrada(FOrigem + "antes.txt") + "|0x800|3|0o100644|False\n"), std::string::npos)
        << leitura;
}
