/*
 * Runs ButtonIniciarResgardClick end to end on the fixture's job and checks the archives with the
 * real 7zz and unzip tools. The tests cover 7z and ZIP output, groups named by "_" lines, copies
 * to several destinations with a failing one and the retry question, passwords, exclusions, a
 * missing 7-Zip, shell characters in names, a source that holds the destination, empty jobs, a
 * nested click with cancel, and hibernation. The scripted interface records messages, questions
 * and countdowns, and gives the answers each test queues in ui.Respostas.
 */
#include "common/EErro.h"
#include "resgard/run/Execucao.h"
#include "resgard/run/tests/ExecucaoTeste.h"
#include "testsupport/ScriptsTeste.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST_F(Execucao, UmaPastaVira7zEZipPelaMascaraComResumo) {
    ButtonIniciarResgardClick(job);
    const std::string arquivo = pasta / ("d0/" + cBase + ".7z");
    ASSERT_TRUE(ArquivoExisteTeste(arquivo)) << job.FErro;
    // 7-Zip keeps the absolute source path without its first character, so the temporary folder's
    // path is searched from its second character.
    EXPECT_NE(Listar(arquivo).find(pasta.Caminho().substr(1) + "dados/pasta ção/relatório.txt"), std::string::npos);
    EXPECT_EQ(job.Label7().rfind("Backup Finalizado! Com ", 0), 0u) << job.Label7();
    // The elapsed time starts "00:00:0", so the run took under ten seconds.
    EXPECT_NE(job.Label7().find(",00 kb Em 00:00:0"), std::string::npos) << job.Label7();
    EXPECT_TRUE(ui.Mensagens.empty());
    EXPECT_TRUE(ui.Erros.empty());
    EXPECT_FALSE(job.FUltimaExecucaoFalhou);
    EXPECT_FALSE(ui.ProgressoVisivel);

    // The same job again with the internal ZIP writer: same name, ".zip" ending.
    job.CheckBoxUsar7Zip.DefinirMarcado(false);
    ButtonIniciarResgardClick(job);
    const std::string zip = pasta / ("d0/" + cBase + ".zip");
    int codigo = -1;
    ExecutarTeste("unzip -tq '" + zip + "'", &codigo);
    EXPECT_EQ(codigo, 0);
    // The ZIP also keeps the full path, so extracting under x puts a.txt at x followed by the
    // temporary folder's path.
    ExecutarTeste("cd " + pasta.Caminho() + " && mkdir x && cd x && unzip -q '" + zip + "'");
    EXPECT_EQ(LerArquivoTeste(pasta / ("x" + pasta.Caminho() + "dados/a.txt")), "conteúdo a");
    // 2 MiB + a few bytes, packed: the summary counts whole kilobytes with the decimal comma.
    EXPECT_NE(job.Label7().find(",00 kb Em "), std::string::npos);
}

TEST_F(Execucao, TresGruposCadaUmComSuasFontes) {
    // A "_Name" line closes a group of the source lines above it and names its archive; what
    // follows ";" stays out of the name, and lines after the last marker go into the archive with
    // the bare name.
    job.MemoBackup.DefinirLinhas(
        {pasta / "dados/sub/", "", "_Um", pasta / "outros/", "_Dois;comentário", pasta / "dados/cache/"});
    // Cleared so that the next check shows the run itself marked the job changed when it dropped
    // the empty line.
    job.FChanged = false;
    ButtonIniciarResgardClick(job);
    EXPECT_EQ(job.MemoBackup.Linhas().size(), 5u); // the empty line is gone from the job
    EXPECT_TRUE(job.FChanged);
    const std::string um = Listar(pasta / ("d0/" + cBase + "_Um.7z"));
    const std::string dois = Listar(pasta / ("d0/" + cBase + "_Dois.7z"));
    const std::string ultimo = Listar(pasta / ("d0/" + cBase + ".7z"));
    EXPECT_NE(um.find("sub/b.log"), std::string::npos);
    EXPECT_EQ(um.find("o.txt"), std::string::npos);
    EXPECT_NE(dois.find("outros/o.txt"), std::string::npos);
    EXPECT_EQ(dois.find("b.log"), std::string::npos);
    EXPECT_NE(ultimo.find("cache/c.txt"), std::string::npos);
    EXPECT_EQ(ultimo.find("o.txt"), std::string::npos);
}

