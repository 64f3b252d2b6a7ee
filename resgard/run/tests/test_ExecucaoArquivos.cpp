/*
 * Exercises whole runs of a backup job through ButtonIniciarResgardClick, mostly once with 7-Zip
 * and once with the internal ZIP writer, and checks the archives on disk, the error text in
 * job.FErro, the messages the scripted ui collected and job.FUltimaExecucaoFalhou. The MesmoNome
 * fixture extends Execucao with a fixed archive name and two destinations. PrimeiraExecucao must
 * run before ConferirArquivoAnterior, because it stores in FBoa the bytes that the later check
 * compares every destination against. Tests that expect a failure fill ui.Respostas first, and
 * scoped helpers apply a working folder or a file-size limit only to the run inside their block.
 */
#include "common/EErro.h"
#include "common/Texto.h"
#include "resgard/run/Execucao.h"
#include "resgard/run/TravaTrabalho.h"
#include "resgard/run/tests/ExecucaoTeste.h"
#include "testsupport/ScriptsTeste.h"

#include <gtest/gtest.h>

#include <filesystem>

// Runs of a job whose archive name is the same every day ("ultimo"): a run that fails must leave the good
// archive of the run before untouched, in the first destination and in the copies, and nothing broken.
class MesmoNome : public Execucao {
protected:
    MesmoNome() {
        // The quotes make the mask a literal, so every run produces the same name and the second
        // run writes over the first run's file.
        job.EditMascara.DefinirTexto("'ultimo'");
        // Two destinations, so the checks cover the copy in d1 as well as the archive made in d0.
        job.EditDestino.DefinirLinhas({pasta / "d0", pasta / "d1"});
    }

    // The first run: a good archive in both destinations.
    void PrimeiraExecucao(bool seteZip) {
        job.CheckBoxUsar7Zip.DefinirMarcado(seteZip);
        ButtonIniciarResgardClick(job);
        // A failing ASSERT here returns only from this helper, so the calling test goes on with
        // FBoa left unset.
        ASSERT_TRUE(job.FErro.empty()) << job.FErro;
        // Only d0 is read; the copy in d1 must hold these same bytes.
        FBoa = LerArquivoTeste(pasta / ("d0/ultimo" + Extensao(seteZip)));
    }

    // After the failed run: the archive of the first run everywhere, no partial file, the run failed.
    void ConferirArquivoAnterior(bool seteZip) {
        for (const char* destino : {"d0/", "d1/"}) {
            const std::string arquivo = pasta / (destino + ("ultimo" + Extensao(seteZip)));
            // Both the archive test and the byte comparison with FBoa must pass, so an archive
            // that is valid but was replaced is caught too.
            EXPECT_EQ(Testar(arquivo), 0) << arquivo;
            EXPECT_TRUE(LerArquivoTeste(arquivo) == FBoa) << arquivo;
        }
        // Searches the whole temporary tree; empty output means no file named *.parcial is left
        // anywhere.
        EXPECT_EQ(ExecutarTeste("find " + CitarParaShell(pasta.Caminho()) + " -name '*.parcial'"), "");
        EXPECT_EQ(job.FErro.find("Não Copiado"), std::string::npos) << job.FErro;
        EXPECT_TRUE(job.FUltimaExecucaoFalhou);
    }

    static std::string Extensao(bool seteZip) { return seteZip ? ".7z" : ".zip"; }
    std::string FBoa;
};

TEST_F(MesmoNome, SeteZipMortoNaoApagaNemSubstituiOArquivoAnterior) {
    PrimeiraExecucao(true);
    // 60,000,000 random bytes barely compress and make 7zz run long enough for the kill to land
    // mid-run.
    GravarArquivoTeste(pasta / "dados/grande.bin", BytesAleatoriosTeste(60000000, 7));
    bool morto = false;
    // Called while the run processes messages; it keeps trying pkill until one attempt succeeds,
    // and morto then stays true.
    ui.AoProcessarMensagens = [&] {
        int codigo = -1;
        if (!morto)
            ExecutarTeste("pkill -KILL -f '[7]zz a .*" + pasta.Caminho() + "'", &codigo);
        morto = morto || codigo == 0;
    };
    ui.Respostas = {TResposta::Nao};
    ButtonIniciarResgardClick(job);
    ASSERT_TRUE(morto);
    // 137 is 128 plus 9, the shell's code for a process ended by signal 9.
    EXPECT_NE(job.FErro.find("Erro 137 executando: "), std::string::npos) << job.FErro; // SIGKILL
    ConferirArquivoAnterior(true);
}

