/*
 * Tests how the program starts. Each test drives `FormActivate` with a scripted interface and a
 * job-file argument list. The tests check how the arguments are reduced to the automatic and
 * restore words, and which job file gets opened. They cover the unattended and interactive modes,
 * and missing, foreign or undecipherable job files. Unattended refusals go through
 * `ExecutarComTratamento` into `ui.Falhas`, while interactive ones become messages. The last test
 * checks where the default job lives for a user who may not write beside the program.
 */
#include "common/nCifraSenha.h"
#include "common/nConfiguracaoLocal.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/run/Inicializacao.h"
#include "resgard/run/TrabalhoPadrao.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/LimitesTeste.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

TEST(Argumentos, ReducaoDasPalavras) {
    struct Caso {
        const char* argumento;
        bool automatico, restauracao;
    };
    // Going by these cases, a word matches case-insensitively once the folder, drive and extension
    // are dropped, and it only has to end the remaining name. So "backupauto" and "D:restore"
    // count, while "/automatico", "/restoreX" and ".auto" (all extension, no name) do not.
    for (const Caso& c : std::vector<Caso>{{"/auto", true, false},
                                           {"-AUTO", true, false},
                                           {"auto", true, false},
                                           {"C:\\x\\auto.txt", true, false},
                                           {"/pasta/auto.txt", true, false},
                                           {"backupauto", true, false},
                                           {"/automatico", false, false},
                                           {"", false, false},
                                           {".auto", false, false},
                                           {"/restore", false, true},
                                           {"/RESTORE", false, true},
                                           {"restore.cmd", false, true},
                                           {"D:restore", false, true},
                                           {"/restoreX", false, false}}) {
        EXPECT_EQ(EhPalavraAutomatica(c.argumento), c.automatico) << c.argumento;
        EXPECT_EQ(EhPalavraRestauracao(c.argumento), c.restauracao) << c.argumento;
    }
    // `ReduzirArgumento` keeps the last 4 characters of the name without folder and extension:
    // "backupauto" gives "auto".
    EXPECT_EQ(ReduzirArgumento("C:\\x\\backupauto.txt", 4), "auto");
    // Asking for more than the text holds returns it whole, with its multi-byte letters intact.
    EXPECT_EQ(ReduzirArgumento("ção", 7), "ção");
}

TEST(Inicializacao, ModosEOpcaoDeRestauracao) {
    TPastaTemporaria pasta;
    const std::string job = pasta / "job.rsg";
    // The job file itself ticks the restore option, so restore can come from the file as well as
    // from "/restore".
    GravarArquivoTeste(job, "[nfrmBackup]\r\nCheckBoxRestore=1\r\n");
    struct Caso {
        std::vector<std::string> argumentos;
        std::string arquivo;
        bool automatico;
        bool restauracao;
    };
    // The first case uses no argument, so the default job in the given folder opens. The last case
    // is a path split at a blank: only the first piece names the file, and the run stays
    // interactive although "/auto" follows.
    const std::vector<Caso> casos = {
        {{}, pasta / "resgard.rsg", false, false},
        {{job, "/AUTO"}, job, true, false},
        {{job, "/auto", "/restore"}, job, true, true},
        {{job, "backupauto", "restore.cmd"}, job, true, true},
        {{job, "/restore"}, job, false, true},
        {{job}, job, false, true},
        {{pasta / "meus", "jobs.rsg", "/auto"}, pasta / "meus", false, false},
    };
    for (const Caso& c : casos) {
        TInterfaceRoteirizada ui;
        TnfrmBackup trabalho(ui);
        int execucoes = 0;
        bool restauracaoNaExecucao = false;
        // The callback stands in for the run. It counts executions and samples the restore box at
        // the moment the run starts.
        const bool fechar = FormActivate(trabalho, TArgumentos(c.argumentos), pasta.Caminho(), [&](TnfrmBackup& j) {
            ++execucoes;
            restauracaoNaExecucao = j.CheckBoxRestore.Marcado();
        });
        EXPECT_EQ(trabalho.FNomeArquivo, c.arquivo);
        EXPECT_EQ(trabalho.Titulo(), "Mardeno - Backup [" + c.arquivo + "]");
        EXPECT_EQ(trabalho.FModoAutomatico, c.automatico);
        // `FormActivate` asks for the window to close exactly when it ran the job unattended.
        EXPECT_EQ(fechar, c.automatico);
        EXPECT_EQ(execucoes, c.automatico ? 1 : 0);
        // In automatic mode the restore state that matters is the one seen by the run; in
        // interactive mode it is the one left on the form.
        EXPECT_EQ(c.automatico ? restauracaoNaExecucao : trabalho.CheckBoxRestore.Marcado(), c.restauracao);
        EXPECT_TRUE(ui.FocoIniciar);
        // Loading a job, and opening the default one, leave nothing to save and put the focus on
        // the start button.
        EXPECT_FALSE(trabalho.FChanged);
    }
}

