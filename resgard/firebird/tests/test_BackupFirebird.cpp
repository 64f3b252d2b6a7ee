#include "common/EErro.h"
#include "common/nUtilConfig.h"
#include "common/nUtilMini.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/BackupFirebird.h"
#include "resgard/firebird/ClienteFirebird.h"
#include "resgard/firebird/GbakLinhas.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorFirebird.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class BackupFirebirdTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const auto& [nome, valor] : Servidor().Ambiente())
            ::setenv(nome.c_str(), valor.c_str(), 1);
    }
    static TServidorFirebird& Servidor() { return TServidorFirebird::Compartilhado(); }

    BackupFirebirdTeste() {
        job.FLocalidade = plataforma::LocalidadeBrasil();
        job.RemoverTodasEntradas();
        job.FDirDestino = pasta / "destino com espaço/";
    }

    // A product database with the notice tables and one table of data.
    std::string NovoBanco(const std::string& nome) {
        const std::string caminho = Servidor().Arquivo(nome + std::to_string(++FContador) + ".fdb");
        Servidor().CriarBanco(caminho, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Blob) +
                                           "create table DADOS (ID integer, TEXTO varchar(100));\n"
                                           "insert into DADOS values (1, 'ação');\n"
                                           "insert into DADOS values (2, 'relatório');\n");
        return caminho;
    }

    TfraFbBase& Entrada(const std::string& base, const std::string& senha = "") {
        TfraFbBase& e = job.AdicionarBaseFb();
        e.EditServidor.DefinirTexto("127.0.0.1");
        e.EditPorta.DefinirTexto(std::to_string(Servidor().Porta()));
        e.EditBase.DefinirTexto(base);
        e.EditSenha.DefinirTexto(senha.empty() ? Servidor().Senha() : senha);
        e.OcultarSenha();
        return e;
    }

    std::string NomeDoBackup() const {
        return NomeArquivoBackupFirebird(*job.Entradas().at(0)) + ExtensaoBackupFirebird(*job.Entradas().at(0));
    }

    TLinhasIsql Dados(const std::string& base) {
        return Servidor().Consultar(base, "select ID, TEXTO from DADOS order by ID");
    }

    TPastaTemporaria pasta;
    TInterfaceRoteirizada ui;
    TnfrmBackup job{ui};
    int FContador = 0;
};

} // namespace

TEST_F(BackupFirebirdTeste, AutomaticoTresBasesUmaFalhaTresAvisos) {
    const std::string primeira = NovoBanco("primeira");
    const std::string terceira = NovoBanco("terceira");
    Entrada(primeira);
    Entrada(Servidor().Arquivo("nao-existe.fdb"));
    Entrada(terceira);
    job.FModoAutomatico = true;

    const std::vector<std::string> backups = BackupFirebird(job);
    ASSERT_EQ(backups.size(), 3u);
    EXPECT_TRUE(ArquivoExisteTeste(backups[0]));
    EXPECT_FALSE(ArquivoExisteTeste(backups[1]));
    EXPECT_TRUE(ArquivoExisteTeste(backups[2]));
    EXPECT_TRUE(ArquivoExisteTeste(backups[0] + ".log"));
    EXPECT_EQ(backups[0].rfind(pasta / "destino com espaço/Firebird/127.0.0.1_", 0), 0u) << backups[0];
    EXPECT_TRUE(job.FUltimaExecucaoFalhou);

    const TLinhasIsql avisos =
        Servidor().Consultar(primeira, "select NUMERODVLAVISO, ASSUNTO, TEXTOAVISO from DVLAVISO order by 1");
    ASSERT_EQ(avisos.size(), 3u);
    EXPECT_EQ(avisos[0], (std::vector<std::string>{"1", "Backup realizado com sucesso",
                                                   "O Backup Automático do sistema foi realizado com sucesso, nenhum "
                                                   "problema encontrado. "}));
    EXPECT_EQ(avisos[1][1], "Falha ao realizar o backup Automático");
    const std::string esperado = "Ocorreu uma falha ao realizar o backup Automático do sistema: \r\nBackup:\r\nError "
                                 "cod: 1\r\n127.0.0.1/" +
                                 std::to_string(Servidor().Porta()) + ":" + Servidor().Arquivo("nao-existe.fdb") +
                                 " -USER SYSDBA\r\n";
    EXPECT_EQ(avisos[1][2].substr(0, esperado.size()), esperado);
    // gbak writes its errors only into its log: the notice carries them, not "not found".
    EXPECT_NE(avisos[1][2].find("I/O error during \"open\" operation"), std::string::npos) << avisos[1][2];
    EXPECT_EQ(avisos[1][2].find(Servidor().Senha()), std::string::npos);
    EXPECT_EQ(avisos[2][0], "3");
    EXPECT_EQ(Servidor().Consultar(primeira, "select count(*) from DVLAVISODESTIN").at(0).at(0), "6");
    EXPECT_TRUE(Servidor().Consultar(terceira, "select count(*) from DVLAVISO").at(0).at(0) == "0");
}

