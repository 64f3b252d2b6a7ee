#pragma once

// A job over a small tree of sources, with the clock, the locale and the power request of a test, run in the
// test's own process.

#include "resgard/archive/SeteZip.h"
#include "resgard/core/Resgard_U.h"
#include "testsupport/EnergiaGravada.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <string>

// The archive name that the default mask gives at the test's clock.
inline const std::string cBase = "2412131530";

class Execucao : public ::testing::Test {
protected:
    Execucao() {
        job.FLocalidade = plataforma::LocalidadeBrasil();
        job.FRelogio = [] { return TDataHora{2024, 12, 13, 15, 30, 0, 0}; };
        job.FEnergia = &energia;
        job.RemoverTodasEntradas();
        GravarArquivoTeste(pasta / "dados/a.txt", "conteúdo a");
        GravarArquivoTeste(pasta / "dados/sub/b.log", "log");
        GravarArquivoTeste(pasta / "dados/cache/c.txt", "cache");
        GravarArquivoTeste(pasta / "dados/pasta ção/relatório.txt", std::string(2048 * 1024, 'r'));
        GravarArquivoTeste(pasta / "outros/o.txt", "outro");
        job.MemoBackup.DefinirLinhas({pasta / "dados/"});
        job.EditDestino.DefinirLinhas({pasta / "d0"});
    }

    // The entries of an archive, as 7-Zip lists them.
    std::string Listar(const std::string& arquivo, const std::string& senha = "") {
        return ExecutarTeste("7zz l -ba -slt " + (senha.empty() ? "" : "-p" + CitarParaShell(senha) + " ") +
                             CitarParaShell(arquivo) + " | grep '^Path = '");
    }
    // The entries of an archive of either kind, one name a line.
    std::string Entradas(const std::string& arquivo) {
        if (arquivo.size() > 4 && arquivo.compare(arquivo.size() - 4, 4, ".zip") == 0)
            return ExecutarTeste("unzip -Z1 " + CitarParaShell(arquivo));
        return ExecutarTeste("7zz l -ba -slt " + CitarParaShell(arquivo) + " | sed -n 's/^Path = //p'");
    }
    // The exit code of a test of the archive (7z t, which reads both kinds).
    int Testar(const std::string& arquivo) {
        int codigo = -1;
        ExecutarTeste("7zz t " + CitarParaShell(arquivo) + " >/dev/null 2>&1", &codigo);
        return codigo;
    }
    std::string Nome(bool seteZip) const { return cBase + (seteZip ? ".7z" : ".zip"); }

    TPastaTemporaria pasta;
    TInterfaceRoteirizada ui;
    TEnergiaGravada energia;
    TnfrmBackup job{ui};
};
