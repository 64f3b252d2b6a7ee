// The Firebird stage's process paths on Windows with a stand-in gbak.exe beside the test program (no Windows
// Firebird runs here): the command line with accented paths, the password only in the environment, the
// output into the gbak log, the exit code.
#include "resgard/core/Resgard_U.h"
#include "resgard/core/fraFbBase_U.h"
#include "resgard/firebird/GbakExecucao.h"
#include "resgard/firebird/GbakLinhas.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class GbakWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ::_putenv_s("MARDENO_GBAK_REGISTRO", FRegistro.c_str());
        ::_putenv_s("MARDENO_GBAK_SENHA_ESPERADA", "senhá secreta");
        ::_putenv_s("MARDENO_GBAK_CODIGO", "0");
        FJob.RemoverTodasEntradas();
        TfraFbBase& entrada = FJob.AdicionarBaseFb();
        entrada.EditServidor.DefinirTexto("");
        entrada.EditBase.DefinirTexto(FPasta / "Bases ação\\PRODUTO.FDB");
        entrada.EditUser.DefinirTexto("SYSDBA");
        entrada.EditSenha.DefinirTexto("senhá secreta");
    }

    TPastaTemporaria FPasta;
    std::string FRegistro = FPasta / "argumentos.txt";
    TInterfaceRoteirizada FInterface;
    TnfrmBackup FJob{FInterface};
};

TEST_F(GbakWindows, BackupRecebeOsCaminhosEASenhaSoNoAmbiente) {
    const TfraFbBase& entrada = *FJob.Entradas()[0];
    const std::string backup = FPasta / "Cópias ç\\PRODUTO.FBK";
    GravarArquivoTeste(FPasta / "Cópias ç\\marca", "");
    const std::string linha = LinhaBackupGbak(entrada, backup, nullptr);

    EXPECT_EQ(ExecutarGbak(FJob, entrada, linha), 0u);

    const std::string registro = LerArquivoTeste(FRegistro);
    EXPECT_NE(registro.find("-Backup\n-z\n" + ConexaoFirebird(entrada) + "\n" + backup + "\n-USER\nSYSDBA\n"),
              std::string::npos)
        << registro;
    EXPECT_NE(registro.find("senha: certa"), std::string::npos) << registro;
    EXPECT_EQ(linha.find("senhá"), std::string::npos) << linha;
    EXPECT_EQ(LerArquivoTeste(backup), "backup");
    EXPECT_NE(FJob.FLogGBak.find("gbak:writing domains"), std::string::npos) << FJob.FLogGBak;
    EXPECT_NE(FJob.FLogGBak.find("6 bytes written"), std::string::npos) << FJob.FLogGBak;
}

TEST_F(GbakWindows, FalhaDevolveOCodigoEASaidaDeErros) {
    ::_putenv_s("MARDENO_GBAK_CODIGO", "1");
    const TfraFbBase& entrada = *FJob.Entradas()[0];
    const std::string backup = FPasta / "PRODUTO.FBK";

    EXPECT_EQ(ExecutarGbak(FJob, entrada, LinhaBackupGbak(entrada, backup, nullptr)), 1u);

    EXPECT_NE(FJob.FLogGBak.find("Unable to complete network request"), std::string::npos) << FJob.FLogGBak;
    EXPECT_FALSE(ArquivoExisteTeste(backup));
}

TEST_F(GbakWindows, GfixTambemRodaDoLadoDoPrograma) {
    // gfix.exe is the same stand-in: the shutdown's options arrive as Windows' rules split them.
    EXPECT_EQ(DesligarBase(FJob, *FJob.Entradas()[0]), 0u);
    const std::string registro = LerArquivoTeste(FRegistro);
    EXPECT_EQ(registro.rfind("-shut\nsingle\n-attach\n5\n", 0), 0u) << registro;
}

} // namespace
