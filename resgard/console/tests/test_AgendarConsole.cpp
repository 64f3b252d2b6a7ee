#include "platform/AgendadorSystemd.h"
#include "resgard/console/ProgramaConsole.h"
#include "testsupport/GerenciadorSystemdGravado.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The console program on a job with its input from a pipe and the scheduler writing units into a temporary
// folder; returns the exit status.
int Executar(const std::vector<std::string>& _AArgumentos, const std::string& _AEntrada, std::ostringstream& _ASaida,
             std::ostringstream& _AErro, plataforma::TAgendador& _AAgendador) {
    plataforma::TPipe pipe;
    if (plataforma::CriarPipe(pipe) != 0 || pipe.Escrita.Escrever(_AEntrada) != 0)
        throw std::runtime_error("pipe");
    pipe.Escrita.Fechar();
    TOpcoesConsole opcoes;
    opcoes.PastaPrograma = "/opt/resgard/";
    opcoes.Agendador = &_AAgendador;
    return ExecutarProgramaConsole(_AArgumentos, pipe.Leitura, _ASaida, _AErro, opcoes);
}

TEST(AgendarConsole, ComandoACriaEOEditorMostraCadaValor) {
    TPastaTemporaria pasta;
    TGerenciadorSystemdGravado gerenciador;
    plataforma::TAgendadorSystemd agendador(gerenciador, pasta / "unidades");
    const std::string job = pasta / "Diario.rsg";
    GravarArquivoTeste(job, "[nfrmBackup]\r\nCheckBoxRestore=1\r\n");
    std::ostringstream saida, erro;

    // Keep the program, parameters, folder and comment; untick "enabled" after one wrong answer; 03:15;
    // every 2 days; the input ends before the settings, which keep their values.
    const std::string respostas = "a\n\n\n\n\ntalvez\nn\n\n03:15\n2\n";
    EXPECT_EQ(Executar({job}, respostas, saida, erro, agendador), 0) << erro.str();

    const auto tarefa = agendador.Ler("Diario");
    EXPECT_EQ(tarefa.Parametros, job + " /auto /restore");
    EXPECT_EQ(tarefa.Comentario, "backup mardeno");
    EXPECT_FALSE(tarefa.Habilitada);
    EXPECT_EQ(tarefa.Inicio.Hora, 3);
    EXPECT_EQ(tarefa.Inicio.Minuto, 15);
    EXPECT_EQ(tarefa.IntervaloDias, 2);
    EXPECT_TRUE(tarefa.SomenteLogado);
    EXPECT_EQ(tarefa.LimiteMinutos, 72 * 60);
    const std::string texto = saida.str();
    EXPECT_NE(texto.find("Comentários [backup mardeno]: "), std::string::npos) << texto;
    EXPECT_NE(texto.find("Hora de início (hh:mm) [12:10]: "), std::string::npos) << texto;
    EXPECT_NE(texto.find("Habilitada (s/n) [s]: Valor inválido."), std::string::npos) << texto;
    // On a server nobody may be logged on at that time: the user learns that the run is then skipped.
    EXPECT_NE(texto.find("Atenção: a execução das 03:15 é pulada enquanto " + tarefa.Conta + " não estiver conectado"),
              std::string::npos)
        << texto;
    EXPECT_EQ(gerenciador.Chamadas.back(), "disable --now resgard-Diario.timer");

    // Again: the task exists; Cancel leaves it alone.
    std::ostringstream saida2, erro2;
    EXPECT_EQ(Executar({job}, "a\nc\nq\n", saida2, erro2, agendador), 0);
    EXPECT_NE(saida2.str().find("O agendamento \"Diario\" já existe.\nDejeja altear?"), std::string::npos)
        << saida2.str();
    EXPECT_EQ(agendador.Ler("Diario"), tarefa);
}

} // namespace