TEST_F(Execucao, CopiaFalhaNoSegundoDestinoERepeticaoComSim) {
    // A regular file named "bloqueio" keeps the second destination's folder from being made, so
    // only that copy fails.
    GravarArquivoTeste(pasta / "bloqueio", "um arquivo no caminho do destino");
    job.EditDestino.DefinirLinhas({pasta / "d0", pasta / "bloqueio/d1", pasta / "d2"});
    job.CheckBoxDelLocal.DefinirMarcado(true);
    // [1] is the destination's place in the list, counted from zero: d0 is 0.
    const std::string falha = "Não Copiado: [1]" + (pasta / ("bloqueio/d1/" + cBase + ".7z"));
    ui.Respostas = {TResposta::Sim};
    // The answer Sim repeats the copies, and removing the blocking file just before makes the
    // repetition succeed.
    ui.AoPerguntar = [&](const std::string&) { std::filesystem::remove(pasta / "bloqueio"); };
    ButtonIniciarResgardClick(job);
    EXPECT_EQ(ui.Mensagens, std::vector<std::string>{falha});
    EXPECT_EQ(ui.Perguntas, std::vector<std::string>{falha});
    EXPECT_TRUE(ArquivoExisteTeste(pasta / ("bloqueio/d1/" + cBase + ".7z")));
    EXPECT_TRUE(ArquivoExisteTeste(pasta / ("d2/" + cBase + ".7z")));
    EXPECT_FALSE(ArquivoExisteTeste(pasta / ("d0/" + cBase + ".7z"))); // deleted from the first destination
    EXPECT_FALSE(job.FUltimaExecucaoFalhou);
    EXPECT_TRUE(job.FErro.empty());
}

TEST_F(Execucao, RespostaNaoDeixaAFalhaEApagaDoPrimeiroMesmoAssim) {
    GravarArquivoTeste(pasta / "bloqueio", "x");
    job.EditDestino.DefinirLinhas({pasta / "d0", pasta / "bloqueio/d1"});
    job.CheckBoxDelLocal.DefinirMarcado(true);
    // Nao keeps the failure, so the run counts as failed; the first destination's archive is
    // deleted all the same.
    ui.Respostas = {TResposta::Nao};
    ButtonIniciarResgardClick(job);
    EXPECT_TRUE(job.FUltimaExecucaoFalhou);
    EXPECT_FALSE(ArquivoExisteTeste(pasta / ("d0/" + cBase + ".7z")));
}

TEST_F(Execucao, SenhaAbreO7zENaoFicaEmArquivoNenhum) {
    job.EditSenhaZip.DefinirTexto("s3nh@ 'ação' $x");
    ButtonIniciarResgardClick(job);
    const std::string arquivo = pasta / ("d0/" + cBase + ".7z");
    int codigo = -1;
    // The password holds quotes, a space and "$": the escaped form here reaches 7-Zip as the same
    // text, and a wrong one fails.
    ExecutarTeste("7zz t -p\"s3nh@ 'ação' \\$x\" '" + arquivo + "' >/dev/null 2>&1", &codigo);
    EXPECT_EQ(codigo, 0);
    ExecutarTeste("7zz t -perrada '" + arquivo + "' >/dev/null 2>&1", &codigo);
    EXPECT_NE(codigo, 0);
    // No file under d0, neither the archive nor the 7-Zip script written there, holds the password
    // in plain text.
    EXPECT_EQ(ExecutarTeste("grep -rl 's3nh@' " + (pasta / "d0")), "");
}

TEST_F(Execucao, ExclusoesPorMascaraEPorPastaNos7zENoZip) {
    for (const std::string& pastaExcluida : {std::string("/cache/"), std::string("\\cache\\")}) {
        for (const bool seteZip : {true, false}) {
            job.CheckBoxUsar7Zip.DefinirMarcado(seteZip);
            // An upper-case mask still drops b.log, and a folder written with either separator
            // drops cache/ with c.txt, in the 7z and in the ZIP.
            job.MemoExclusao.DefinirLinhas({"*.LOG", pastaExcluida});
            ButtonIniciarResgardClick(job);
            const std::string arquivo = pasta / ("d0/" + cBase + (seteZip ? ".7z" : ".zip"));
            const std::string lista = seteZip ? Listar(arquivo) : ExecutarTeste("unzip -Z1 '" + arquivo + "'");
            EXPECT_NE(lista.find("dados/a.txt"), std::string::npos) << pastaExcluida << seteZip << job.FErro;
            EXPECT_EQ(lista.find("b.log"), std::string::npos) << pastaExcluida << seteZip;
            EXPECT_EQ(lista.find("c.txt"), std::string::npos) << pastaExcluida << seteZip;
        }
    }
}