TEST(Inicializacao, ListaLegadaMarcaAlteradoEErroDeCargaPulaORestante) {
    TPastaTemporaria pasta;
    // A job holding only the legacy `MemoFirebird` list loads as changed, so the user is prompted
    // to save the converted form.
    GravarArquivoTeste(pasta / "legado.rsg", "[nfrmBackup]\r\nMemoFirebird=C:\\b.fdb\r\n");
    TInterfaceRoteirizada ui;
    TnfrmBackup trabalho(ui);
    EXPECT_FALSE(FormActivate(trabalho, TArgumentos({pasta / "legado.rsg"}), pasta.Caminho(), nullptr));
    EXPECT_TRUE(trabalho.FChanged);

    // "regular" is a plain file, so "regular/job.rsg" cannot be opened, and the log beside it
    // cannot be written either.
    GravarArquivoTeste(pasta / "regular", "x");
    TnfrmBackup outro(ui);
    int execucoes = 0;
    // `ExecutarComTratamento` returns false when the wrapped start throws. The thrown error is
    // reported through the interface.
    const bool ok = ExecutarComTratamento(outro, [&] {
        FormActivate(outro, TArgumentos({pasta / "regular/job.rsg", "/auto"}), pasta.Caminho(),
                     [&](TnfrmBackup&) { ++execucoes; });
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(execucoes, 0);
    // Unattended from its start: the error goes on standard error, no box waits for anybody.
    EXPECT_TRUE(outro.FModoAutomatico);
    EXPECT_TRUE(ui.Erros.empty());
    // The record beside that job cannot be written either: it says so first.
    ASSERT_EQ(ui.Falhas.size(), 2u);
    // `rfind(prefix, 0) == 0` is a starts-with test: the log failure is reported before the load
    // error.
    EXPECT_EQ(ui.Falhas[0].rfind("Registro da execução não gravado: ", 0), 0u) << ui.Falhas[0];
    EXPECT_NE(ui.Falhas[1].find("Not a directory"), std::string::npos) << ui.Falhas[1];
}

TEST(Inicializacao, ArquivoInexistenteSoAbreTrabalhoNovoSemExecucaoAutomatica) {
    TPastaTemporaria pasta;
    const std::string faltando = pasta / "digitado-errado.rsg";
    TInterfaceRoteirizada ui;
    TnfrmBackup interativo(ui);
    EXPECT_FALSE(FormActivate(interativo, TArgumentos({faltando}), pasta.Caminho(), nullptr));
    // An interactive start on a missing file opens a new job with the default mask instead of
    // failing.
    EXPECT_EQ(interativo.EditMascara.Texto(), "YYMMDDHHNN"); // a new job

    // Unattended, both a missing file and a lone "/auto" are refused. In the second case "/auto"
    // is taken as the job file name, as the expected message shows.
    for (const std::vector<std::string>& argumentos :
         {std::vector<std::string>{faltando, "/auto"}, std::vector<std::string>{"/auto"}}) {
        TnfrmBackup agendado(ui);
        int execucoes = 0;
        // The same interface is shared across iterations, so earlier failures are cleared before
        // each check.
        ui.Falhas.clear();
        EXPECT_FALSE(ExecutarComTratamento(agendado, [&] {
            FormActivate(agendado, TArgumentos(argumentos), pasta.Caminho(), [&](TnfrmBackup&) { ++execucoes; });
        }));
        EXPECT_EQ(execucoes, 0);
        EXPECT_EQ(ui.Falhas, std::vector<std::string>{"Arquivo de trabalho não encontrado: " + argumentos[0]});
    }
}

TEST(Inicializacao, ChaveDeCifraMalFormadaRecusadaAntesDeCarregarOuExecutar) {
    TPastaTemporaria pasta;
    struct TRestaurar {
        // The destructor puts the local configuration back on every exit from the test, including
        // an early return from an `ASSERT`.
        ~TRestaurar() { DefinirArquivoConfiguracaoLocal(""); }
    } restaurar;
    // The key value is one the loader refuses as malformed. It is checked before the job is read,
    // so the job's mask "YY" never arrives.
    GravarArquivoTeste(pasta / "mardeno.conf", "[Configuracao]\r\nChaveCifraSenhas=2503212B1C0\r\n");
    DefinirArquivoConfiguracaoLocal(pasta / "mardeno.conf");
    GravarArquivoTeste(pasta / "job.rsg", "[nfrmBackup]\r\nEditMascara=YY\r\n");
    TInterfaceRoteirizada ui;
    TnfrmBackup trabalho(ui);
    int execucoes = 0;
    EXPECT_FALSE(ExecutarComTratamento(trabalho, [&] {
        FormActivate(trabalho, TArgumentos({pasta / "job.rsg", "/auto"}), pasta.Caminho(),
                     [&](TnfrmBackup&) { ++execucoes; });
    }));
    EXPECT_EQ(execucoes, 0);
    // The mask differs from the file's, which proves the job file was not loaded.
    EXPECT_NE(trabalho.EditMascara.Texto(), "YY");
    ASSERT_EQ(ui.Falhas.size(), 1u);
    EXPECT_NE(ui.Falhas[0].find("\"ChaveCifraSenhas\""), std::string::npos) << ui.Falhas[0];
}

// A file that holds no job (empty, another program's file, another ini) or a stored password that does not
// decipher: unattended, nothing runs and the error names the file and the setting; interactive, the job opens
// as before, with the same words as a warning.
TEST(Inicializacao, ArquivoQueNaoEhTrabalhoNaoRodaSozinho) {
    TPastaTemporaria pasta;
    struct Caso {
        std::string Nome, Conteudo, Trecho;
    };
    // The first three cases share this wording because none of them has the job section.
    const std::string secao = "não é um trabalho do Resgard: não tem a seção [nfrmBackup].";
    // The cases are an empty file, a text file of another kind, an ini file without the job
    // section, an undecipherable ZIP password, and an undecipherable base password in the first
    // base section.
    for (const Caso& c : std::vector<Caso>{
             {"vazio.rsg", "", secao},
             {"passwd.rsg", "root:x:0:0:root:/root:/bin/bash\nana:x:1000:1000::/home/ana:/bin/sh\n", secao},
             {"outro.ini", "[Config]\r\nCodigoCliente=1\r\n", secao},
             {"senha.rsg", "[nfrmBackup]\r\nEditSenhaZip=@@naobase64@@\r\n",
              "senha gravada que não se decifra: EditSenhaZip da seção [nfrmBackup] não é um texto Base64."},
             {"base.rsg", "[nfrmBackup]\r\n[fb_0]\r\nEditSenha=abc\r\n", "EditSenha da seção [fb_0] não é"},
         }) {
        SCOPED_TRACE(c.Nome);
        const std::string arquivo = pasta / c.Nome;
        GravarArquivoTeste(arquivo, c.Conteudo);
        TInterfaceRoteirizada ui;
        TnfrmBackup agendado(ui);
        int execucoes = 0;
        EXPECT_FALSE(ExecutarComTratamento(agendado, [&] {
            FormActivate(agendado, TArgumentos({arquivo, "/auto"}), pasta.Caminho(),
                         [&](TnfrmBackup&) { ++execucoes; });
        }));
        EXPECT_EQ(execucoes, 0);
        // Unattended, nobody could close an error box: the refusal goes to standard error.
        EXPECT_TRUE(ui.Erros.empty());
        ASSERT_EQ(ui.Falhas.size(), 1u);
        // Every refusal begins with the quoted file name, so a scheduler's log shows which job was
        // refused.
        EXPECT_EQ(ui.Falhas[0].rfind("O arquivo \"" + arquivo + "\" ", 0), 0u) << ui.Falhas[0];
        EXPECT_NE(ui.Falhas[0].find(c.Trecho), std::string::npos) << ui.Falhas[0];

        TnfrmBackup interativo(ui);
        EXPECT_FALSE(FormActivate(interativo, TArgumentos({arquivo}), pasta.Caminho(), nullptr));
        // Interactively the job still opens, and the only message shown is exactly the text the
        // unattended start put in `ui.Falhas`.
        EXPECT_EQ(ui.Mensagens, std::vector<std::string>{ui.Falhas[0]});
    }
    // A job with a password that deciphers, and a file that is not there (a new job), say nothing.
    GravarArquivoTeste(pasta / "bom.rsg",
                       "[nfrmBackup]\r\nEditSenhaZip=" + CriptografarSenha("segredo") + "\r\n[fb_0]\r\nEditSenha=\r\n");
    // "novo.rsg" is never written, so it is a new job and, like the good file, produces no
    // message.
    for (const char* nome : {"bom.rsg", "novo.rsg"}) {
        TInterfaceRoteirizada ui;
        TnfrmBackup trabalho(ui);
        FormActivate(trabalho, TArgumentos({pasta / nome}), pasta.Caminho(), nullptr);
        EXPECT_TRUE(ui.Mensagens.empty()) << nome;
    }
}

// Without a job argument: "resgard.rsg" beside the program where the user may create files; an installed
// program's folder is the system's, and an ordinary user's job is in the user's configuration folder.
TEST(Inicializacao, TrabalhoPadraoNaPastaDoProgramaOuNaDoUsuario) {
    TPastaTemporaria pasta;
    // The temporary folder is writable by the test user, so the default job sits beside the
    // program.
    EXPECT_EQ(ArquivoTrabalhoPadrao(pasta.Caminho()), pasta / "resgard.rsg");
    // 0755 leaves the folder writable by its owner only. The child process below, running as
    // `cNinguemTeste`, cannot create the job there.
    ASSERT_EQ(::chmod(pasta.Caminho().c_str(), 0755), 0);
    const std::string configuracao = pasta / "configuracao/";
    std::filesystem::create_directories(configuracao);
    // The configuration folder is handed to the same user, so the child can create its subfolder
    // there.
    ASSERT_EQ(::chown(configuracao.c_str(), cNinguemTeste, cNinguemTeste), 0);
    // The child process keeps the identity change and the environment change out of the test
    // process. It returns 2 when that setup fails and 1 when the path is wrong.
    const int resultado = ExecutarEmFilhoTeste([&] {
        if (!TornarNinguemTeste() || ::setenv("XDG_CONFIG_HOME", configuracao.c_str(), 1) != 0)
            return 2;
        const std::string padrao = ArquivoTrabalhoPadrao(pasta.Caminho());
        // The chosen path goes to standard error, so a failing run shows what was picked.
        std::fprintf(stderr, "padrão: %s\n", padrao.c_str());
        return padrao == configuracao + "mardeno/resgard.rsg" && std::filesystem::is_directory(configuracao + "mardeno")
                   ? 0
                   : 1;
    });
    EXPECT_EQ(resultado, 0);
}
