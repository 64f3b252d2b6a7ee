/*
 * Tests three text helpers used around 7-Zip. FiltrarErro7Zip trims progress lines, a known
 * warning block and repeated blank lines out of error text. The quoting helpers must give text
 * back unchanged through Windows-style splitting and through /bin/sh. VariantesDeCaixa widens a
 * pattern to the letter cases that names under the backup's sources actually show. Most checks run
 * over tables of input and expected output.
 */
#include "common/ExecutarCapturando.h"
#include "platform/Processo.h"
#include "resgard/archive/SeteZip.h"
#include "resgard/archive/VariantesCaixa.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(FiltrarErro7Zip, LinhasDeProgressoEBrancosRepetidos) {
    struct Caso {
        std::string entrada, saida;
    };
    // Whatever line ends come in, kept lines leave joined by \r\n, as 'a\nCOMPRESSING x\rb' giving
    // 'a\r\nb' shows; three blank lines between a and b shrink to one, and the progress words
    // match in any case.
    for (const Caso& c : std::vector<Caso>{
             {"", ""},
             {"  \r\n \r\n", ""},
             {"Erro 2 executando: x\r\nCo\r\nScanning\r\nScanning the drive\r\nCreating archive: a.7z\r\nfim",
              "Erro 2 executando: x\r\nScanning the drive\r\nfim"},
             {"a\r\n\r\n\r\n\r\nb", "a\r\n\r\nb"},
             {"a\r\n\r\nCompressing  x\r\n\r\nb", "a\r\n\r\nb"},
             {"a\nCOMPRESSING x\rb", "a\r\nb"},
             {"Compressings", ""},
         })
        EXPECT_EQ(FiltrarErro7Zip(c.entrada), c.saida) << c.entrada;
}

TEST(FiltrarErro7Zip, BlocoConhecidoDeAvisoSai) {
    const std::string bloco = "Erro 1 executando: C:\\d\\C7zcomand.bat\r\n"
                              "7-Zip 9.20  Copyright (c) 1999-2010 Igor Pavlov  2010-11-18\r\n"
                              "\r\n"
                              "Scanning\r\n"
                              "System Volume Information\\:  WARNING: Acesso negado.\r\n"
                              "\r\n"
                              "WARNINGS for files:\r\n"
                              "\r\n"
                              "System Volume Information\\ : Acesso negado.\r\n"
                              "----------------\r\n"
                              "\r\n"
                              "WARNING: Cannot find 1 file\r\n"
                              "Não Copiado: [1]/d/x.7z";
    // Everything from the error line through the cannot-find warning goes, leaving only the line
    // after the block.
    EXPECT_EQ(FiltrarErro7Zip(bloco), "Não Copiado: [1]/d/x.7z");
}

TEST(Citacoes, NadaNoTextoMudaOComandoNemOsArgumentos) {
    for (const std::string& texto : {std::string("simples"), std::string("com 'aspas' e \"duplas\""),
                                     std::string("$(touch x) `id` ; rm -rf / \\ \\\" \n nova linha"),
                                     std::string("fim com barra\\"), std::string("")}) {
        // The Windows rules give the argument back unchanged.
        const auto argumentos = plataforma::DividirLinhaComando("prog " + CitarArgumento(texto) + " z");
        // Three arguments means the quoted text stayed one argument, even when it is empty.
        ASSERT_EQ(argumentos.size(), 3u) << texto;
        EXPECT_EQ(argumentos[1], texto);
        // The shell prints it back unchanged.
        const std::string script = "printf '%s' " + CitarParaShell(texto);
        // The script is quoted twice, once as printf's argument and once as the argument of -c, so
        // the text passes through two rounds of shell parsing.
        FILE* p = ::popen(("/bin/sh -c " + CitarParaShell(script)).c_str(), "r");
        std::string saida;
        char bloco[256];
        size_t n;
        while ((n = std::fread(bloco, 1, sizeof bloco, p)) > 0)
            saida.append(bloco, n);
        ::pclose(p);
        EXPECT_EQ(saida, texto);
    }
}

TEST(VariantesDeCaixa, CadaPadraoGanhaAsGrafiasQueOsNomesMostram) {
    TPastaTemporaria pasta;
    for (const char* arquivo : {"fonte/a.DCU", "fonte/b.dcu", "fonte/sub/c.Dcu", "fonte/x.pas", "fonte/Cache/d.txt",
                                "fonte/ação/CACHE/e.txt", "fonte/AÇÃO.txt", "outra/f.DcU"})
        GravarArquivoTeste(pasta / arquivo, "x");
    TBackupFile grupo;
    // Only fonte/ is a source, so the spellings under outra/ add nothing.
    grupo.BackupItems.push_back(std::make_unique<TBackupItem>(pasta / "fonte/"));
    const TNomesNoDisco nomes(grupo);
    struct Caso {
        std::string padrao;
        std::vector<std::string> variantes;
    };
    for (const Caso& c : std::vector<Caso>{
             {"*.dcu", {"*.dcu", "*.DCU", "*.Dcu"}}, // f.DcU lies outside the sources
             {"*/cache/", {"*/cache/", "*/Cache/", "*/CACHE/"}},
             {"ação*", {"ação*", "AÇÃO*"}},
             {"*", {"*"}},
             {"*.zip", {"*.zip"}},
             {"fonte/*.PAS", {"fonte/*.PAS", "fonte/*.pas"}},
         }) {
        std::vector<std::string> obtidas = VariantesDeCaixa(c.padrao, nomes);
        ASSERT_FALSE(obtidas.empty());
        // The given pattern comes first; the rest are compared as sorted sets, since their order
        // is not checked. With *.zip no name matches, so only the pattern comes back.
        EXPECT_EQ(obtidas.front(), c.padrao);
        std::sort(obtidas.begin(), obtidas.end());
        std::vector<std::string> esperadas = c.variantes;
        std::sort(esperadas.begin(), esperadas.end());
        EXPECT_EQ(obtidas, esperadas) << c.padrao;
    }
}