TEST_F(Execucao, SemSeteZipAExecucaoParaDepoisDasLinhasDeComando) {
    const char* antigo = std::getenv("PATH");
    const std::string caminho = antigo ? antigo : "";
    ::setenv("PATH", "/nao/existe", 1);
    job.MemoLinhaComando.DefinirLinhas({"/bin/touch " + (pasta / "comando-rodou")});
    EXPECT_THROW(
        try { ButtonIniciarResgardClick(job); } catch (const EErro& e) {
            EXPECT_STREQ(e.what(), "7-Zip\\7z.exe não encontrado.");
            throw;
        },
        EErro);
    ::setenv("PATH", caminho.c_str(), 1);
    EXPECT_TRUE(ArquivoExisteTeste(pasta / "comando-rodou"));
    EXPECT_EQ(job.Label7(), "Arquivos"); // no summary
    // After the error the window's state is put back: no run in progress and no waiting state.
    EXPECT_FALSE(EmExecucao(job));
    EXPECT_FALSE(ui.EmEspera);
}

TEST_F(Execucao, NomesComCaracteresDeShellNadaExecuta) {
    // Names with substitutions, quotes, a newline and ";" must reach both writers as plain names.
    for (const std::string& nome : {std::string("$(touch PWNED1)"), std::string("`touch PWNED2`"),
                                    std::string("a'b\"c d"), std::string("nova\nlinha"), std::string("; touch PWNED3")})
        GravarArquivoTeste(pasta / ("esquisitos/" + nome), nome);
    job.MemoBackup.DefinirLinhas({pasta / "esquisitos/"});
    job.EditDestino.DefinirLinhas({pasta / "d0 $(touch PWNED4) 'x'"});
    for (const bool seteZip : {true, false}) {
        job.CheckBoxUsar7Zip.DefinirMarcado(seteZip);
        ButtonIniciarResgardClick(job);
        EXPECT_TRUE(job.FErro.empty()) << job.FErro;
        const std::string arquivo = pasta / ("d0 $(touch PWNED4) 'x'/" + cBase + (seteZip ? ".7z" : ".zip"));
        const std::string lista = seteZip ? Listar(arquivo) : ExecutarTeste("unzip -Z1 " + CitarParaShell(arquivo));
        EXPECT_NE(lista.find("$(touch PWNED1)"), std::string::npos) << lista;
        EXPECT_NE(lista.find("a'b\"c d"), std::string::npos) << lista;
    }
    // Any file named PWNED on the whole file system would mean a name had been run as a command.
    EXPECT_EQ(ExecutarTeste("find / -xdev -name 'PWNED*' 2>/dev/null | head -1"), "");
}

TEST_F(Execucao, PrimeiroDestinoQueNaoPodeSerCriadoEncerraAExecucao) {
    // The first destination lies under a regular file and cannot be made: the run ends with EErro
    // and leaves the sources as they were.
    GravarArquivoTeste(pasta / "regular", "x");
    job.EditDestino.DefinirLinhas({pasta / "regular/d0"});
    EXPECT_THROW(ButtonIniciarResgardClick(job), EErro);
    EXPECT_EQ(LerArquivoTeste(pasta / "dados/a.txt"), "conteúdo a");
}

TEST_F(Execucao, FonteQueContemODestinoNaoEntraNoProprioArquivo) {
    job.MemoBackup.DefinirLinhas({pasta.Caminho()});
    job.EditDestino.DefinirLinhas({pasta / "d0"});
    job.CheckBoxUsar7Zip.DefinirMarcado(false);
    ButtonIniciarResgardClick(job);
    EXPECT_TRUE(job.FErro.empty()) << job.FErro;
    const std::string lista = ExecutarTeste("unzip -Z1 '" + (pasta / ("d0/" + cBase + ".zip")) + "'");
    EXPECT_NE(lista.find("dados/a.txt"), std::string::npos);
    // The archive being written inside the source tree is not packed into itself.
    EXPECT_EQ(lista.find(cBase + ".zip"), std::string::npos);
}

