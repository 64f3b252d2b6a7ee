#include "resgard/core/Resgard_U.h"
#include "resgard/run/Execucao.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ProcessoTeste.h"
#include "testsupport/ScriptsTeste.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/SessoesEscritorasTeste.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <set>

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

namespace {

// A scheduled run of a job over the real server: its databases, one folder of files, the internal ZIP writer.
class ExecucaoFirebirdAutomatica : public ::testing::Test {
protected:
    static TServidorFirebird& Servidor() { return TServidorFirebird::Compartilhado(); }

    ExecucaoFirebirdAutomatica() {
        for (const auto& [nome, valor] : Servidor().Ambiente())
            ::setenv(nome.c_str(), valor.c_str(), 1);
        job.FLocalidade = plataforma::LocalidadeBrasil();
        job.FRelogio = [] { return TDataHora{2024, 12, 13, 15, 30, 0, 0}; };
        job.RemoverTodasEntradas();
        job.FNomeArquivo = pasta / "diario.rsg";
        GravarArquivoTeste(pasta / "dados/a.txt", "a");
        job.MemoBackup.DefinirLinhas({pasta / "dados/"});
        job.EditDestino.DefinirLinhas({pasta / "d0"});
        job.EditMascara.DefinirTexto("'copia'");
        job.CheckBoxUsar7Zip.DefinirMarcado(false);
        job.FModoAutomatico = true;
    }

    TfraFbBase& Entrada(const std::string& _ABase, const std::string& _AServidor = "127.0.0.1") {
        TfraFbBase& e = job.AdicionarBaseFb();
        e.EditServidor.DefinirTexto(_AServidor);
        e.EditPorta.DefinirTexto(_AServidor.empty() ? "" : std::to_string(Servidor().Porta()));
        e.EditBase.DefinirTexto(_ABase);
        e.EditSenha.DefinirTexto(Servidor().Senha());
        e.OcultarSenha();
        return e;
    }

    std::string Arquivo() const { return pasta / "d0/copia.zip"; }
    std::string Conteudo() { return ExecutarTeste("unzip -Z1 '" + Arquivo() + "' 2>&1 || true"); }

    TPastaTemporaria pasta;
    TInterfaceRoteirizada ui;
    TnfrmBackup job{ui};
};

std::string Modo(const std::string& _ABase) {
    return TServidorFirebird::Compartilhado()
        .Consultar(_ABase, "select MON$SHUTDOWN_MODE from MON$DATABASE")
        .at(0)
        .at(0);
}

} // namespace

// Fault: a client that connected as SYSDBA between the end of the backup and the swap took the one place of
// the shutdown and committed a row that the rebuilt database then lacked ("backup e restauração feitos",
// status 0); with several SYSDBA clients the backup itself failed. Clients of both kinds come and go during
// "/auto /restore", round after round: every commit they were told of is there afterwards, the database is in
// use, and the backup is made and archived, whether the rebuild was done or refused.
TEST_F(ExecucaoFirebirdAutomatica, ClientesSysdbaEComunsDuranteAReconstrucaoNaoPerdemNada) {
    const std::string base = Servidor().Arquivo("clientes.fdb");
    Servidor().CriarBanco(base, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Varchar) +
                                    "create table DADOS (ID integer, TEXTO varchar(100));\n"
                                    "set term ^ ;\nexecute block as declare i integer = 1000000; begin\n"
                                    "  while (i < 1040000) do begin\n"
                                    "    insert into DADOS values (:i, uuid_to_char(gen_uuid()));\n"
                                    "    i = i + 1;\n  end\nend^\nset term ; ^\n");
    Servidor().CriarUsuario("ESCRITOR", "escreve");
    Servidor().Executar(base, "grant select, insert on DADOS to ESCRITOR;");
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    int reconstruidas = 0;
    std::vector<int> confirmadas;
    for (int rodada = 0; rodada < 4; ++rodada) {
        std::remove(Arquivo().c_str());
        ui.Falhas.clear();
        {
            TSessoesEscritoras sysdba1(Servidor().Conexao(base), "SYSDBA", Servidor().Senha(), 100000 * rodada + 10);
            TSessoesEscritoras sysdba2(Servidor().Conexao(base), "SYSDBA", Servidor().Senha(), 100000 * rodada + 30000);
            TSessoesEscritoras comum(Servidor().Conexao(base), "ESCRITOR", "escreve", 100000 * rodada + 60000);
            ASSERT_TRUE(sysdba1.EsperarConfirmacoes(3) && comum.EsperarConfirmacoes(3));
            ButtonIniciarResgardClick(job);
            ASSERT_TRUE(comum.EsperarConfirmacoes(comum.Confirmadas().size() + 3));
            for (TSessoesEscritoras* s : {&sysdba1, &sysdba2, &comum}) {
                s->Parar();
                const std::vector<int> ids = s->Confirmadas();
                confirmadas.insert(confirmadas.end(), ids.begin(), ids.end());
            }
        }
        const std::string assunto =
            Servidor().Consultar(base, "select first 1 ASSUNTO from DVLAVISO order by NUMERODVLAVISO desc").at(0).at(0);
        reconstruidas += assunto == "Backup e restauração realizados com sucesso" ? 1 : 0;
        EXPECT_EQ(Modo(base), "0") << rodada;
        EXPECT_NE(Conteudo().find("Firebird/127.0.0.1_"), std::string::npos) << rodada << "\n" << Conteudo();
        for (const std::string& falha : ui.Falhas) {
            EXPECT_NE(falha.find("Restore:"), std::string::npos)
                << "o backup falhou na rodada " << rodada << ": " << falha;
            std::cout << "rodada " << rodada << ": " << falha << std::endl;
        }
    }
    std::set<std::string> presentes;
    for (const auto& linha : Servidor().Consultar(base, "select ID from DADOS where ID < 1000000"))
        presentes.insert(linha.at(0));
    for (const int id : confirmadas)
        EXPECT_TRUE(presentes.count(std::to_string(id))) << "a linha confirmada " << id << " sumiu";
    EXPECT_EQ(Servidor().Consultar(base, "select count(*) from DADOS where ID >= 1000000").at(0).at(0), "40000");
    std::cout << reconstruidas << " de 4 rodadas reconstruíram a base; " << confirmadas.size()
              << " linhas confirmadas pelos clientes" << std::endl;
}

