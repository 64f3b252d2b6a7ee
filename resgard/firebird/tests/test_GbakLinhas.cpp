/*
 * Checks the pure helpers behind Firebird backups: backup names and extensions, the gbak command
 * lines for backup and restore, splitting a server and port out of the database field, old and new
 * database paths, the trimmed report of a failed gbak, reading a database header, and the reasons
 * a rebuild is refused. Each test fills a TfraFbBase through PreencherEntrada (server, port,
 * database, user, password) and compares the string or structure a helper derives from it with a
 * literal.
 */
#include "common/ExecutarCapturando.h"
#include "common/Texto.h"
#include "common/nUtilMini.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/core/TInterfaceMuda.h"
#include "resgard/core/fraFbBase_U.h"
#include "resgard/firebird/BackupGbak.h"
#include "resgard/firebird/CabecalhoBase.h"
#include "resgard/firebird/FalhaGbak.h"
#include "resgard/firebird/GbakLinhas.h"
#include "resgard/firebird/LocalBase.h"
#include "resgard/firebird/Reconstrucao.h"

#include "platform/Processo.h"
#include "testsupport/EntradaTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

TEST(GbakLinhas, NomesEExtensoesDosBackups) {
    struct Caso {
        const char *servidor, *porta, *base, *nome, *extensao;
    };
    // The name is server, port and path with separators turned into underscores and the extension
    // dropped. A ".GdB" extension gives ".GBK" whatever its case, and any other extension gives
    // ".FBK". The ".fb" case stays in the name, and "/srv/sem extensao/x.fdb" is cut at its blank
    // to "_srv_sem".
    for (const Caso& c : std::vector<Caso>{
             {"Servidor", "3050", "C:\\dados\\base.fdb", "Servidor_3050_C__dados_base", ".FBK"},
             {"127.0.0.1", "3051", "/srv/db/base.FDB", "127.0.0.1_3051__srv_db_base", ".FBK"},
             {"", "", "/srv/antigo.GdB", "_srv_antigo", ".GBK"},
             {"", "", "/srv/data.fb", "_srv_data.fb", ".FBK"},
             {"", "", "/srv/sem extensao/x.fdb", "_srv_sem", ".FBK"},
             {"", "", "/srv/semextensao", "_srv_semextensao", ".FBK"},
         }) {
        TfraFbBase f;
        PreencherEntrada(f, c.servidor, c.porta, c.base, "SYSDBA", "s");
        EXPECT_EQ(NomeArquivoBackupFirebird(f), c.nome) << c.base;
        EXPECT_EQ(ExtensaoBackupFirebird(f), c.extensao) << c.base;
    }
}

TEST(GbakLinhas, LinhasLetraPorLetraSemSenha) {
    TfraFbBase f;
    PreencherEntrada(f, "Servidor", "3050", "C:\\dados\\base.fdb", "SYSDBA", "segredo");
    // A null third argument addresses the database as "server/port:path". User and file are
    // quoted, and the password is never written into the line.
    EXPECT_EQ(LinhaBackupGbak(f, "C:\\d\\Firebird\\x.FBK", nullptr),
              std::string(cGbak) + " -Backup -z \"Servidor/3050:C:\\dados\\base.fdb\" \"C:\\d\\Firebird\\x.FBK\" -USER "
                                   "\"SYSDBA\" -v");
    // With false, the restore names its target as "server/port:path" in the same way as the
    // backup.
    EXPECT_EQ(LinhaRestauracaoGbak(f, LocalBase(f), "/d/x.FBK", "C:\\dados\\basenovo.fdb", false),
              std::string(cGbak) + " -c -v \"/d/x.FBK\" \"Servidor/3050:C:\\dados\\basenovo.fdb\" -USER \"SYSDBA\"");
    EXPECT_EQ(SenhaFirebird(f), "segredo");

    // Through the service manager gbak gets the server's own paths.
    TfraFbBase local;
    PreencherEntrada(local, "127.0.0.1", "3051", "/srv/db/base.fdb", "SYSDBA", "segredo");
    const TLocalBase onde = LocalBase(local);
    // Given the parsed location, gbak goes through "-se server/port:service_mgr" and gets the bare
    // server-side paths.
    EXPECT_EQ(LinhaBackupGbak(local, "/d/x.FBK", &onde),
              std::string(cGbak) + " -Backup -z -se \"127.0.0.1/3051:service_mgr\" \"/srv/db/base.fdb\" \"/d/x.FBK\" "
                                   "-USER \"SYSDBA\" -v");
    EXPECT_EQ(LinhaRestauracaoGbak(local, onde, "/d/x.FBK", "/srv/db/basenovo.fdb", true),
              std::string(cGbak) + " -c -v -se \"127.0.0.1/3051:service_mgr\" \"/d/x.FBK\" \"/srv/db/basenovo.fdb\" "
                                   "-USER \"SYSDBA\"");

    // Empty user and password: SYSDBA and the configured default, the password never in the line.
    TfraFbBase semCredenciais;
    // Empty server and port drop the "server/port:" prefix entirely, and an empty user becomes
    // SYSDBA.
    PreencherEntrada(semCredenciais, "", "", "/b.fdb", "", "");
    EXPECT_EQ(LinhaBackupGbak(semCredenciais, "/x.FBK", nullptr),
              std::string(cGbak) + " -Backup -z \"/b.fdb\" \"/x.FBK\" -USER \"SYSDBA\" -v");
    EXPECT_EQ(SenhaFirebird(semCredenciais), "velocrane");
}

