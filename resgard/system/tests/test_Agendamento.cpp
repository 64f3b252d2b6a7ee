/*
 * Tests the job window's scheduling button against a systemd-backed scheduler whose manager
 * records its commands. A scripted interface answers the questions and edits the tasks. The
 * fixture fixes the clock and puts the job in a temporary folder, so the task's name, arguments
 * and start are known. The cases cover creation with the editor, the restore option, an unsaved
 * job, an existing item in other letter case, scheduler failures and relative paths.
 */
#include "common/EErro.h"
#include "platform/AgendadorSystemd.h"
#include "platform/Caminhos.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/system/Agendamento.h"
#include "resgard/system/nUtilTask.h"
#include "testsupport/GerenciadorSystemdGravado.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>

using plataforma::TTarefa;

namespace {

class Agendar : public ::testing::Test {
protected:
    Agendar() {
        FJob.FAgendador = &FAgendador;
        // Late in the evening: the task still starts today at 12:10.
        FJob.FRelogio = [] { return TDataHora{2031, 5, 14, 23, 59, 30, 500}; };
        FJob.FNomeArquivo = FPasta / "Meus Backups/Diario.rsg";
        std::filesystem::create_directories(FPasta / "Meus Backups");
        // The job's file is written under the temporary folder before any case schedules it.
        FJob.GravarOrigemDestino(FJob.FNomeArquivo);
    }

    // Items are stored without ".job", so the item of the job Diario.rsg is read as "Diario".
    TTarefa TarefaGravada(const std::string& _ANome = "Diario") { return FAgendador.Ler(_ANome); }

