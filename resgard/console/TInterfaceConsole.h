#pragma once

// The job's boxes and progress on a terminal: prompts, questions, message boxes, the status line and the
// progress go to standard output; error boxes and every failure a run collects go to standard error, once,
// so that cron mail and the journal see them. The progress bar (and 7-Zip's passing progress texts) shows
// only when standard output is a terminal, as one line at the bottom that is rewritten in place a few times
// a second; a file or a pipe gets the status lines alone.

#include "resgard/console/TLeitorLinhas.h"
#include "resgard/core/TInterfaceUsuario.h"

#include <chrono>
#include <functional>
#include <iosfwd>

class TInterfaceConsole : public TInterfaceUsuario {
public:
    TInterfaceConsole(TLeitorLinhas& _ALeitor, std::ostream& _ASaida, std::ostream& _AErro, int _ASegundosContagem = 30,
                      bool _ATerminal = false);

    // Called when Ctrl-C was pressed during a run: the cancel button.
    std::function<void()> AoCancelar;

    void MostrarMensagem(const std::string& _ATexto) override;
    void MostrarErro(const std::string& _ATexto) override;
    void Avisar(const std::string& _ATexto) override;
    TResposta Confirmar(const std::string& _ATexto, bool _AComCancelar = false) override;
    TResposta Perguntar(const std::string& _ATexto, const std::string& _ATitulo) override;
    std::optional<std::string> EscolherArquivoGravar(const std::string& _AProposto,
                                                     const std::string& _AExtensaoPadrao) override;
    std::optional<std::string> EscolherPasta(const std::string& _ATitulo) override;
    bool ContagemHibernar() override;
    void EditarTarefa(plataforma::TTarefa& _ATarefa) override;
    void MostrarErrosExecucao(const std::string& _ATexto) override;
    TResposta PerguntarRepetirCopias(const std::string& _ATexto, const std::string& _ATitulo) override;
    void RelatarFalha(const std::string& _ATexto) override;
    void DefinirTitulo(const std::string& _ATitulo) override;
    void DefinirStatus(const std::string& _ATexto) override;
    void DefinirStatusProgresso(const std::string& _ATexto) override;
    void DefinirProgresso(int64_t _AMaximo, int64_t _APosicao) override;
    void MostrarProgresso(bool _AVisivel) override;
    void CursorEspera(bool) override {}
    void ProcessarMensagens() override;
    void TrazerParaFrente() override {}
    void FocarIniciar() override {}

private:
    TResposta Responder(const std::string& _ATexto, bool _AComCancelar);
    void Escrever(std::ostream& _AFluxo, const std::string& _ATexto);
    // Standard output for anything else than the progress line, which is taken off the screen first.
    std::ostream& Saida();
    void MostrarLinhaProgresso();
    void DesenharLinhaProgresso();
    void ApagarLinhaProgresso();

    TLeitorLinhas& FLeitor;
    std::ostream& FSaida;
    std::ostream& FErro;
    int FSegundosContagem;
    std::string FUltimoStatus;
    std::string FFalhasNaCaixa; // what the run's error box printed, which its retry question does not repeat
    bool FTerminal;
    int FUltimoPercentual = -1;
    bool FProgressoVisivel = true;
    std::string FTextoProgresso; // the passing progress text of the step in work, if it gave one
    bool FLinhaNaTela = false;   // it is on the screen, the cursor at its end
    std::chrono::steady_clock::time_point FUltimoProgresso{};
};

// Ctrl-C: during a run it is the cancel button; outside a run it ends the program without saving. SIGTERM and
// SIGHUP end the program at any time. Either way the children still running are ended with their process
// groups and the partial files are removed first (platform/Termino.h).
void InstalarTratamentoInterrupcao();
void DefinirEmExecucao(bool _AEmExecucao);
bool InterrupcaoPedida();
