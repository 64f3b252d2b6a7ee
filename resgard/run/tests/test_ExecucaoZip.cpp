#include "resgard/run/Execucao.h"
#include "resgard/run/tests/ExecucaoTeste.h"
#include "testsupport/ConfiguracaoLocalTeste.h"

#include <gtest/gtest.h>

#include <algorithm>

// The internal ZIP stage over sources big enough that it takes a good part of a second: its progress bar
// moves while it works, and the cancel command stops it.
class ExecucaoZip : public Execucao {
protected:
    ExecucaoZip() {
        job.CheckBoxUsar7Zip.DefinirMarcado(false);
        // Random bytes do not compress, so the stage cannot race through them.
        ExecutarTeste("head -c 48M /dev/urandom > " + CitarParaShell(pasta / "dados/grande.bin"));
        for (int i = 0; i < 20; ++i)
            ExecutarTeste("head -c 1M /dev/urandom > " + CitarParaShell(pasta / ("dados/sub/m" + std::to_string(i))));
        // Two archives: the big one (the "_Grande" line closes its group and names it) and a small one after
        // it, which a cancel of the big one must not stop.
        job.MemoBackup.DefinirLinhas({pasta / "dados/", "_Grande", pasta / "outros/"});
        job.EditDestino.DefinirLinhas({pasta / "d0", pasta / "d1"});
    }

    // Names, sizes and contents of every source file.
    std::string Fontes() {
        return ExecutarTeste("cd " + CitarParaShell(pasta.Caminho()) +
                             " && find dados outros -type f -exec sha1sum {} + | sort");
    }
};

TEST_F(ExecucaoZip, BarraSegueOsBytesLidosAteOFim) {
    int mensagensEmZip = 0;
    ui.AoProcessarMensagens = [&] { mensagensEmZip += job.EmZip ? 1 : 0; };
    ButtonIniciarResgardClick(job);
    ASSERT_TRUE(job.FErro.empty()) << job.FErro;
    EXPECT_EQ(Testar(pasta / ("d0/" + cBase + "_Grande.zip")), 0);
    EXPECT_EQ(ui.ProgressoMaximo, 100);
    const std::vector<int64_t>& p = ui.Posicoes;
    ASSERT_FALSE(p.empty());
    // Each archive runs from 0 to the maximum; within one the bar never goes back.
    std::vector<std::vector<int64_t>> porArquivo;
    for (int64_t posicao : p) {
        if (posicao == 0 && (porArquivo.empty() || porArquivo.back().back() == 100))
            porArquivo.emplace_back();
        ASSERT_FALSE(porArquivo.empty()) << "a position before the first archive began";
        porArquivo.back().push_back(posicao);
    }
    ASSERT_EQ(porArquivo.size(), 2u) << ::testing::PrintToString(p);
    for (const auto& posicoes : porArquivo) {
        EXPECT_TRUE(std::is_sorted(posicoes.begin(), posicoes.end())) << ::testing::PrintToString(posicoes);
        EXPECT_EQ(posicoes.back(), 100) << ::testing::PrintToString(posicoes);
    }
    // The big archive showed the bar between its ends, with the waiting events handled each time.
    const auto entre =
        std::count_if(porArquivo[0].begin(), porArquivo[0].end(), [](int64_t p) { return p > 0 && p < 100; });
    EXPECT_GT(entre, 0) << ::testing::PrintToString(p);
    EXPECT_GT(mensagensEmZip, entre);
}

// A confirmed cancel while the first archive is being written: that archive is dropped (no file, no
// partial file, no copy), its entry says why, the sources are untouched, and the next archive is made.
TEST_F(ExecucaoZip, CancelarNoMeioNaoDeixaArquivoEOProximoSegue) {
    const std::string antes = Fontes();
    bool cancelado = false;
    ui.AoProcessarMensagens = [&] {
        if (cancelado || !job.EmZip || ui.ProgressoPosicao == 0)
            return;
        cancelado = true;
        ui.Respostas.push_front(TResposta::Sim);
        ButtonCancelarResgardClick(job);
    };
    ui.Respostas = {TResposta::Nao}; // the retry question at the end
    ButtonIniciarResgardClick(job);
    ASSERT_TRUE(cancelado) << "the stage never showed its progress in the middle of the archive";
    EXPECT_NE(job.FErro.find("CompactarZip: " + cBase + "_Grande.zip Compactação cancelada pelo usuário."),
              std::string::npos)
        << job.FErro;
    for (const char* destino : {"d0/", "d1/"}) {
        EXPECT_FALSE(ArquivoExisteTeste(pasta / (destino + cBase + "_Grande.zip"))) << destino;
        EXPECT_EQ(Testar(pasta / (destino + cBase + ".zip")), 0) << destino;
    }
    EXPECT_EQ(ExecutarTeste("find " + CitarParaShell(pasta.Caminho()) + " -name '*.parcial'"), "");
    EXPECT_EQ(Fontes(), antes);
    EXPECT_TRUE(job.FUltimaExecucaoFalhou);
    EXPECT_FALSE(job.CancelZip);
}