// Fault: two databases of one folder whose path has a blank got one backup name, and the second backup
// overwrote the first. A later entry whose name is taken gets its number before the extension.
TEST(GbakLinhas, NomesQueColidemGanhamONumeroDaEntrada) {
    std::vector<std::unique_ptr<TfraFbBase>> entradas;
    for (const char* base : {"/srv/relatório mensal/base.fdb", "/srv/relatório mensal/outra.fdb", "/srv/unica.fdb",
                             "/srv/relatório anual.fdb", "/srv/UNICA.fdb", "/srv/relatório_2.fdb"}) {
        entradas.push_back(std::make_unique<TfraFbBase>());
        PreencherEntrada(*entradas.back(), "", "", base, "SYSDBA", "s");
    }
    // Trace: entries 1 and 2 both cut at the blank to "_srv_relatório", so entry 2 gets "_2".
    // Entry 4 collides too and gets "_4". Entry 5 collides with entry 3 despite its case, so names
    // are compared without case, and it gets "_5". Entry 6 yields "_srv_relatório_2", which entry
    // 2 already took, so it gets "_2_6".
    EXPECT_EQ(NomesBackupsFirebird(entradas),
              (std::vector<std::string>{"_srv_relatório.FBK", "_srv_relatório_2.FBK", "_srv_unica.FBK",
                                        "_srv_relatório_4.FBK", "_srv_UNICA_5.FBK", "_srv_relatório_2_6.FBK"}));
}

// Fault: a database written "server/port:path" in the database field was backed up but its rebuild looked for
// files beside "127.0.0.1/3070:/...". The server and the file are taken apart; a drive letter is no server.
TEST(GbakLinhas, ServidorNoCampoDaBase) {
    struct Caso {
        const char *servidor, *porta, *base;
        std::string servidorLido, portaLida, arquivo;
        bool reconhecido;
    };
    for (const Caso& c : std::vector<Caso>{
             {"", "", "127.0.0.1/3070:/srv/base.fdb", "127.0.0.1", "3070", "/srv/base.fdb", true},
             {"", "3050", "localhost:/srv/base.fdb", "localhost", "", "/srv/base.fdb", true},
             {"", "", "[::1]/3050:/srv/b.fdb", "[::1]", "3050", "/srv/b.fdb", true},
             {"", "", "servidor:C:\\dados\\b.fdb", "servidor", "", "C:\\dados\\b.fdb", true},
             {"", "", "C:\\dados\\b.fdb", "", "", "C:\\dados\\b.fdb", true},
             {"", "", "/srv/a:b.fdb", "", "", "/srv/a:b.fdb", true},
             {"", "", "Mardeno", "", "", "Mardeno", true},
             {"10.0.0.2", "3050", "/srv/base.fdb", "10.0.0.2", "3050", "/srv/base.fdb", true},
             {"10.0.0.2", "3050", "127.0.0.1:/srv/base.fdb", "10.0.0.2", "3050", "127.0.0.1:/srv/base.fdb", false},
             {"", "", "inet://127.0.0.1:3050//srv/base.fdb", "", "", "inet://127.0.0.1:3050//srv/base.fdb", false},
         }) {
        TfraFbBase f;
        PreencherEntrada(f, c.servidor, c.porta, c.base, "SYSDBA", "s");
        const TLocalBase local = LocalBase(f);
        EXPECT_EQ(local.Servidor, c.servidorLido) << c.base;
        EXPECT_EQ(local.Porta, c.portaLida) << c.base;
        EXPECT_EQ(local.Arquivo, c.arquivo) << c.base;
        EXPECT_EQ(local.Reconhecido, c.reconhecido) << c.base;
    }
    // A Unix root or a drive letter counts as absolute. An alias or a relative path does not.
    EXPECT_TRUE(CaminhoAbsolutoBase("/srv/b.fdb"));
    EXPECT_TRUE(CaminhoAbsolutoBase("C:\\b.fdb"));
    EXPECT_FALSE(CaminhoAbsolutoBase("Mardeno"));
    EXPECT_FALSE(CaminhoAbsolutoBase("dados/b.fdb"));
}

