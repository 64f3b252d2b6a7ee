#include "resgard/console/ProgramaConsole.h"

#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/nUtilMini.h"
#include "platform/Caminhos.h"
#include "platform/Terminal.h"
#include "resgard/console/TInterfaceConsole.h"
#include "resgard/console/TabelaComandos.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/run/DesfechoPrograma.h"
#include "resgard/run/Execucao.h"

#include <ostream>

namespace {

class TProgramaConsole {
public:
    TProgramaConsole(plataforma::TCanalEntrada& entrada, std::ostream& saida, std::ostream& erro,
                     const TOpcoesConsole& opcoes)
        : FLeitor(entrada), FInterface(FLeitor, saida, erro, opcoes.SegundosContagem, opcoes.SaidaTerminal),
          FJob(FInterface), FSaida(saida), FErro(erro), FOpcoes(opcoes) {
        FExibidorAnterior = DefinirExibidorMensagem([this](const std::string& t) { FInterface.MostrarMensagem(t); });
        FJob.FLocalidade = opcoes.Localidade;
        FJob.FEnergia = opcoes.Energia;
        FJob.FAgendador = opcoes.Agendador;
        FInterface.AoCancelar = [this] {
            if (FOpcoes.Cancelar)
                FOpcoes.Cancelar(FJob);
        };
    }
    ~TProgramaConsole() { DefinirExibidorMensagem(FExibidorAnterior); }

    int Executar(const TArgumentos& argumentos) {
        FormCreate(FJob, FOpcoes.CaminhoPrograma);
        bool fechar = false;
        const bool ok = ExecutarComTratamento(FJob, [&] {
            fechar = FormActivate(FJob, argumentos, FOpcoes.PastaPrograma, [this](TnfrmBackup&) { Iniciar(); });
        });
        if (!ok)
            FDesfecho.ErroNoInicio();
        // Unattended, an error ends the program too (the error is on standard error and in the record): the
        // scheduler's next runs must not wait for somebody at this prompt.
        if ((fechar && ok && Fechar()) || (!ok && FJob.FModoAutomatico))
            return FDesfecho.CodigoSaida();
        return LacoDeComandos();
    }

private:
    // The start button: a run whose outcome counts for the exit status.
    void Iniciar() {
        DefinirEmExecucao(true);
        struct TFim {
            ~TFim() { DefinirEmExecucao(false); }
        } fim;
        FDesfecho.Executar(FJob, FOpcoes.Executar);
    }

    bool Fechar() {
        return ExecutarComTratamento(FJob, [this] { FJob.FormClose(); });
    }

    int LacoDeComandos() {
        TContextoComando contexto{FJob, FLeitor, FSaida, FErro, [this] { Iniciar(); }};
        FSaida << LinhaComandos() << std::endl;
        for (;;) {
            FSaida << "> " << std::flush;
            const auto linha = FLeitor.LerLinha();
            ExecutarLinhaComando(contexto, linha ? *linha : "q");
            if (contexto.GravacaoFalhou)
                FDesfecho.AlteracoesPerdidas();
            contexto.GravacaoFalhou = false;
            if (!FJob.FChanged)
                contexto.Editado = false; // saved
            if (contexto.Fechado) {
                ConferirAlteracoesDescartadas(contexto);
                return FDesfecho.CodigoSaida();
            }
        }
    }

    // A script that ends before it answers the save question loses its edits: that is no success. Changes
    // of the program's own (a converted database list, empty source lines that a run removed) are made again
    // at the next start.
    void ConferirAlteracoesDescartadas(const TContextoComando& _AContexto) {
        if (!_AContexto.Editado || !FJob.FChanged || FJob.FModoAutomatico || !FLeitor.Fim())
            return;
        FErro << "As alterações de \"" << FJob.FNomeArquivo
              << "\" não foram gravadas: a entrada terminou antes da resposta." << std::endl;
        FDesfecho.AlteracoesPerdidas();
    }

    TLeitorLinhas FLeitor;
    TInterfaceConsole FInterface;
    TnfrmBackup FJob;
    std::ostream& FSaida;
    std::ostream& FErro;
    const TOpcoesConsole& FOpcoes;
    TExibidorMensagem FExibidorAnterior;
    TDesfechoPrograma FDesfecho;
};

} // namespace

int ExecutarProgramaConsole(const std::vector<std::string>& _AArgumentos, plataforma::TCanalEntrada& _AEntrada,
                            std::ostream& _ASaida, std::ostream& _AErro, const TOpcoesConsole& _AOpcoes) {
    TProgramaConsole programa(_AEntrada, _ASaida, _AErro, _AOpcoes);
    return programa.Executar(TArgumentos(_AArgumentos));
}

TOpcoesConsole OpcoesDoPrograma() {
    TOpcoesConsole opcoes;
    // A double-click on a job file opens the window program (ourselves, or the one beside us), never a
    // console without a terminal.
    const std::string janela = plataforma::PastaPrograma() + "resgard";
    if (ArquivoExiste(janela))
        opcoes.CaminhoPrograma = janela;
    opcoes.PastaPrograma = plataforma::PastaPrograma();
    opcoes.Executar = ButtonIniciarResgardClick;
    opcoes.Cancelar = ButtonCancelarResgardClick;
    opcoes.Localidade = plataforma::LocalidadeDoUsuario();
    opcoes.SaidaTerminal = plataforma::EhTerminal(plataforma::TCanalPadrao::Saida);
    return opcoes;
}
