#pragma once

// The job window: the job's settings as widgets bound to the job by name, the database rows, the run's
// buttons, progress bar and status line, and the boxes and dialogs the job asks for (TInterfaceUsuario).

#include "common/nUtilMini.h"
#include "platform/Energia.h"
#include "platform/Localidade.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/gui/JanelaBandas.h"
#include "resgard/run/DesfechoPrograma.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class TLigacaoControles;
class TLinhaFbBase;

struct TOpcoesJanela {
    std::vector<std::string> Argumentos; // the command line after the program's name
    std::string CaminhoPrograma;         // the running program, for the file-type registration
    std::string PastaPrograma;           // with its trailing separator: the default job file and the help file
    int PeriodoContagemMs = 1000;        // one step of the hibernation countdown
    plataforma::TLocalidade Localidade = plataforma::LocalidadeC();
    plataforma::TEnergia* Energia = &plataforma::EnergiaDoSistema();
};

class TJanelaBackup : public QWidget, public TInterfaceUsuario, private TObservadorTrabalho {
    Q_OBJECT

public:
    explicit TJanelaBackup(TOpcoesJanela _AOpcoes);
    ~TJanelaBackup() override;

    TnfrmBackup& Job() { return FJob; }
    // Like the console's exit status: 2 when the start-up or a run ended with an error; else 1 when the last
    // run failed somewhere; else 0.
    int Resultado() const { return FDesfecho.CodigoSaida(); }
    // A run goes on, from the click on the start button to its last box.
    bool Executando() const { return FExecutando; }

    // The boxes and dialogs (modal on this window).
    void MostrarMensagem(const std::string& _ATexto) override;
    void MostrarErro(const std::string& _ATexto) override;
    TResposta Confirmar(const std::string& _ATexto, bool _AComCancelar = false) override;
    TResposta Perguntar(const std::string& _ATexto, const std::string& _ATitulo) override;
    std::optional<std::string> EscolherArquivoGravar(const std::string& _AProposto,
                                                     const std::string& _AExtensaoPadrao) override;
    std::optional<std::string> EscolherPasta(const std::string& _ATitulo) override;
    bool ContagemHibernar() override;
    void EditarTarefa(plataforma::TTarefa& _ATarefa) override;
    // The unattended run's record on standard output: a scheduled run's journal gets it.
    void MostrarRegistro(const std::string& _ATexto) override;
    void RelatarFalha(const std::string& _ATexto) override;
    // The window itself.
    void DefinirTitulo(const std::string& _ATitulo) override;
    void DefinirStatus(const std::string& _ATexto) override;
    void DefinirProgresso(int64_t _AMaximo, int64_t _APosicao) override;
    void MostrarProgresso(bool _AVisivel) override;
    void CursorEspera(bool _AEspera) override;
    void ProcessarMensagens() override;
    void TrazerParaFrente() override;
    void FocarIniciar() override;

signals:
    // The start-up steps are done (the window waits for the user, or the unattended run has ended).
    void InicioConcluido();

protected:
    void showEvent(QShowEvent* _AEvento) override;
    void closeEvent(QCloseEvent* _AEvento) override;
    bool eventFilter(QObject* _AObjeto, QEvent* _AEvento) override;

private:
    // The window's default error handler around a user action; false when the action ended with an error.
    bool Tratar(const std::function<void()>& _AAcao);
    void LigarBotoes();
    void FormActivate();
    void ExecutarTrabalho();
    void ButtonIniciarResgardClick();
    void ButtonDelClick();
    void AoMudarFoco(QWidget* _ANovo);
    void SincronizarLinhas();
    void OrdenarTabulacao();
    // "&Iniciar" and "Ad&icionar" share Alt+I: it adds a row from within the rows and starts the run elsewhere.
    bool AtalhoIniciar(QObject* _AObjeto, QEvent* _AEvento);
    // The size the window wants and the least its bands need.
    QSize TamanhoMinimo() const;
    TLinhaFbBase* LinhaDaEntrada(const TfraFbBase& _AEntrada) const;

    void ControleMudou(TControle& _AControle) override;
    void HabilitacaoMudou(TControle& _AControle) override;
    void EntradasMudaram() override;
    void CampoEntradaMudou(TfraFbBase& _AEntrada, TControle& _ACampo) override;

    TOpcoesJanela FOpcoes;
    TnfrmBackup FJob;
    TControlesJanela FControles;
    TLigacaoControles* FLigacao = nullptr;
    std::vector<TLinhaFbBase*> FLinhas;
    // The row, and its field, that held the focus before the focus went to "Deleta&r".
    QPointer<TLinhaFbBase> FLinhaFocada;
    QString FCampoFocado;
    TExibidorMensagem FExibidorAnterior;
    bool FInicioAgendado = false;
    bool FExecutando = false;
    bool FCursorEspera = false;
    TDesfechoPrograma FDesfecho;
};
