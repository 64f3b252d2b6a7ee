#include "resgard/core/Resgard_U.h"
#include "resgard/run/Execucao.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorFirebird.h"

#include <gtest/gtest.h>

TEST(ExecucaoFirebird, BackupsVaoParaOPrimeiroArquivoESaoApagadosDepois) {
    TServidorFirebird& servidor = TServidorFirebird::Compartilhado();
    for (const auto& [nome, valor] : servidor.Ambiente())
        ::setenv(nome.c_str(), valor.c_str(), 1);
    TPastaTemporaria pasta;
    const std::string base = servidor.Arquivo("execucao.fdb");
    servidor.CriarBanco(base, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Varchar));
    GravarArquivoTeste(pasta / "dados/a.txt", "a");

    TInterfaceRoteirizada ui;
    TnfrmBackup job(ui);
    job.FLocalidade = plataforma::LocalidadeBrasil();
    job.FRelogio = [] { return TDataHora{2024, 12, 13, 15, 30, 0, 0}; };
    job.RemoverTodasEntradas();
    TfraFbBase& e = job.AdicionarBaseFb();
    e.EditServidor.DefinirTexto("127.0.0.1");
    e.EditPorta.DefinirTexto(std::to_string(servidor.Porta()));
    e.EditBase.DefinirTexto(base);
    e.EditSenha.DefinirTexto(servidor.Senha());
    job.MemoBackup.DefinirLinhas({pasta / "dados/", "_Dois", pasta / "dados/"});
    job.EditDestino.DefinirLinhas({pasta / "d0"});
    job.FModoAutomatico = true;

    ButtonIniciarResgardClick(job);
    EXPECT_TRUE(job.FErro.empty()) << job.FErro;
    const std::string lista = ExecutarTeste("7zz l -ba -slt '" + (pasta / "d0/2412131530_Dois.7z") + "'");
    EXPECT_NE(lista.find("d0/Firebird/127.0.0.1_"), std::string::npos) << lista;
    EXPECT_EQ(ExecutarTeste("7zz l -ba -slt '" + (pasta / "d0/2412131530.7z") + "' | grep -c FBK || true"), "0\n");
    const std::string backups = ExecutarTeste("ls '" + (pasta / "d0/Firebird") + "'");
    EXPECT_EQ(backups.find(".FBK\n"), std::string::npos) << backups;   // deleted after archiving
    EXPECT_NE(backups.find(".FBK.log"), std::string::npos) << backups; // the log stays
    EXPECT_EQ(servidor.Consultar(base, "select ASSUNTO from DVLAVISO").at(0).at(0), "Backup realizado com sucesso");
}

TEST(ExecucaoFirebird, FalhaDeUmaBaseNaExecucaoAutomaticaVaiParaOAvisoEParaAInterface) {
    TServidorFirebird& servidor = TServidorFirebird::Compartilhado();
    for (const auto& [nome, valor] : servidor.Ambiente())
        ::setenv(nome.c_str(), valor.c_str(), 1);
    TPastaTemporaria pasta;
    const std::string base = servidor.Arquivo("avisos.fdb");
    servidor.CriarBanco(base, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Varchar));
    GravarArquivoTeste(pasta / "dados/a.txt", "a");

    TInterfaceRoteirizada ui;
    TnfrmBackup job(ui);
    job.RemoverTodasEntradas();
    for (const std::string& arquivo : {base, servidor.Arquivo("nao-existe.fdb")}) {
        TfraFbBase& e = job.AdicionarBaseFb();
        e.EditServidor.DefinirTexto("127.0.0.1");
        e.EditPorta.DefinirTexto(std::to_string(servidor.Porta()));
        e.EditBase.DefinirTexto(arquivo);
        e.EditSenha.DefinirTexto(servidor.Senha());
    }
    job.MemoBackup.DefinirLinhas({pasta / "dados/"});
    job.EditDestino.DefinirLinhas({pasta / "d0"});
    job.FModoAutomatico = true;

    ButtonIniciarResgardClick(job);
    ASSERT_EQ(ui.Falhas.size(), 1u);
    EXPECT_EQ(ui.Falhas[0].rfind("Backup:\r\nError cod: ", 0), 0u) << ui.Falhas[0];
    EXPECT_NE(ui.Falhas[0].find("nao-existe.fdb"), std::string::npos) << ui.Falhas[0];
    EXPECT_TRUE(job.FUltimaExecucaoFalhou);
    EXPECT_EQ(servidor.Consultar(base, "select count(*) from DVLAVISO where ASSUNTO starting with 'Falha'").at(0).at(0),
              "1");
}