TEST_F(Execucao, TrabalhoVazioESubgruposSemFontes) {
    job.MemoBackup.DefinirLinhas({"_A", "_B"});
    ButtonIniciarResgardClick(job);
    // Groups without sources make no archive, and the summary counts nothing.
    EXPECT_FALSE(std::filesystem::exists(pasta / ("d0/" + cBase + "_A.7z")));
    EXPECT_EQ(job.Label7().rfind("Backup Finalizado! Com 0,00 kb", 0), 0u);

    // Without a destination line the archive goes into the working folder (never into the root, where the
    // 7-Zip script changes to), and the summary counts it there.
    GravarArquivoTeste(pasta / "dados/aleatorio.bin", BytesAleatoriosTeste(8192, 3));
    for (const bool seteZip : {true, false}) {
        TInterfaceRoteirizada outra;
        // A job of its own, without the fixture's destination; the same clock and locale keep
        // Nome() right.
        TnfrmBackup vazio(outra);
        vazio.FRelogio = job.FRelogio;
        vazio.FLocalidade = job.FLocalidade;
        vazio.RemoverTodasEntradas();
        vazio.MemoBackup.DefinirLinhas({"dados/"});
        vazio.EditDestino.DefinirLinhas({});
        vazio.CheckBoxUsar7Zip.DefinirMarcado(seteZip);
        {
            TPastaAtualTeste atual(pasta.Caminho());
            ButtonIniciarResgardClick(vazio);
        }
        EXPECT_TRUE(vazio.FErro.empty()) << vazio.FErro;
        EXPECT_EQ(Testar(pasta / Nome(seteZip)), 0) << seteZip;
        EXPECT_NE(Entradas(pasta / Nome(seteZip)).find("dados/a.txt"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists("/" + Nome(seteZip)));
        // 8192 random bytes do not compress, so the archive counted in the working folder makes
        // the total more than 0,00 kb.
        EXPECT_EQ(vazio.Label7().rfind("Backup Finalizado! Com 0,00 kb", 0), std::string::npos) << vazio.Label7();
    }
}

TEST_F(Execucao, SegundoCliqueNaoFazNadaECancelarEncerra7Zip) {
    // 60 MB of random bytes keep 7-Zip working long enough for the cancel to reach it.
    GravarArquivoTeste(pasta / "grande/aleatorio.bin", BytesAleatoriosTeste(60000000, 1));
    job.MemoBackup.DefinirLinhas({pasta / "grande/"});
    job.EditDestino.DefinirLinhas({pasta / "d0", pasta / "d1"});
    int cliques = 0;
    ui.Respostas = {TResposta::Sim, TResposta::Nao};
    ui.AoProcessarMensagens = [&] {
        // Only on the first call: the nested start click must return at once, and the cancel takes
        // the first queued answer, Sim.
        if (cliques++ == 0) {
            ButtonIniciarResgardClick(job); // nested: nothing
            ButtonCancelarResgardClick(job);
        }
    };
    ButtonIniciarResgardClick(job);
    EXPECT_EQ(ui.Perguntas.at(0), "Cancelar Resgard?");
    EXPECT_NE(job.FErro.find("Erro 1223 executando: " + (pasta / "d0/7zcomand.sh")), std::string::npos) << job.FErro;
    int codigo = -1;
    // "[7]zz" keeps pgrep from matching the shell line that runs it; exit code 1 means no 7zz for
    // this folder is left.
    EXPECT_EQ(ExecutarTeste("pgrep -f '[7]zz a .*" + pasta.Caminho() + "'", &codigo), "");
    EXPECT_EQ(codigo, 1); // nothing found (a missing pgrep would give 127)
    // The cancelled archive is gone and was not copied.
    EXPECT_EQ(ExecutarTeste("find " + CitarParaShell(pasta.Caminho()) + " -name '*7z*' ! -name 7zcomand.sh"), "");
    EXPECT_EQ(job.FErro.find("Não Copiado"), std::string::npos);

    // Outside 7-Zip, ZIP and FTP the cancel command asks nothing.
    ui.Perguntas.clear();
    ButtonCancelarResgardClick(job);
    EXPECT_TRUE(ui.Perguntas.empty());
}

TEST_F(Execucao, HibernacaoAntesDosErrosEConformeAResposta) {
    job.CheckBoxHibernar.DefinirMarcado(true);
    ButtonIniciarResgardClick(job);
    // One countdown, and one power request after it.
    EXPECT_EQ(ui.Contagens, 1);
    EXPECT_EQ(energia.Pedidos, 1);

    ui.RespostaContagem = false;
    ButtonIniciarResgardClick(job);
    // A countdown answered no sends no request.
    EXPECT_EQ(energia.Pedidos, 1);

    ui.RespostaContagem = true;
    energia.Permitida = false;
    // With the request not allowed, the count stays and no error box appears.
    ButtonIniciarResgardClick(job);
    EXPECT_EQ(energia.Pedidos, 1); // refused in silence
    EXPECT_TRUE(ui.Erros.empty());

    GravarArquivoTeste(pasta / "bloqueio", "x");
    job.EditDestino.DefinirLinhas({pasta / "d0", pasta / "bloqueio/d1"});
    ui.Respostas = {TResposta::Nao};
    int contagensAntesDaMensagem = -1;
    ui.AoPerguntar = [&](const std::string&) { contagensAntesDaMensagem = ui.Contagens; };
    ButtonIniciarResgardClick(job);
    // Three earlier runs made three countdowns; 4 at the question means this run's countdown came
    // before the copy failure was asked about.
    EXPECT_EQ(contagensAntesDaMensagem, 4);
}