// A password in "Senha ZIP" is a promise that the archive is protected: the internal writer encrypts it, and
// only the password opens it.
TEST_F(Execucao, SenhaZipCifraOArquivoDoEscritorInterno) {
    job.CheckBoxUsar7Zip.DefinirMarcado(false);
    job.EditSenhaZip.DefinirTexto("segredo");
    ButtonIniciarResgardClick(job);
    ASSERT_TRUE(job.FErro.empty()) << job.FErro;
    const std::string zip = CitarParaShell(pasta / ("d0/" + Nome(false)));
    int codigo = -1;
    ExecutarTeste("7zz t -psegredo " + zip + " >/dev/null", &codigo);
    EXPECT_EQ(codigo, 0);
    ExecutarTeste("7zz t -perrada " + zip + " >/dev/null 2>&1", &codigo);
    EXPECT_NE(codigo, 0);
    EXPECT_EQ(ExecutarTeste("7zz l -slt -psegredo " + zip + " | grep -c '^Encrypted = +'"), "4\n");
}

// 7-Zip reports its percentage while it works: it reaches the progress bar and, as passing progress, the
// status line; the prompt for the password that the run hands it does not.
TEST_F(Execucao, SeteZipMostraOPercentualEnquantoTrabalha) {
    ExecutarTeste("head -c 16M /dev/urandom > " + CitarParaShell(pasta / "dados/grande.bin"));
    job.CheckBoxUsar7Zip.DefinirMarcado(true);
    job.EditSenhaZip.DefinirTexto("segredo");
    ButtonIniciarResgardClick(job);
    ASSERT_TRUE(job.FErro.empty()) << job.FErro;
    int codigo = -1;
    ExecutarTeste("7zz t -psegredo " + CitarParaShell(pasta / ("d0/" + cBase + ".7z")) + " >/dev/null", &codigo);
    EXPECT_EQ(codigo, 0);
    const auto percentual = std::find_if(ui.Status.begin(), ui.Status.end(), [](const std::string& s) {
        return s.size() > 1 && s.find('%') != std::string::npos && std::isdigit(static_cast<unsigned char>(s[0]));
    });
    EXPECT_NE(percentual, ui.Status.end()) << ::testing::PrintToString(ui.Status);
    for (const std::string& s : ui.Status)
        EXPECT_EQ(s.find("password"), std::string::npos) << s;
    const std::vector<int64_t>& p = ui.Posicoes;
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](int64_t x) { return x > 0 && x < 100; }))
        << ::testing::PrintToString(p);
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end())) << ::testing::PrintToString(p);
    EXPECT_EQ(p.back(), 100);
}

// A wrong "NucleosCompactacao" setting makes no archive, and says so once; the run itself goes to its end.
TEST_F(Execucao, NucleosInvalidosNaoFazemArquivoMasARodadaTermina) {
    TConfiguracaoLocalTeste configuracao("NucleosCompactacao", "dois");
    job.CheckBoxUsar7Zip.DefinirMarcado(false);
    ui.Respostas = {TResposta::Nao}; // the retry question at the end
    ButtonIniciarResgardClick(job);
    EXPECT_EQ(job.FErro,
              "CompactarZip: Configuração \"NucleosCompactacao\" inválida: use um número inteiro a partir de 1.");
    EXPECT_EQ(ExecutarTeste("find " + CitarParaShell(pasta.Caminho()) + " -name '*.zip*'"), "");
    EXPECT_TRUE(job.FUltimaExecucaoFalhou);
    EXPECT_TRUE(std::any_of(ui.Status.begin(), ui.Status.end(),
                            [](const std::string& s) { return s.starts_with("Backup Finalizado!"); }));
}
