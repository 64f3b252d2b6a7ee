/*
 * Tests how a backup job's source lines are split into archive groups, how the date mask names
 * each archive, and how finished archives are copied from the first destination to the others. A
 * fixture builds one job over a scripted interface with a fixed clock, so every name can be
 * compared literally. Copy tests run in temporary folders and check which destinations failed,
 * that a failed copy leaves the earlier file whole, and that a retry touches only the failed
 * destinations.
 */
#include "resgard/core/Destinos.h"
#include "resgard/core/Resgard_U.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ScriptsTeste.h"

#include <gtest/gtest.h>

namespace {

class Destinos : public ::testing::Test {
protected:
    // The clock is frozen at 2024-12-13 15:30, so the default mask YYMMDDHHNN always gives
    // 2412131530 and archive names can be asserted exactly.
    Destinos() {
        job.FLocalidade = plataforma::LocalidadeBrasil();
        job.FRelogio = [] { return TDataHora{2024, 12, 13, 15, 30, 0, 0}; };
    }
    // Declared before job because members are built in declaration order and job takes a reference
    // to ui.
    TInterfaceRoteirizada ui;
    TnfrmBackup job{ui};

    // Writes the source lines into the memo and starts the list with one empty group, then returns
    // the groups MontarArquivosBackup filled.
    TListaBackupFile Montar(const std::vector<std::string>& fontes) {
        job.MemoBackup.DefinirLinhas(fontes);
        TListaBackupFile grupos;
        grupos.push_back(std::make_unique<TBackupFile>());
        MontarArquivosBackup(job, grupos);
        return grupos;
    }
};

// Lists the FileName of each item in a group, so a group's sources can be compared as one vector.
std::vector<std::string> Fontes(const TBackupFile& g) {
    std::vector<std::string> f;
    for (const auto& i : g.BackupItems)
        f.push_back(i->FileName);
    return f;
}

} // namespace

// Only lines without a trailing slash change, and an empty line becomes "/"; the second call finds
// nothing to change and leaves FChanged false.
TEST_F(Destinos, AjustarDestinosCompletaSoAsLinhasSemSeparador) {
    job.EditDestino.DefinirLinhas({"/a", "/b/", ""});
    job.FChanged = false;
    AjustarDestinos(job);
    EXPECT_EQ(job.EditDestino.Linhas(), (std::vector<std::string>{"/a/", "/b/", "/"}));
    EXPECT_TRUE(job.FChanged);
    job.FChanged = false;
    AjustarDestinos(job);
    EXPECT_FALSE(job.FChanged);
}

// Each underscore line closes the sources above it into a group and names it; text after ';' is
// dropped. Sources after the last underscore line form a final group with no prefix.
TEST_F(Destinos, GruposPelasLinhasDeSublinhado) {
    const auto grupos = Montar({"/x/", "_Um", "/y/", "_Dois;comentário", "/z/"});
    ASSERT_EQ(grupos.size(), 3u);
    EXPECT_EQ(grupos[0]->FileBackup, std::vector<std::string>{"2412131530_Um.7z"});
    EXPECT_EQ(grupos[0]->Prefix, "_Um");
    EXPECT_EQ(Fontes(*grupos[0]), std::vector<std::string>{"/x/"});
    EXPECT_EQ(grupos[1]->FileBackup, std::vector<std::string>{"2412131530_Dois.7z"});
    EXPECT_EQ(Fontes(*grupos[1]), std::vector<std::string>{"/y/"});
    EXPECT_EQ(grupos[2]->FileBackup, std::vector<std::string>{"2412131530.7z"});
    EXPECT_EQ(grupos[2]->Prefix, "");
}

// An empty list still gives one default-named group. A trailing underscore line leaves an empty
// last group with no names. Two underscore lines in a row give a group with no sources. A repeated
// name is kept for both groups.
TEST_F(Destinos, CasosDeMontagem) {
    struct Caso {
        std::vector<std::string> fontes;
        std::vector<std::vector<std::string>> nomes; // per group
    };
    for (const Caso& c : std::vector<Caso>{
             {{}, {{"2412131530.7z"}}},
             {{"/x/", "_Fim"}, {{"2412131530_Fim.7z"}, {}}},
             {{"_A", "_B"}, {{"2412131530_A.7z"}, {"2412131530_B.7z"}, {}}},
             {{"/a", "_Mesmo", "/b", "_Mesmo"}, {{"2412131530_Mesmo.7z"}, {"2412131530_Mesmo.7z"}, {}}},
         }) {
        const auto grupos = Montar(c.fontes);
        ASSERT_EQ(grupos.size(), c.nomes.size());
        for (size_t g = 0; g < grupos.size(); ++g)
            EXPECT_EQ(grupos[g]->FileBackup, c.nomes[g]) << g;
    }
    // With 7-Zip unchecked the same timestamp gets a .zip extension.
    job.CheckBoxUsar7Zip.DefinirMarcado(false);
    EXPECT_EQ(Montar({"/x/"})[0]->FileBackup, std::vector<std::string>{"2412131530.zip"});
}