TEST_F(MesmoNome, ZipSemEspacoNaoApagaNemCopiaUmArquivoVazio) {
    PrimeiraExecucao(false);
    // 3 << 20 is 3,145,728 bytes, above the 1 << 20 (1,048,576) limit set below, so writing the
    // ZIP must fail.
    GravarArquivoTeste(pasta / "dados/grande.bin", BytesAleatoriosTeste(3 << 20, 8));
    ui.Respostas = {TResposta::Nao};
    {
        // The limit lasts only for this block, so the checks after it can read and list files
        // freely.
        TLimiteTamanhoArquivoTeste discoCheio(1 << 20);
        ButtonIniciarResgardClick(job);
    }
    EXPECT_NE(job.FErro.find("CompactarZip: ultimo.zip Erro ao gravar o arquivo ZIP"), std::string::npos) << job.FErro;
    ConferirArquivoAnterior(false);
}

// The archive of the run before stays in place while the new one is made: a source that holds the first
// destination must not pack it into its successor (each run would carry all the ones before).
TEST_F(MesmoNome, FonteQueContemODestinoNaoLevaOArquivoAnterior) {
    // The source is the whole temporary folder, so it contains the destination d0.
    job.MemoBackup.DefinirLinhas({pasta.Caminho()});
    job.EditDestino.DefinirLinhas({pasta / "d0"});
    for (const bool seteZip : {true, false}) {
        job.CheckBoxUsar7Zip.DefinirMarcado(seteZip);
        ButtonIniciarResgardClick(job);
        ButtonIniciarResgardClick(job);
        EXPECT_TRUE(job.FErro.empty()) << job.FErro;
        const std::string entradas = Entradas(pasta / ("d0/ultimo" + Extensao(seteZip)));
        EXPECT_NE(entradas.find("dados/a.txt"), std::string::npos) << entradas;
        EXPECT_EQ(entradas.find("ultimo" + Extensao(seteZip)), std::string::npos) << entradas;
    }
}

// Source paths must match letter case exactly, while exclusion patterns match in any case.
TEST_F(Execucao, FonteCasaExatamenteEExclusoesIgnoramACaixa) {
    // Decoys: "Dados" differs from the source "dados/" only in case, "Somente" exists only
    // capitalised, and "outros/dados" repeats the source's name at a deeper level.
    GravarArquivoTeste(pasta / "Dados/irmao.txt", "a pasta vizinha, com maiúscula");
    GravarArquivoTeste(pasta / "dados/sub/B.Log", "log com maiúsculas");
    GravarArquivoTeste(pasta / "Somente/s.txt", "só existe com maiúscula");
    GravarArquivoTeste(pasta / "outros/dados/primo.txt", "outra pasta de mesmo nome, mais abaixo");
    for (const bool seteZip : {true, false}) {
        job.CheckBoxUsar7Zip.DefinirMarcado(seteZip);
        job.MemoBackup.DefinirLinhas({pasta / "dados/", pasta / "somente/"});
        // Uppercase patterns test case folding. "*.LOG" must exclude B.Log. The folder patterns
        // use both kinds of slash, and "/PASTA ÇÃO/" must catch the lowercase accented folder
        // "pasta ção".
        job.MemoExclusao.DefinirLinhas({"*.LOG", "\\CACHE\\", "/PASTA ÇÃO/"});
        ui.Respostas = {TResposta::Nao};
        ButtonIniciarResgardClick(job);
        const std::string entradas = Entradas(pasta / ("d0/" + Nome(seteZip)));
        EXPECT_NE(entradas.find("dados/a.txt"), std::string::npos) << seteZip << entradas;
        // Both "b.log" and "B.Log" are checked, so the entry is caught whatever case the listing
        // shows.
        for (const char* fora : {"irmao.txt", "b.log", "B.Log", "c.txt", "relatório.txt", "s.txt", "primo.txt"})
            EXPECT_EQ(entradas.find(fora), std::string::npos) << seteZip << fora << "\n" << entradas;
        // The lowercase "somente/" must be reported as missing, not matched to the capitalised
        // folder.
        EXPECT_NE(job.FErro.find("Origem não encontrada: " + (pasta / "somente/")), std::string::npos)
            << seteZip << job.FErro;
        EXPECT_EQ(job.FErro.find("Duplicate"), std::string::npos) << job.FErro;
    }
}