    TPastaTemporaria FPasta;
    TInterfaceRoteirizada FInterface;
    TnfrmBackup FJob{FInterface};
    TGerenciadorSystemdGravado FGerenciador;
    // Unit files go under the temporary folder, and each manager command lands in
    // FGerenciador.Chamadas.
    plataforma::TAgendadorSystemd FAgendador{FGerenciador, FPasta / "unidades"};
};

TEST_F(Agendar, CriaATarefaDoProgramaComAsPaginasLogoEmSeguida) {
    FInterface.AoEditarTarefa = [](TTarefa& t) { t.Inicio.Hora = 3; }; // the user moves it to 03:10
    ButtonAgendarClick(FJob);

    ASSERT_EQ(FInterface.TarefasEditadas.size(), 1u);
    const TTarefa& criada = FInterface.TarefasEditadas[0];
    EXPECT_EQ(criada.Nome, "Diario");
    EXPECT_EQ(criada.Aplicacao, plataforma::CaminhoExecutavel());
    EXPECT_EQ(criada.PastaTrabalho, plataforma::PastaPrograma());
    EXPECT_EQ(criada.Parametros, "\"" + FJob.FNomeArquivo + "\" /auto");
    EXPECT_EQ(criada.Comentario, "backup mardeno");
    EXPECT_EQ(criada.Conta, CurrentUserName());
    EXPECT_FALSE(criada.Conta.empty());
    EXPECT_TRUE(criada.SomenteLogado);
    // A start skipped because nobody is logged on leaves its line in the job's record.
    EXPECT_EQ(criada.RegistroIgnorada, FJob.FNomeArquivo + ".log");
    EXPECT_TRUE(criada.Habilitada);
    EXPECT_EQ(criada.Inicio, (plataforma::TMomentoTarefa{2031, 5, 14, 12, 10}));
    EXPECT_EQ(criada.IntervaloDias, 1);

    // Saved once at creation and again after the editor, with what the user changed.
    EXPECT_EQ(FGerenciador.Chamadas, (std::vector<std::string>{"daemon-reload", "enable --now resgard-Diario.timer",
                                                               "daemon-reload", "enable --now resgard-Diario.timer"}));
    // The second save carries the editor's 03:10, so EditTask writes back the edited task.
    EXPECT_EQ(TarefaGravada().Inicio, (plataforma::TMomentoTarefa{2031, 5, 14, 3, 10}));
    EXPECT_TRUE(FInterface.Perguntas.empty());
}

TEST_F(Agendar, RestoreMarcadoAcrescentaOTerceiroArgumento) {
    FJob.FNomeArquivo = "/srv/Diario.semana.rsg";
    FJob.CheckBoxRestore.DefinirMarcado(true);
    FJob.FChanged = false;
    ButtonAgendarClick(FJob);
    // Only the last extension is dropped from the task name: Diario.semana.rsg gives
    // Diario.semana.
    EXPECT_EQ(TarefaGravada("Diario.semana").Parametros, "/srv/Diario.semana.rsg /auto /restore");
    // The name also comes from a Windows-style path, and a bare name stays as it is.
    EXPECT_EQ(NomeTarefaAgendada("C:\\Backups\\Diario.rsg"), "Diario");
    EXPECT_EQ(NomeTarefaAgendada("Diario"), "Diario");
}

TEST_F(Agendar, TrabalhoAlteradoPrecisaSerSalvoAntes) {
    FJob.FChanged = true;
    FInterface.Respostas = {TResposta::Nao}; // "Gravar Origem/Destino?"
    ButtonAgendarClick(FJob);
    // Declining the save stops scheduling with a message, with no manager call and no item.
    EXPECT_EQ(FInterface.Mensagens, std::vector<std::string>{"É necessário Salvar antes de agendar."});
    EXPECT_TRUE(FGerenciador.Chamadas.empty());
    EXPECT_TRUE(FAgendador.Listar().empty());

    FInterface.Respostas = {TResposta::Sim, TResposta::Sim}; // save, overwrite
    ButtonAgendarClick(FJob);
    // The second try saves the job first, then creates the single item.
    EXPECT_FALSE(FJob.FChanged);
    EXPECT_EQ(FAgendador.Listar(), std::vector<std::string>{"Diario"});
}

// An item that is already there, listed in other letter case, and the answers to the two questions.
struct TCasoExistente {
    std::vector<TResposta> Respostas;
    bool Editada;  // its editor was shown
    bool Recriada; // replaced by a new task of today
};

TEST_F(Agendar, TarefaExistenteSegueAsRespostas) {
    // Each case gives the answers, whether the editor showed, and whether the item was recreated.
    // Yes opens the editor, No then Yes recreates and edits, and No twice or Cancel leave the item
    // alone.
    const std::vector<TCasoExistente> casos = {
        {{TResposta::Sim}, true, false},
        {{TResposta::Nao, TResposta::Sim}, true, true},
        {{TResposta::Nao, TResposta::Nao}, false, false},
        {{TResposta::Cancelar}, false, false},
    };
    const std::string primeira = "O agendamento \"Diario\" já existe.\r\nDejeja altear?";
    const std::string segunda = "O agendamento \"Diario\" já existe.\r\nDejeja Recriar?";
    for (const auto& caso : casos) {
        // Every case starts from one stored item named in capitals.
        for (const auto& nome : FAgendador.Listar())
            FAgendador.Excluir(nome);
        TTarefa antiga;
        antiga.Nome = "DIARIO";
        antiga.Aplicacao = "/opt/antigo/resgard";
        antiga.Parametros = "/antigo/Diario.rsg /auto";
        antiga.Comentario = "backup mardeno";
        antiga.Inicio = {2020, 1, 2, 12, 10};
        FAgendador.Gravar(antiga);
        FInterface.Perguntas.clear();
        FInterface.TarefasEditadas.clear();
        FInterface.Respostas.assign(caso.Respostas.begin(), caso.Respostas.end());
        FJob.CheckBoxRestore.DefinirMarcado(true);
        FJob.FChanged = false;

        ButtonAgendarClick(FJob);

        // The question names the job's task as Diario, although the item is stored as DIARIO.
        EXPECT_EQ(FInterface.Perguntas.at(0), primeira);
        if (caso.Respostas.size() > 1) {
            EXPECT_EQ(FInterface.Perguntas.at(1), segunda);
        }
        EXPECT_EQ(FInterface.TarefasEditadas.size(), caso.Editada ? 1u : 0u);
        const auto nomes = FAgendador.Listar();
        // Recreating still leaves one item, so the old DIARIO was replaced, not kept beside the
        // new one.
        ASSERT_EQ(nomes.size(), 1u);
        const TTarefa agora = FAgendador.Ler(nomes[0]);
        if (caso.Recriada) {
            EXPECT_EQ(agora.Inicio, (plataforma::TMomentoTarefa{2031, 5, 14, 12, 10}));
            EXPECT_EQ(agora.Parametros, "\"" + FJob.FNomeArquivo + "\" /auto /restore");
        } else {
            // Yes only opens the editor: the restore option is not applied to the old task.
            EXPECT_EQ(agora, antiga) << caso.Respostas.size();
        }
    }
}

TEST_F(Agendar, FalhaDoAgendadorChegaComOTextoDoSistema) {
    // A plain file where the unit folder's parent should be makes every write fail with the
    // system's "Not a directory".
    GravarArquivoTeste(FPasta / "bloqueio", "x");
    plataforma::TAgendadorSystemd bloqueado(FGerenciador, FPasta / "bloqueio/unidades");
    FJob.FAgendador = &bloqueado;
    try {
        ButtonAgendarClick(FJob);
        FAIL() << "agendou numa pasta impossível";
    } catch (const EErro& e) {
        EXPECT_NE(std::string(e.what()).find("Not a directory"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(FInterface.TarefasEditadas.empty());
    // Editing a name that has no item raises EErro instead of opening the editor.
    EXPECT_THROW(EditTask(FAgendador, FInterface, "Inexistente"), EErro);
}

TEST_F(Agendar, CaminhoRelativoDoTrabalhoViraCompleto) {
    FJob.FNomeArquivo = "relativo.rsg";
    // The relative path is made absolute against the working folder. Like /srv/Diario.semana.rsg
    // it appears without quotes, while the fixture's path in "Meus Backups" is quoted.
    EXPECT_EQ(ParametrosAgendamento(FJob), std::filesystem::current_path().string() + "/relativo.rsg /auto");
}

} // namespace
