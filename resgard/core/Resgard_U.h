#pragma once

// The job window without a window: the job's settings, each a named control whose name is its key in the
// job file, the ordered database entries, and the state of the run in progress. Windows and other front
// ends show it through TInterfaceUsuario and follow its changes through TObservadorTrabalho.

#include "common/nComponentes.h"
#include "common/nFormatoDataHora.h"
#include "platform/Energia.h"
#include "platform/Localidade.h"
#include "resgard/core/TInterfaceUsuario.h"
#include "resgard/core/TObservadorExecucao.h"
#include "resgard/core/fraFbBase_U.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TnfrmBackup;

class TObservadorTrabalho {
public:
    virtual ~TObservadorTrabalho() = default;
    // A setting's value changed, by the user or by the program.
    virtual void ControleMudou(TControle&) {}
    // A control was enabled or disabled.
    virtual void HabilitacaoMudou(TControle&) {}
    // Database entries were added or removed.
    virtual void EntradasMudaram() {}
    // A field of one database entry changed.
    virtual void CampoEntradaMudou(TfraFbBase&, TControle&) {}
};

// The progress bar's state.
struct TBarraProgresso {
    int64_t Maximo = 100;
    int64_t Posicao = 0;
    bool Visivel = true;
};

class TnfrmBackup : public TDonoComponentes {
public:
    explicit TnfrmBackup(TInterfaceUsuario& _AInterface);
    ~TnfrmBackup() override;

    std::string NomeComponente() const override { return "nfrmBackup"; }
    TInterfaceUsuario& Interface() const { return FInterface; }

    void AdicionarObservador(TObservadorTrabalho* _AObservador);
    void RemoverObservador(TObservadorTrabalho* _AObservador);

    // Settings, declared in the order of the job file's keys, which is the order a new file gets.
    TControleLinhas MemoLinhaComando;
    TControleLinhas MemoBackup;
    TControleLinhas MemoExclusao;
    TControleLinhas EditDestino;
    TControleTexto EditMascara;
    TControleMarca CheckBoxDelLocal;
    TControleTexto EditSenhaZip;
    TControleMarca CheckBoxHibernar;
    TControleMarca CheckBoxUsar7Zip;
    TControlePagina PageControl1;
    TControleMarca CheckBoxCopiarServidor;
    TControleTexto EditSenhaServidor;
    TControleTexto EditUsuario;
    TControleTexto EditHost;
    TControleTexto EditDiretorio;
    TControleMarca CheckBoxModoPassivo;
    TControleMarca CheckBoxEnviarEmail;
    TControleTexto EditEmailSenha;
    TControleTexto EditEmailUsuario;
    TControleTexto EditEmailHost;
    TControleTexto EditEmails;
    TControleTexto EditDivdirAnexo;
    TControleMarca CheckBoxRestore;

    // Database entries, in backup order; the first one also receives the notices.
    const std::vector<std::unique_ptr<TfraFbBase>>& Entradas() const { return FEntradas; }
    TfraFbBase& AdicionarBaseFb();
    void RemoverTodasEntradas();
    void ButtonAddClick();
    // Deletes the given entry (the one that had the focus); nothing for an entry that is not ours or none.
    void ButtonDelClick(TfraFbBase* _AEntrada);

    // Change handlers.
    void MemoFirebirdChange();
    void CheckBoxCopiarServidorClick();
    void CheckBoxUsar7ZipClick();

    // The job file. Loading takes what it can; _AProblemas, when given, gets what makes the file no trustworthy
    // job (a file without the main section, a stored password that does not decipher), each naming the file.
    bool CarregarOrigemDestino(const std::string& _AArquivo, std::vector<std::string>* _AProblemas = nullptr);
    void GravarOrigemDestino(const std::string& _AArquivo);
    void ConfirmarGravacao();
    // Closing: asks to save a changed job (not in unattended mode). Errors of the save pass through.
    void FormClose();

    // The window's own controls that are no settings.
    void DefinirTitulo(const std::string& _ATitulo);
    const std::string& Titulo() const { return FTitulo; }
    void DefinirStatus(const std::string& _ATexto);
    // A passing progress text in the status line (see TInterfaceUsuario::DefinirStatusProgresso).
    void DefinirStatusProgresso(const std::string& _ATexto);
    const std::string& Label7() const { return FLabel7; }
    void DefinirProgressoMaximo(int64_t _AMaximo);
    void DefinirProgressoPosicao(int64_t _APosicao);
    void MostrarProgresso(bool _AVisivel);
    const TBarraProgresso& ProgressBarResgard() const { return FProgresso; }

    // Run fields.
    std::string FNomeArquivo;
    bool FModoAutomatico = false;
    bool FChanged = false;
    std::string FDirDestino;
    std::string FErro;
    std::string FLogGBak;
    std::string FLogCmd;
    std::string FFile7Zip;
    std::string FPassword;
    bool Em7Zip = false;
    bool EmZip = false;
    bool EmFTP = false;
    bool Cancel7Zip = false;
    // The user confirmed a cancel while the internal ZIP writer works: the archive in work is dropped.
    bool CancelZip = false;
    // The user confirmed a cancel while the FTP stage uploads: the upload ends and the stage with it.
    bool CancelFTP = false;
    // The last run failed somewhere: a failure left in its error text after the retry question, or a
    // failure notice written for a database (the console's exit status tells it).
    bool FUltimaExecucaoFalhou = false;
    // Follows the run's outcomes (the unattended run's record); none: nobody keeps an account.
    TObservadorExecucao* FObservadorExecucao = nullptr;

    // How dates and numbers are written (the front end fills it from the user's locale), the clock that
    // names the archives, and the power request of the hibernation offer.
    plataforma::TLocalidade FLocalidade = plataforma::LocalidadeC();
    std::function<TDataHora()> FRelogio = DataHoraLocalAtual;
    plataforma::TEnergia* FEnergia = &plataforma::EnergiaDoSistema();
    // The scheduler of the scheduling button; none: the system's, chosen at its first use.
    plataforma::TAgendador* FAgendador = nullptr;

protected:
    void ControleMudou(TControle& _AControle) override;
    void HabilitacaoMudou(TControle& _AControle) override;

private:
    void AvisarEntradas();
    void AjustarCamposFTP();

    TInterfaceUsuario& FInterface;
    std::vector<std::unique_ptr<TfraFbBase>> FEntradas;
    std::vector<TObservadorTrabalho*> FObservadores;
    std::string FTitulo = "Mardeno - Backup";
    std::string FLabel7 = "Arquivos";
    TBarraProgresso FProgresso;
};

// The window title: "Mardeno - Backup".
inline constexpr const char* cTituloJanela = "Mardeno - Backup";