// A valid mask is expanded field by field: YYYY-MM-DD_HHNN gives 2024-12-13_1530.
TEST_F(Destinos, MascaraInvalidaVoltaAoPadraoEReescreveOCampo) {
    job.EditMascara.DefinirTexto("YYYY-MM-DD_HHNN");
    EXPECT_EQ(NomePelaMascara(job), "2024-12-13_1530");
    // An unterminated quote makes the mask invalid. The name falls back to the default 2412131530,
    // the field is rewritten with the error text, and the job is marked changed.
    job.EditMascara.DefinirTexto("'sem fim");
    job.FChanged = false;
    EXPECT_EQ(NomePelaMascara(job), "2412131530");
    EXPECT_EQ(job.EditMascara.Texto(), "Mascara inválida: 'sem fim");
    EXPECT_TRUE(job.FChanged);
}

// An archive already at the final name from an earlier run must not be touched while the new one
// is being built.
TEST_F(Destinos, MontarDeixaOArquivoDaExecucaoAnteriorAteONovoFicarPronto) {
    TPastaTemporaria pasta;
    job.FDirDestino = pasta.Caminho();
    GravarArquivoTeste(pasta / "2412131530.7z", "velho");
    Montar({"/x/"});
    EXPECT_EQ(LerArquivoTeste(pasta / "2412131530.7z"), "velho");
}

// The 3 MiB source cannot fit under the 1 MiB write limit, so every copy in the block fails. The
// limit lives only in that block, so the second run copies without it.
TEST_F(Destinos, CopiaQueFalhaNoMeioDeixaACopiaAnteriorInteira) {
    TPastaTemporaria pasta;
    job.EditDestino.DefinirLinhas({pasta / "d0/", pasta / "d1/", pasta / "d0/"});
    job.FDirDestino = pasta / "d0/";
    GravarArquivoTeste(pasta / "d0/ultimo.7z", std::string(3 << 20, 'n'));
    GravarArquivoTeste(pasta / "d1/ultimo.7z", "cópia boa de ontem");
    TListaBackupFile grupos;
    grupos.push_back(std::make_unique<TBackupFile>());
    grupos[0]->FileBackup = {"ultimo.7z"};
    {
        TLimiteTamanhoArquivoTeste cheio(1 << 20);
        CopiarParaDestinos(job, grupos);
    }
    // The third line is the first destination again: no copy onto itself.
    EXPECT_EQ(job.FErro,
              "Não Copiado: [1]" + (pasta / "d1/ultimo.7z") + "\r\nNão Copiado: [2]" + (pasta / "d0/ultimo.7z"));
    EXPECT_EQ(LerArquivoTeste(pasta / "d1/ultimo.7z"), "cópia boa de ontem");
    // Only the old archive remains in d1, so the failed copy left no partial file behind.
    EXPECT_EQ(ExecutarTeste("ls -A '" + (pasta / "d1") + "'"), "ultimo.7z\n"); // no partial copy left
    // The source in the first destination keeps its full size after the failures.
    EXPECT_EQ(LerArquivoTeste(pasta / "d0/ultimo.7z").size(), size_t{3} << 20);

    job.FErro.clear();
    job.EditDestino.DefinirLinhas({pasta / "d0/", pasta / "d1/"});
    CopiarParaDestinos(job, grupos);
    EXPECT_EQ(job.FErro, "");
    EXPECT_EQ(LerArquivoTeste(pasta / "d1/ultimo.7z").size(), size_t{3} << 20);
}

TEST_F(Destinos, CopiasFalhasEntramNoErroESaoRepetidasSoOndeFalharam) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "bloqueio", "arquivo no caminho");
    job.EditDestino.DefinirLinhas({pasta / "d0/", pasta / "d1/", pasta / "bloqueio/d2/", pasta / "d3/"});
    job.FDirDestino = pasta / "d0/";
    GravarArquivoTeste(pasta / "d0/a.7z", "A");
    GravarArquivoTeste(pasta / "d0/b.7z", "B");
    TListaBackupFile grupos;
    grupos.push_back(std::make_unique<TBackupFile>());
    grupos[0]->FileBackup = {"a.7z"};
    grupos.push_back(std::make_unique<TBackupFile>());
    grupos[1]->FileBackup = {"b.7z"};

    CopiarParaDestinos(job, grupos);
    EXPECT_EQ(job.FErro, "Não Copiado: [2]" + (pasta / "bloqueio/d2/a.7z") + "\r\nNão Copiado: [2]" +
                             (pasta / "bloqueio/d2/b.7z"));
    EXPECT_EQ(LerArquivoTeste(pasta / "d1/a.7z"), "A");
    EXPECT_EQ(LerArquivoTeste(pasta / "d3/b.7z"), "B");

    // The retry copies every archive into line 2 only.
    std::remove((pasta / "bloqueio").c_str());
    // The copy in d1 is deleted so the retry can show it does not recreate files on lines that had
    // succeeded.
    std::remove((pasta / "d1/a.7z").c_str());
    const std::string anterior = job.FErro;
    job.FErro.clear();
    RepetirCopias(job, grupos, anterior);
    EXPECT_EQ(job.FErro, "");
    EXPECT_EQ(LerArquivoTeste(pasta / "bloqueio/d2/b.7z"), "B");
    EXPECT_FALSE(ArquivoExisteTeste(pasta / "d1/a.7z"));

    // After the copies, the archives are removed from the first destination only; the other
    // destinations keep theirs.
    ApagarDoPrimeiroDestino(job, grupos);
    EXPECT_FALSE(ArquivoExisteTeste(pasta / "d0/a.7z"));
    EXPECT_TRUE(ArquivoExisteTeste(pasta / "d3/a.7z"));
}