// Blanks, accents and quotes in the path and the user come back from the split line unchanged; a password
// with blanks is taken whole from the entry and never shows in a line.
TEST(GbakLinhas, PartesComEspacosChegamInteiras) {
    TfraFbBase f;
    PreencherEntrada(f, "127.0.0.1", "3051", "/srv/dados com espaço/relatório \"x\".fdb", "ana maria", "ab cd ef");
    // DividirLinhaComando must return each quoted part whole, embedded quotes included, so the
    // line is quoted the way that splitter expects.
    const std::string linha = LinhaBackupGbak(f, "/d/Firebird com espaço/x.FBK", nullptr);
    EXPECT_EQ(
        plataforma::DividirLinhaComando(linha),
        (std::vector<std::string>{cGbak, "-Backup", "-z", "127.0.0.1/3051:/srv/dados com espaço/relatório \"x\".fdb",
                                  "/d/Firebird com espaço/x.FBK", "-USER", "ana maria", "-v"}));
    EXPECT_EQ(SenhaFirebird(f), "ab cd ef");
    // Hiding the password in the entry does not change what SenhaFirebird returns.
    f.OcultarSenha();
    EXPECT_EQ(SenhaFirebird(f), "ab cd ef");
    // Neither fragment of the password may appear in any line, including the restore line and the
    // message form.
    for (const std::string& l :
         {linha, LinhaRestauracaoGbak(f, LocalBase(f), "/d/x.FBK", "/n.fdb", false), LinhaParaMensagem(linha)}) {
        EXPECT_EQ(l.find("ab"), std::string::npos) << l;
        EXPECT_EQ(l.find("cd ef"), std::string::npos) << l;
    }
    // The message form only appends a masked password marker to the line.
    EXPECT_EQ(LinhaParaMensagem(linha), linha + " -PAS *****");
}

TEST(GbakLinhas, BasesVelhaENova) {
    // "velho" goes before a final ".fdb", found in any case but written lowercase, and only the
    // last ".fdb" counts. Any other extension gets ".velho" appended after it.
    EXPECT_EQ(CaminhoBaseVelha("/d/base.fdb"), "/d/basevelho.fdb");
    EXPECT_EQ(CaminhoBaseVelha("/d/BASE.FDB"), "/d/BASEvelho.fdb");
    EXPECT_EQ(CaminhoBaseVelha("/d/x.fdb.fdb"), "/d/xvelho.fdb.fdb");
    EXPECT_EQ(CaminhoBaseVelha("/d/base.gdb"), "/d/base.gdb.velho");
    EXPECT_EQ(CaminhoBaseNova("/d/base.fdb"), "/d/basenovo.fdb");
    EXPECT_EQ(CaminhoBaseNova("/d/base.gdb"), "/d/base.gdb.novo");
}

// Fault: one failed backup of a large database put its whole verbose log (1,576 lines) into the record, standard
// error and cron's mail. The beginning and the end stay, with where the whole log is.
TEST(GbakLinhas, SaidaDeUmaFalhaLongaGuardaOComecoEOFim) {
    TInterfaceMuda ui;
    TnfrmBackup job(ui);
    // 1576 log lines less the 1537 omitted leaves 39 log lines around the marker, and the marker
    // names the saved log file.
    for (int i = 1; i <= 1576; ++i)
        AcrescentarTexto(job.FLogGBak, "gbak:linha " + std::to_string(i));
    TExecucaoGbak execucao;
    execucao.Codigo = 1;
    execucao.Log = "/d/Firebird/x.FBK.log";
    execucao.LogGravado = true;
    const std::vector<std::string> linhas = DividirLinhas(SaidaFalhaGbak(job, execucao));
    EXPECT_EQ(linhas.size(), cMaximoLinhasFalha);
    EXPECT_EQ(linhas.front(), "gbak:linha 1");
    EXPECT_EQ(linhas.back(), "gbak:linha 1576");
    EXPECT_NE(std::find(linhas.begin(), linhas.end(),
                        "[... 1537 linhas omitidas; o log completo está em /d/Firebird/x.FBK.log ...]"),
              linhas.end());
}

