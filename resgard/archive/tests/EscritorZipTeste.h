#pragma once

// What the ZIP writer's tests share: content, the fixture with its folders, and independent readers of the
// archives (Info-ZIP's unzip, Python's zipfile).

#include "common/ListarArquivos.h"
#include "resgard/archive/TEscritorZip.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

inline std::string Aleatorio(size_t tamanho, unsigned semente) {
    std::mt19937_64 gerador(semente);
    std::string bytes(tamanho, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gerador());
    return bytes;
}

inline std::string TextoRepetitivo(size_t linhas) {
    std::string texto;
    for (size_t i = 0; i < linhas; ++i)
        texto +=
            "Linha " + std::to_string(i) + " do relatório de vendas; total R$ " + std::to_string(i * 37 % 1000) + "\n";
    return texto;
}

// How the entry name of a file is formed on POSIX: the full path without its leading "/".
inline std::string NomeEntrada(const std::string& caminho) {
    return caminho.substr(1);
}

inline int Codigo(const std::string& comando) {
    int codigo = -1;
    ExecutarTeste(comando + " >/dev/null 2>&1", &codigo);
    return codigo;
}

// True when the archive ends with the ZIP64 end record locator in front of the classic end record.
// Reads only the tail: the archive may begin after a hole of gigabytes.
inline bool TemFimZip64(const std::string& zip) {
    std::ifstream arquivo(zip, std::ios::binary | std::ios::ate);
    if (!arquivo || arquivo.tellg() < 42)
        return false;
    char assinatura[4] = {};
    arquivo.seekg(-42, std::ios::end);
    arquivo.read(assinatura, 4);
    return std::string(assinatura, 4) == "PK\x06\x07";
}

// Small blocks, so that files of a few hundred KiB are cut into several.
inline constexpr size_t cBloco = 64 * 1024;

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