TEST_F(BackupFirebirdTeste, InterativoParaNaPrimeiraFalhaComOTextoDoErro) {
    const std::string primeira = NovoBanco("interativa");
    Entrada(primeira);
    Entrada(primeira, "senha-errada");
    Entrada(primeira);
    try {
        BackupFirebird(job);
        FAIL() << "deveria falhar";
    } catch (const EErro& e) {
        const std::string texto = e.what();
        EXPECT_EQ(texto.rfind("Backup:\r\nError cod: 1\r\n127.0.0.1/", 0), 0u) << texto;
        EXPECT_NE(texto.find("Your user name and password are not defined"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("senha-errada"), std::string::npos);
    }
    EXPECT_EQ(Servidor().Consultar(primeira, "select count(*) from DVLAVISO").at(0).at(0), "0");
}

TEST_F(BackupFirebirdTeste, SemGbakESemServidor) {
    const std::string base = NovoBanco("semgbak");
    Entrada(base);
    const std::string caminho = std::getenv("PATH");
    ::setenv("PATH", "/nao/existe", 1);
    try {
        BackupFirebird(job);
        ADD_FAILURE() << "deveria falhar";
    } catch (const EErro& e) {
        EXPECT_EQ(std::string(e.what()), "Backup:\r\nError cod: -2\r\n127.0.0.1/" + std::to_string(Servidor().Porta()) +
                                             ":" + base + " -USER SYSDBA\r\ngbak.exe não Encontrado.");
    }
    ::setenv("PATH", caminho.c_str(), 1);

    job.Entradas()[0]->EditPorta.DefinirTexto("1"); // nobody listens there
    try {
        BackupFirebird(job);
        ADD_FAILURE() << "deveria falhar";
    } catch (const EErro& e) {
        EXPECT_NE(std::string(e.what()).find("Unable to complete network request"), std::string::npos) << e.what();
    }
}

TEST_F(BackupFirebirdTeste, RestauracaoRecriaABaseComOsMesmosDados) {
    const std::string base = NovoBanco("restaurar");
    const TLinhasIsql antes = Dados(base);
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    job.FModoAutomatico = true;
    const auto backups = BackupFirebird(job);
    EXPECT_FALSE(job.FUltimaExecucaoFalhou);
    EXPECT_EQ(Dados(base), antes);
    EXPECT_FALSE(ArquivoExisteTeste(Servidor().Arquivo("restaurar" + std::to_string(FContador) + "velho.fdb")));
    EXPECT_TRUE(ArquivoExisteTeste(base + ".log"));
    EXPECT_EQ(Servidor().Consultar(base, "select ASSUNTO from DVLAVISO").at(0).at(0),
              "Backup e restauração realizados com sucesso");
}

TEST_F(BackupFirebirdTeste, RestauracaoQueFalhaDevolveABaseAntigaComAsMensagensDePausa) {
    const std::string base = NovoBanco("falharestaurar");
    Servidor().Executar(base, "insert into DADOS values (3, 'depois');");
    const TLinhasIsql antes = Dados(base);
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    // The pause switch shows two messages; at the second the backup is spoiled, so the rebuild fails.
    ConfigGlobal().AlterarArquivoMagico("MardenoBakcup.pausado", true);
    std::vector<std::string> mensagens;
    auto anterior = DefinirExibidorMensagem([&](const std::string& t) {
        mensagens.push_back(t);
        if (mensagens.size() == 2)
            GravarArquivoTeste(job.FDirDestino + "Firebird/" + NomeDoBackup(), "isto não é um backup");
    });
    EXPECT_THROW(BackupFirebird(job), EErro);
    DefinirExibidorMensagem(anterior);
    ConfigGlobal().AlterarArquivoMagico("MardenoBakcup.pausado", false);

    ASSERT_EQ(mensagens.size(), 2u);
    EXPECT_EQ(mensagens[0], "Criar Base velha " + base.substr(0, base.size() - 4) + "velho.fdb");
    EXPECT_EQ(mensagens[1].rfind("Restaurar \r\nBase: " + job.FDirDestino + "Firebird/", 0), 0u) << mensagens[1];
    EXPECT_NE(mensagens[1].find(" -PAS ***** "), std::string::npos) << mensagens[1];
    EXPECT_EQ(mensagens[1].find(Servidor().Senha()), std::string::npos);
    EXPECT_EQ(Dados(base), antes);
    EXPECT_FALSE(ArquivoExisteTeste(base.substr(0, base.size() - 4) + "velho.fdb"));
}

TEST_F(BackupFirebirdTeste, BaseComOutraConexaoNaoERestaurada) {
    const std::string base = NovoBanco("emuso");
    const TLinhasIsql antes = Dados(base);
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    job.FModoAutomatico = true;
    {
        TClienteFirebird cliente;
        TFb<Firebird::IAttachment> conexao(ConectarFb(cliente, Servidor().Conexao(base), "SYSDBA", Servidor().Senha()));
        BackupFirebird(job);
        EXPECT_TRUE(job.FUltimaExecucaoFalhou);
        // The other connection still works on the same, live database.
        EXPECT_NO_THROW(conexao->ping(cliente.St()));
    }
    EXPECT_EQ(Dados(base), antes);
    const TLinhasIsql aviso = Servidor().Consultar(base, "select ASSUNTO, TEXTOAVISO from DVLAVISO");
    ASSERT_EQ(aviso.size(), 1u);
    EXPECT_EQ(aviso[0][0], "Falha ao realizar o Restore Automático");
    EXPECT_NE(aviso[0][1].find("Restore:\r\nError cod: "), std::string::npos);
}

TEST_F(BackupFirebirdTeste, BaseDeAvisosQueRecusaOInsertEncerraComOErro) {
    const std::string base = NovoBanco("recusa");
    Servidor().Executar(base, "drop table DVLAVISO;");
    Entrada(base);
    job.FModoAutomatico = true;
    EXPECT_THROW(BackupFirebird(job), EErro);
    EXPECT_EQ(job.Entradas()[0]->EditSenha.Texto(), std::string(Servidor().Senha().size(), '*'));
}

TEST_F(BackupFirebirdTeste, BaseVelhaQueJaExisteImpedeARestauracaoSemPerderNada) {
    const std::string base = NovoBanco("velhaexiste");
    const TLinhasIsql antes = Dados(base);
    const std::string velha = base.substr(0, base.size() - 4) + "velho.fdb";
    GravarArquivoTeste(velha, "sobra de uma execução anterior");
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    EXPECT_THROW(BackupFirebird(job), EErro);
    EXPECT_EQ(LerArquivoTeste(velha), "sobra de uma execução anterior");
    EXPECT_EQ(Dados(base), antes); // back in use
}