// Fault: a gbak that started and failed without a word (a file-size limit) was reported as "não Encontrado".
TEST(GbakLinhas, SaidaDeUmaFalhaDizComoOGbakTerminou) {
    TInterfaceMuda ui;
    TnfrmBackup job(ui);
    TExecucaoGbak execucao;
    // A gbak that never started is reported as not found. A nonzero code with an empty log gets
    // its own sentence naming the code.
    execucao.Codigo = cCodigoNaoIniciado;
    EXPECT_EQ(SaidaFalhaGbak(job, execucao), "gbak.exe não Encontrado.");
    execucao.Codigo = 1;
    EXPECT_EQ(SaidaFalhaGbak(job, execucao), "gbak terminou com o código 1 sem dizer nada.");
    // A code at or above cCodigoBaseSinal stands for the signal that ended gbak, given by name and
    // description. The log text, that sentence and ErroLog are joined with "\r\n" in that order.
    execucao.Codigo = cCodigoBaseSinal + SIGXFSZ;
    job.FLogGBak = "gbak:writing data for table DADOS";
    execucao.ErroLog = "O log /d/x.log não pôde ser gravado: No space left on device";
    EXPECT_EQ(SaidaFalhaGbak(job, execucao),
              "gbak:writing data for table DADOS\r\ngbak foi encerrado pelo sinal 25 (SIGXFSZ, File size limit "
              "exceeded).\r\nO log /d/x.log não pôde ser gravado: No space left on device");
}

TEST(GbakLinhas, CabecalhoDaBase) {
    const std::string saida = "\nDatabase \"/srv/b.fdb\"\nDatabase header page information:\n\tFlags\t\t\t0\n"
                              "\tNext transaction\t1234\n\tSequence number\t\t0\n"
                              "\tAttributes\t\tforce write, single-user maintenance\n";
    // Only "Next transaction" and "Attributes" are read. "single-user maintenance" maps to Unico,
    // "full shutdown" to Total, and anything else to Normal. Output with neither line leaves Lido
    // false.
    const TCabecalhoBase cabecalho = LerCabecalhoBase(saida);
    EXPECT_TRUE(cabecalho.Lido);
    EXPECT_EQ(cabecalho.ProximaTransacao, 1234u);
    EXPECT_EQ(cabecalho.Modo, TModoBase::Unico);
    EXPECT_EQ(LerCabecalhoBase("\tNext transaction\t9\n\tAttributes\t\tforce write\n").Modo, TModoBase::Normal);
    EXPECT_EQ(LerCabecalhoBase("\tNext transaction\t9\n\tAttributes\t\tfull shutdown\n").Modo, TModoBase::Total);
    EXPECT_FALSE(LerCabecalhoBase("Unable to complete network request").Lido);
}

// A database that cannot be rebuilt safely here is refused with its reason, never rebuilt unsafely.
TEST(GbakLinhas, BasesQueNaoSeReconstroemAqui) {
    TInterfaceMuda ui;
    TnfrmBackup job(ui);
    job.FNomeArquivo = "/srv/diario.rsg";
    TfraFbBase f;
    PreencherEntrada(f, "127.0.0.1", "3050", "/srv/base.fdb", "SYSDBA", "s");
    // A loopback address or an empty server is taken as this machine, so no reason is returned.
    EXPECT_EQ(MotivoSemReconstrucao(job, f), "");
    PreencherEntrada(f, "", "", "/srv/base.fdb", "SYSDBA", "s");
    EXPECT_EQ(MotivoSemReconstrucao(job, f), "");
    PreencherEntrada(f, "192.0.2.7", "3050", "/srv/base.fdb", "SYSDBA", "s");
    // The reason is matched by substring, so it can carry more text around these phrases.
    EXPECT_NE(MotivoSemReconstrucao(job, f).find("A base está em outra máquina (192.0.2.7)"), std::string::npos);
    PreencherEntrada(f, "localhost", "3050", "Mardeno", "SYSDBA", "s");
    EXPECT_NE(MotivoSemReconstrucao(job, f).find("não é um caminho completo"), std::string::npos);
    PreencherEntrada(f, "", "", "inet://127.0.0.1:3050//srv/base.fdb", "SYSDBA", "s");
    EXPECT_NE(MotivoSemReconstrucao(job, f).find("forma de conexão que a reconstrução não lê"), std::string::npos);
    PreencherEntrada(f, "", "", "/srv/base.fdb", "SYSDBA", "s");
    // An empty job file name is refused even for a valid local database, since the rebuild's
    // record is kept beside that file.
    job.FNomeArquivo.clear();
    EXPECT_NE(MotivoSemReconstrucao(job, f).find("Sem arquivo de trabalho"), std::string::npos);
}
