#include "platform/Processo.h"
#include "resgard/archive/SeteZip.h"

#include <gtest/gtest.h>

TEST(FiltrarErro7Zip, LinhasDeProgressoEBrancosRepetidos) {
    struct Caso {
        std::string entrada, saida;
    };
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
    EXPECT_EQ(FiltrarErro7Zip(bloco), "Não Copiado: [1]/d/x.7z");
}

TEST(Citacoes, NadaNoTextoMudaOComandoNemOsArgumentos) {
    for (const std::string& texto : {std::string("simples"), std::string("com 'aspas' e \"duplas\""),
                                     std::string("$(touch x) `id` ; rm -rf / \\ \\\" \n nova linha"),
                                     std::string("fim com barra\\"), std::string("")}) {
        // The Windows rules give the argument back unchanged.
        const auto argumentos = plataforma::DividirLinhaComando("prog " + CitarArgumento(texto) + " z");
        ASSERT_EQ(argumentos.size(), 3u) << texto;
        EXPECT_EQ(argumentos[1], texto);
        // The shell prints it back unchanged.
        const std::string script = "printf '%s' " + CitarParaShell(texto);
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