TEST_F(Execucao, DestinoRelativoEhDaPastaDeTrabalho) {
    for (const bool seteZip : {true, false}) {
        job.CheckBoxUsar7Zip.DefinirMarcado(seteZip);
        job.EditDestino.DefinirLinhas({"rel/d0"});
        {
            // The working folder changes for this block only and is restored when it ends.
            TPastaAtualTeste atual(pasta.Caminho());
            ButtonIniciarResgardClick(job);
        }
        EXPECT_TRUE(job.FErro.empty()) << job.FErro;
        EXPECT_EQ(Testar(pasta / ("rel/d0/" + Nome(seteZip))), 0) << seteZip;
        // A relative destination resolved against the root folder would have created /rel/d0.
        EXPECT_FALSE(std::filesystem::exists("/rel/d0"));
    }
}

TEST_F(Execucao, MascaraComBarraNaoCriaNadaEmNenhumArquivador) {
    job.EditMascara.DefinirTexto("yyyy/mm/dd");
    job.EditDestino.DefinirLinhas({pasta / "d0", pasta / "d1"});
    for (const bool seteZip : {true, false}) {
        job.CheckBoxUsar7Zip.DefinirMarcado(seteZip);
        ui.Respostas = {TResposta::Sim}; // a retry repeats copies: this failure stays whatever the answer
        ui.Mensagens.clear();
        ButtonIniciarResgardClick(job);
        // The name is the slash mask applied to the fixture's clock. The 7-Zip message carries the
        // full path under d0, while the ZIP message carries only the name.
        const std::string nome = seteZip ? "2024/12/13.7z" : "2024/12/13.zip";
        const std::string esperado =
            seteZip ? "Arquivo não foi criado: " + (pasta / ("d0/" + nome)) + " " : "CompactarZip: " + nome + " ";
        ASSERT_EQ(ui.Mensagens.size(), 1u);
        // rfind with position 0 is a starts-with test.
        EXPECT_EQ(ui.Mensagens[0].rfind(esperado + "Nome de arquivo inválido", 0), 0u) << ui.Mensagens[0];
        EXPECT_EQ(ui.Mensagens[0].find("Não Copiado"), std::string::npos) << ui.Mensagens[0];
        EXPECT_TRUE(job.FUltimaExecucaoFalhou);
        EXPECT_FALSE(std::filesystem::exists(pasta / "d0/2024"));
        EXPECT_FALSE(std::filesystem::exists(pasta / "d1/2024"));
    }
}

TEST_F(Execucao, FonteRelativaComPontoPontoEntraPeloCaminhoNormalizado) {
    std::filesystem::create_directories(pasta / "trabalho");
    // Entries hold the absolute path without its leading slash, which substr(1) drops. The
    // concatenation relies on Caminho() ending in a slash.
    const std::string esperado =
        pasta.Caminho().substr(1) + "dados/a.txt\n" + pasta.Caminho().substr(1) + "outros/o.txt\n";
    for (const bool seteZip : {true, false}) {
        job.CheckBoxUsar7Zip.DefinirMarcado(seteZip);
        // From pasta/trabalho, "../dados//a.txt" resolves to pasta/dados/a.txt and "./../outros/"
        // to pasta/outros/.
        job.MemoBackup.DefinirLinhas({"../dados//a.txt", "./../outros/"});
        {
            TPastaAtualTeste atual(pasta / "trabalho");
            ButtonIniciarResgardClick(job);
        }
        EXPECT_TRUE(job.FErro.empty()) << job.FErro;
        std::string arquivos;
        // Only .txt lines are kept, so folder entries do not affect the comparison.
        for (const std::string& linha : DividirLinhas(Entradas(pasta / ("d0/" + Nome(seteZip)))))
            if (linha.find(".txt") != std::string::npos)
                arquivos += linha + "\n";
        EXPECT_EQ(arquivos, esperado) << seteZip;
    }
}

