#include "resgard/core/fraFbBase_U.h"
#include "resgard/firebird/GbakLinhas.h"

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

TEST(GbakLinhas, LinhasLetraPorLetraEOpcoesPadrao) {
    TfraFbBase f;
    PreencherEntrada(f, "Servidor", "3050", "C:\\dados\\base.fdb", "SYSDBA", "segredo");
    EXPECT_EQ(LinhaBackupGbak(f, "C:\\d\\Firebird\\x.FBK", "C:\\d\\Firebird\\x.FBK.log"),
              std::string(cGbak) +
                  " -Backup -z Servidor/3050:C:\\dados\\base.fdb -USER SYSDBA -PAS segredo \"C:\\d\\Firebird\\x.FBK\" "
                  " -v -y \"C:\\d\\Firebird\\x.FBK.log\"");
    EXPECT_EQ(LinhaRestauracaoGbak(f, "/d/x.FBK", "/b.fdb.log"),
              std::string(cGbak) + " -c -v \"/d/x.FBK\" Servidor/3050:C:\\dados\\base.fdb -USER SYSDBA -PAS segredo  "
                                   "-y \"/b.fdb.log\"");

    TfraFbBase semCredenciais;
    PreencherEntrada(semCredenciais, "", "", "/b.fdb", "", "");
    EXPECT_EQ(LinhaBackupGbak(semCredenciais, "/x.FBK", "/x.FBK.log"),
              std::string(cGbak) + " -Backup -z /b.fdb \"/x.FBK\"  -USER SYSDBA  -PAS velocrane  -v -y \"/x.FBK.log\"");

    // An option carried by another field leaves its default out.
    TfraFbBase opcaoNoServidor;
    PreencherEntrada(opcaoNoServidor, "srv -PAS x", "", "/b.fdb", "", "");
    EXPECT_EQ(OpcaoUsuarioPadrao(opcaoNoServidor), " -USER SYSDBA ");
    EXPECT_EQ(OpcaoSenhaPadrao(opcaoNoServidor), "");
}

TEST(GbakLinhas, BaseVelhaESenhasOcultas) {
    EXPECT_EQ(CaminhoBaseVelha("/d/base.fdb"), "/d/basevelho.fdb");
    EXPECT_EQ(CaminhoBaseVelha("/d/BASE.FDB"), "/d/BASEvelho.fdb");
    EXPECT_EQ(CaminhoBaseVelha("/d/x.fdb.fdb"), "/d/xvelho.fdb.fdb");
    EXPECT_EQ(CaminhoBaseVelha("/d/base.gdb"), "/d/base.gdb");
    EXPECT_EQ(OcultarSenhasDaLinha("gbak -c -v \"/x\" srv:/b -USER SYSDBA -PAS segredo  -y \"/l\""),
              "gbak -c -v \"/x\" srv:/b -USER SYSDBA -PAS *****  -y \"/l\"");
}
