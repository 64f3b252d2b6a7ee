#include "resgard/core/fraFbBase_U.h"
#include "resgard/firebird/GbakLinhas.h"

#include "platform/Processo.h"
#include "testsupport/EntradaTeste.h"

#include <gtest/gtest.h>

TEST(GbakLinhas, NomesEExtensoesDosBackups) {
    struct Caso {
        const char *servidor, *porta, *base, *nome, *extensao;
    };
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
    EXPECT_EQ(LinhaBackupGbak(f, "C:\\d\\Firebird\\x.FBK", "C:\\d\\Firebird\\x.FBK.log"),
              std::string(cGbak) + " -Backup -z \"Servidor/3050:C:\\dados\\base.fdb\" \"C:\\d\\Firebird\\x.FBK\" -USER "
                                   "\"SYSDBA\" -v -y \"C:\\d\\Firebird\\x.FBK.log\"");
    EXPECT_EQ(LinhaRestauracaoGbak(f, "/d/x.FBK", "C:\\dados\\basenovo.fdb", "/b.fdb.log"),
              std::string(cGbak) + " -c -v \"/d/x.FBK\" \"Servidor/3050:C:\\dados\\basenovo.fdb\" -USER \"SYSDBA\" -y "
                                   "\"/b.fdb.log\"");
    EXPECT_EQ(SenhaFirebird(f), "segredo");

    // Empty user and password: SYSDBA and the configured default, the password never in the line.
    TfraFbBase semCredenciais;
    PreencherEntrada(semCredenciais, "", "", "/b.fdb", "", "");
    EXPECT_EQ(LinhaBackupGbak(semCredenciais, "/x.FBK", "/x.FBK.log"),
              std::string(cGbak) + " -Backup -z \"/b.fdb\" \"/x.FBK\" -USER \"SYSDBA\" -v -y \"/x.FBK.log\"");
    EXPECT_EQ(SenhaFirebird(semCredenciais), "velocrane");
}

// Blanks, accents and quotes in the path and the user come back from the split line unchanged; a password
// with blanks is taken whole from the entry and never shows in a line.
TEST(GbakLinhas, PartesComEspacosChegamInteiras) {
    TfraFbBase f;
    PreencherEntrada(f, "127.0.0.1", "3051", "/srv/dados com espaço/relatório \"x\".fdb", "ana maria", "ab cd ef");
    const std::string linha = LinhaBackupGbak(f, "/d/Firebird com espaço/x.FBK", "/d/x.FBK.log");
    EXPECT_EQ(plataforma::DividirLinhaComando(linha),
              (std::vector<std::string>{cGbak, "-Backup", "-z", "127.0.0.1/3051:/srv/dados com espaço/relatório \"x\".fdb",
                                        "/d/Firebird com espaço/x.FBK", "-USER", "ana maria", "-v", "-y",
                                        "/d/x.FBK.log"}));
    EXPECT_EQ(SenhaFirebird(f), "ab cd ef");
    f.OcultarSenha();
    EXPECT_EQ(SenhaFirebird(f), "ab cd ef");
    for (const std::string& l : {linha, LinhaRestauracaoGbak(f, "/d/x.FBK", "/n.fdb", "/l"),
                                 LinhaParaMensagem(linha)}) {
        EXPECT_EQ(l.find("ab"), std::string::npos) << l;
        EXPECT_EQ(l.find("cd ef"), std::string::npos) << l;
    }
    EXPECT_EQ(LinhaParaMensagem(linha), linha + " -PAS *****");
}

TEST(GbakLinhas, BasesVelhaENova) {
    EXPECT_EQ(CaminhoBaseVelha("/d/base.fdb"), "/d/basevelho.fdb");
    EXPECT_EQ(CaminhoBaseVelha("/d/BASE.FDB"), "/d/BASEvelho.fdb");
    EXPECT_EQ(CaminhoBaseVelha("/d/x.fdb.fdb"), "/d/xvelho.fdb.fdb");
    EXPECT_EQ(CaminhoBaseVelha("/d/base.gdb"), "/d/base.gdb.velho");
    EXPECT_EQ(CaminhoBaseNova("/d/base.fdb"), "/d/basenovo.fdb");
    EXPECT_EQ(CaminhoBaseNova("/d/base.gdb"), "/d/base.gdb.novo");
}