TEST_F(Execucao, FonteInexistenteViraErroEORestoEntra) {
    for (const bool seteZip : {true, false}) {
        job.CheckBoxUsar7Zip.DefinirMarcado(seteZip);
        job.MemoBackup.DefinirLinhas(
            {pasta / "nao-existe/", pasta / "outros/", pasta / "nada/*.txt", pasta / "dados/sumiu.txt"});
        ui.Respostas = {TResposta::Sim};
        ui.Mensagens.clear();
        ButtonIniciarResgardClick(job);
        // All missing sources are gathered into one message.
        ASSERT_EQ(ui.Mensagens.size(), 1u);
        for (const char* fonte : {"nao-existe/", "nada/*.txt", "dados/sumiu.txt"})
            EXPECT_NE(ui.Mensagens[0].find("Origem não encontrada: " + (pasta / fonte)), std::string::npos)
                << seteZip << fonte << "\n"
                << ui.Mensagens[0];
        EXPECT_NE(Entradas(pasta / ("d0/" + Nome(seteZip))).find("outros/o.txt"), std::string::npos);
        // A retry repeats copies only: the failure stays whatever the answer.
        EXPECT_TRUE(job.FUltimaExecucaoFalhou);
    }
}

TEST_F(Execucao, ArquivoIlegivelFicaDeForaEORestoDoZipEntra) {
    // Reading process memory at address 0 fails, as a locked or damaged file does.
    std::filesystem::create_symlink("/proc/self/mem", pasta / "dados/ilegivel");
    job.CheckBoxUsar7Zip.DefinirMarcado(false);
    job.MemoBackup.DefinirLinhas({pasta / "dados/", pasta / "outros/"});
    ui.Respostas = {TResposta::Nao};
    ButtonIniciarResgardClick(job);
    const std::string zip = pasta / ("d0/" + Nome(false));
    // The unreadable file is the only error in FErro; every other file is archived normally.
    EXPECT_EQ(job.FErro, "CompactarZip: " + Nome(false) + " Erro ao ler o arquivo \"" + (pasta / "dados/ilegivel") +
                             "\": Input/output error");
    EXPECT_EQ(Testar(zip), 0);
    const std::string entradas = Entradas(zip);
    for (const char* dentro : {"dados/a.txt", "dados/sub/b.log", "dados/pasta ção/relatório.txt", "outros/o.txt"})
        EXPECT_NE(entradas.find(dentro), std::string::npos) << dentro << "\n" << entradas;
    EXPECT_EQ(entradas.find("ilegivel"), std::string::npos);
}

TEST_F(Execucao, DuasExecucoesDoMesmoTrabalhoNaoAcontecemJuntas) {
    job.FNomeArquivo = pasta / "job.rsg";
    {
        // Holding this lock acts as another process running the same job file.
        const TTravaTrabalho outraExecucao(job.FNomeArquivo);
        try {
            ButtonIniciarResgardClick(job);
            ADD_FAILURE() << "a segunda execução rodou";
        } catch (const EErro& e) {
            EXPECT_EQ(std::string(e.what()),
                      "O trabalho \"" + job.FNomeArquivo + "\" já está em execução em outro processo.");
        }
        // The refused run must leave no archive behind.
        EXPECT_FALSE(ArquivoExisteTeste(pasta / ("d0/" + Nome(true))));
    }
    // Released on every way out, an error included.
    GravarArquivoTeste(pasta / "regular", "x");
    job.EditDestino.DefinirLinhas({pasta / "regular/d0"});
    EXPECT_THROW(ButtonIniciarResgardClick(job), EErro);
    // A new lock is taken without throwing only if the failed run released its own.
    EXPECT_NO_THROW(TTravaTrabalho{job.FNomeArquivo});
    job.EditDestino.DefinirLinhas({pasta / "d0"});
    ButtonIniciarResgardClick(job);
    EXPECT_EQ(Testar(pasta / ("d0/" + Nome(true))), 0);
}

TEST_F(Execucao, LinhaDeComandoQueNaoIniciaViraErro) {
    // The script writes its working folder into the file named by its first argument.
    GravarScriptTeste(pasta / "bin/prog.sh", "pwd > \"$1\"\n");
    job.MemoLinhaComando.DefinirLinhas({"bin/prog.sh ../onde.txt", "programa-que-nao-existe-xyz 2>/dev/null"});
    ui.Respostas = {TResposta::Nao};
    {
        TPastaAtualTeste atual(pasta.Caminho());
        ButtonIniciarResgardClick(job);
    }
    EXPECT_EQ(LerArquivoTeste(pasta / "onde.txt"), pasta / "bin\n");
    // Only the start is compared, because further detail follows the " - ".
    EXPECT_EQ(job.FErro.rfind("Linha de comando não iniciada: programa-que-nao-existe-xyz 2>/dev/null - ", 0), 0u)
        << job.FErro;
    EXPECT_TRUE(job.FUltimaExecucaoFalhou);
}