// Fault: in a scheduled run, a first database that is missing could not take its own failure notice, and that
// ended the run with status 2: no other database was backed up and no archive was made. The lost notice is an
// error of the run now; the other databases and the files are archived.
TEST_F(ExecucaoFirebirdAutomatica, PrimeiraBaseAusenteNaoImpedeAsOutrasNemOArquivo) {
    const std::string segunda = Servidor().Arquivo("segunda.fdb");
    Servidor().CriarBanco(segunda, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Varchar));
    Entrada(Servidor().Arquivo("sumiu.fdb"));
    Entrada(segunda);
    ui.Respostas.push_back(TResposta::Nao); // the retry question after the error box
    ASSERT_NO_THROW(ButtonIniciarResgardClick(job));
    EXPECT_TRUE(job.FUltimaExecucaoFalhou);
    const std::string conteudo = Conteudo();
    EXPECT_NE(conteudo.find("segunda.FBK"), std::string::npos) << conteudo;
    EXPECT_EQ(conteudo.find("sumiu.FBK"), std::string::npos) << conteudo;
    EXPECT_NE(conteudo.find("dados/a.txt"), std::string::npos) << conteudo;
    EXPECT_NE(job.FErro.find("Aviso não gravado: 127.0.0.1/"), std::string::npos) << job.FErro;
    EXPECT_NE(job.FErro.find("Aviso: Falha ao realizar o backup Automático"), std::string::npos) << job.FErro;
    EXPECT_NE(job.FErro.find("Aviso: Backup realizado com sucesso"), std::string::npos) << job.FErro;
    // On standard error (the console's failures) and in the error box of the run's end.
    ASSERT_FALSE(ui.Falhas.empty());
    EXPECT_NE(ui.Falhas[0].find("sumiu.fdb"), std::string::npos) << ui.Falhas[0];
}

// Faults: under a file-size limit gbak died by its signal (SIGXFSZ), was reported as "gbak.exe não Encontrado.",
// and its truncated backup went into the archive. Now the failure says how gbak ended and the backup file is
// gone, so only good backups are archived. gbak writes the backup itself here (a file of this machine, opened
// by its embedded engine); the run itself and the server stay under the limit.
TEST_F(ExecucaoFirebirdAutomatica, LimiteDeTamanhoNoBackupNaoArquivaOBackupTruncado) {
    const std::string avisos = Servidor().Arquivo("avisos.fdb");
    Servidor().CriarBanco(avisos, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Varchar));
    const std::string local = pasta / "local.fdb";
    const TResultadoProcesso criada = ExecutarProcessoTeste(
        {"isql-fb", "-q", "-b"},
        "create database '" + local +
            "' user 'SYSDBA' default character set UTF8;\n"
            "create table DADOS (ID integer, TEXTO varchar(100));\ncommit;\n"
            "set term ^ ;\nexecute block as declare i integer = 0; begin\n  while (i < 60000) do begin\n"
            "    insert into DADOS values (:i, uuid_to_char(gen_uuid()));\n    i = i + 1;\n  end\nend^\n"
            "set term ; ^\ncommit;\n",
        Servidor().Ambiente());
    ASSERT_EQ(criada.Codigo, 0) << criada.Erros << criada.Saida;
    Entrada(avisos);
    Entrada(local, "");
    {
        TLimiteTamanhoArquivoTeste limite(2 * 1024 * 1024);
        ButtonIniciarResgardClick(job);
    }
    EXPECT_TRUE(job.FUltimaExecucaoFalhou);
    const std::string conteudo = Conteudo();
    EXPECT_NE(conteudo.find("avisos.FBK"), std::string::npos) << conteudo;
    EXPECT_EQ(conteudo.find("local.FBK"), std::string::npos) << conteudo;
    EXPECT_EQ(ExecutarTeste("ls '" + (pasta / "d0/Firebird") + "' | grep -c 'local.FBK$' || true"), "0\n");
    const std::string aviso = Servidor()
                                  .Consultar(avisos, "select TEXTOAVISO from DVLAVISO where ASSUNTO starting with "
                                                     "'Falha'")
                                  .at(0)
                                  .at(0);
    EXPECT_NE(aviso.find("gbak foi encerrado pelo sinal 25 (SIGXFSZ"), std::string::npos) << aviso;
    EXPECT_EQ(aviso.find("não Encontrado"), std::string::npos) << aviso;
}
