// A rebuild ended at each of its steps, by a termination signal (the run puts the database right before it
// ends) and outright (kill -9: the next start puts it right by the record): afterwards the database is in use,
// in place, with every row, and nothing of the run is left beside it.

#include "common/U_Funcoes.h"
#include "platform/ProcessoDeixado.h"
#include "platform/Termino.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/core/TInterfaceMuda.h"
#include "resgard/firebird/BackupFirebird.h"
#include "resgard/firebird/Reconstrucao.h"
#include "resgard/firebird/RecuperacaoReconstrucao.h"
#include "resgard/firebird/RegistroReconstrucao.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorFirebird.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TCaso {
    const char* Etapa;
    int Sinal;
};

std::ostream& operator<<(std::ostream& _ASaida, const TCaso& _ACaso) {
    return _ASaida << _ACaso.Etapa << "/" << _ACaso.Sinal;
}

class InterrupcaoReconstrucao : public ::testing::TestWithParam<TCaso> {
protected:
    static TServidorFirebird& Servidor() { return TServidorFirebird::Compartilhado(); }

    InterrupcaoReconstrucao() {
        for (const auto& [nome, valor] : Servidor().Ambiente())
            ::setenv(nome.c_str(), valor.c_str(), 1);
        std::filesystem::create_directories(Servidor().Arquivo("interrupcao"));
        base = Servidor().Arquivo("interrupcao/base.fdb");
        Servidor().CriarBanco(base, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Varchar) +
                                        "create table DADOS (ID integer, TEXTO varchar(100));\n"
                                        "set term ^ ;\nexecute block as declare i integer = 0; begin\n"
                                        "  while (i < 20000) do begin\n"
                                        "    insert into DADOS values (:i, uuid_to_char(gen_uuid()));\n"
                                        "    i = i + 1;\n  end\nend^\nset term ; ^\n");
        antes = Soma();
    }

    // The job of a scheduled rebuild of the database, as the program loads it.
    void Preparar(TnfrmBackup& _AJob) {
        _AJob.RemoverTodasEntradas();
        _AJob.FNomeArquivo = pasta / "diario.rsg";
        _AJob.FDirDestino = pasta / "destino/";
        TfraFbBase& e = _AJob.AdicionarBaseFb();
        e.EditServidor.DefinirTexto("127.0.0.1");
        e.EditPorta.DefinirTexto(std::to_string(Servidor().Porta()));
        e.EditBase.DefinirTexto(base);
        e.EditSenha.DefinirTexto(Servidor().Senha());
        e.OcultarSenha();
        _AJob.CheckBoxRestore.DefinirMarcado(true);
        _AJob.FModoAutomatico = true;
    }

    // The run, in a process of its own that the signal ends at the step.
    int ExecutarAteOSinal(const TCaso& _ACaso) {
        const pid_t filho = ::fork();
        if (filho == 0) {
            if (_ACaso.Sinal != SIGKILL)
                plataforma::InstalarTerminoLimpo();
            DefinirAvisoEtapaReconstrucao([&_ACaso](const std::string& _AEtapa) {
                if (_AEtapa == _ACaso.Etapa)
                    ::raise(_ACaso.Sinal);
            });
            TInterfaceMuda ui;
            TnfrmBackup job(ui);
            Preparar(job);
            try {
                BackupFirebird(job);
            } catch (...) {
            }
            ::_exit(0); // the step never came: a fault of its own
        }
        int estado = 0;
        ::waitpid(filho, &estado, 0);
        return WIFSIGNALED(estado) ? WTERMSIG(estado) : -WEXITSTATUS(estado);
    }

    // Rows and a sum over them: a lost or a changed row shows.
    std::string Soma() {
        const TLinhasIsql linhas = Servidor().Consultar(base, "select count(*), sum(ID), max(TEXTO) from DADOS");
        return linhas.at(0).at(0) + "/" + linhas.at(0).at(1) + "/" + linhas.at(0).at(2);
    }

    // What lies in the database's folder and the backup folder besides the database.
    std::string Sobras() {
        return ExecutarTeste("ls -A '" + Servidor().Arquivo("interrupcao") + "' '" + (pasta / "destino/Firebird") +
                             "' 2>/dev/null | grep -v -e '^base.fdb$' -e '^base.fdb.log$' -e '.FBK.log$' -e ':$' -e "
                             "'^$' || true");
    }

    TPastaTemporaria pasta;
    std::string base;
    std::string antes;
};

} // namespace

TEST_P(InterrupcaoReconstrucao, ProximaPartidaDeixaABaseEmUsoNoLugarComSuasLinhas) {
    const TCaso caso = GetParam();
    const std::string registro = ArquivoRegistroReconstrucao(pasta / "diario.rsg");
    ASSERT_EQ(ExecutarAteOSinal(caso), caso.Sinal);

    std::optional<TDadosReconstrucao> deixado = LerRegistroReconstrucao(registro);
    if (caso.Sinal != SIGKILL) {
        // The run put everything right before it ended.
        EXPECT_FALSE(deixado) << "o registro ficou";
    } else {
        ASSERT_TRUE(deixado) << "sem registro, a próxima partida não saberia o que desfazer";
    }

    // The next start of the program.
    TInterfaceMuda ui;
    TnfrmBackup job(ui);
    Preparar(job);
    const TRecuperacaoReconstrucao recuperacao = RecuperarReconstrucao(job);
    EXPECT_EQ(recuperacao.Havia, caso.Sinal == SIGKILL);
    EXPECT_FALSE(recuperacao.Pendente) << recuperacao.Texto;
    EXPECT_FALSE(ArquivoExisteTeste(registro));
    if (deixado && deixado->Gbak.Id > 0) {
        EXPECT_TRUE(plataforma::IdentificarProcesso(deixado->Gbak.Id).Marca != deixado->Gbak.Marca)
            << "o gbak da execução morta continua";
    }

    EXPECT_EQ(Servidor().Consultar(base, "select MON$SHUTDOWN_MODE from MON$DATABASE").at(0).at(0), "0");
    EXPECT_EQ(Soma(), antes);
    EXPECT_EQ(Sobras(), "");

    // And the rebuild works again at the next run.
    ASSERT_NO_THROW(BackupFirebird(job));
    EXPECT_FALSE(job.FUltimaExecucaoFalhou) << job.FErro;
    EXPECT_EQ(Soma(), antes);
}

INSTANTIATE_TEST_SUITE_P(Etapas, InterrupcaoReconstrucao,
                         ::testing::Values(TCaso{"desligada", SIGKILL}, TCaso{"desligada", SIGTERM},
                                           TCaso{"backup", SIGKILL}, TCaso{"backup", SIGTERM}, TCaso{"backup", SIGHUP},
                                           TCaso{"restauracao", SIGKILL}, TCaso{"restauracao", SIGTERM},
                                           TCaso{"troca", SIGKILL}, TCaso{"troca", SIGTERM}, TCaso{"trocada", SIGKILL},
                                           TCaso{"trocada", SIGTERM}),
                         [](const ::testing::TestParamInfo<TCaso>& _AInfo) {
                             return std::string(_AInfo.param.Etapa) + "_" + ::sigabbrev_np(_AInfo.param.Sinal);
                         });

// A record that cannot be put right now (its database does not take the password the recovery has) stays for
// the next start, and meanwhile no run rebuilds anything: a new record must never take the place of one that
// still names a database out of use. The backups are made all the same.
TEST(RecuperacaoPendente, RegistroFicaENadaEReconstruido) {
    TServidorFirebird& servidor = TServidorFirebird::Compartilhado();
    for (const auto& [nome, valor] : servidor.Ambiente())
        ::setenv(nome.c_str(), valor.c_str(), 1);
    TPastaTemporaria pasta;
    const std::string base = servidor.Arquivo("pendente.fdb");
    servidor.CriarBanco(base, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Varchar));
    TInterfaceRoteirizada ui;
    TnfrmBackup job(ui);
    job.RemoverTodasEntradas();
    job.FNomeArquivo = pasta / "diario.rsg";
    job.FDirDestino = pasta / "destino/";
    job.FModoAutomatico = true;
    TfraFbBase& e = job.AdicionarBaseFb();
    e.EditServidor.DefinirTexto("127.0.0.1");
    e.EditPorta.DefinirTexto(std::to_string(servidor.Porta()));
    e.EditBase.DefinirTexto(base);
    e.EditSenha.DefinirTexto(servidor.Senha());
    // The dead run's database is no longer in the job: the recovery has only the default password for it.
    TDadosReconstrucao dados;
    dados.Execucao = 1;
    dados.Servidor = "127.0.0.1";
    dados.Porta = std::to_string(servidor.Porta());
    dados.Base = dados.Arquivo = servidor.Arquivo("removida-do-trabalho.fdb");
    dados.Usuario = "SYSDBA";
    dados.Etapa = TEtapaReconstrucao::Backup;
    dados.Backup = pasta / "destino/Firebird/x.FBK";
    GravarArquivoTeste(dados.Backup, "parte de um backup");
    const std::string registro = ArquivoRegistroReconstrucao(job.FNomeArquivo);
    GravarRegistroReconstrucao(registro, dados);

    const TRecuperacaoReconstrucao recuperacao = RecuperarReconstrucao(job);
    EXPECT_TRUE(recuperacao.Havia);
    EXPECT_TRUE(recuperacao.Pendente);
    EXPECT_NE(recuperacao.Texto.find("A base continua fora de uso"), std::string::npos) << recuperacao.Texto;
    EXPECT_TRUE(ArquivoExisteTeste(registro));
    EXPECT_TRUE(ArquivoExisteTeste(dados.Backup)); // removed once the database is back

    job.CheckBoxRestore.DefinirMarcado(true);
    const auto backups = BackupFirebird(job);
    EXPECT_TRUE(ArquivoExisteTeste(backups.at(0)));
    ASSERT_EQ(ui.Falhas.size(), 2u);
    EXPECT_EQ(ui.Falhas[0].rfind("Reconstrução interrompida da base 127.0.0.1/", 0), 0u) << ui.Falhas[0];
    EXPECT_NE(ui.Falhas[1].find("não pôde ser desfeita; nenhuma base é reconstruída"), std::string::npos)
        << ui.Falhas[1];
    EXPECT_EQ(LerRegistroReconstrucao(registro)->Execucao, 1); // still the dead run's record
    EXPECT_EQ(servidor.Consultar(base, "select MON$SHUTDOWN_MODE from MON$DATABASE").at(0).at(0), "0");
}
