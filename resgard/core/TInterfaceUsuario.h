#pragma once

// Everything the job asks of a window: boxes, dialogs, the status line, the progress bar, the countdown and
// "handle the waiting messages". The Qt window, the console front end and the tests' scripted double each
// implement it.

#include "platform/Agendador.h"

#include <cstdint>
#include <optional>
#include <string>

enum class TResposta { Sim, Nao, Cancelar };

class TInterfaceUsuario {
public:
    virtual ~TInterfaceUsuario() = default;

    // Message box with an OK button; waits.
    virtual void MostrarMensagem(const std::string& _ATexto) = 0;
    // The window's default error handler: an error box; waits.
    virtual void MostrarErro(const std::string& _ATexto) = 0;
    // Confirmation with the buttons Yes and No (or Yes, No and Cancel).
    virtual TResposta Confirmar(const std::string& _ATexto, bool _AComCancelar = false) = 0;
    // Question box with the buttons Yes and No, the question icon and the given title.
    virtual TResposta Perguntar(const std::string& _ATexto, const std::string& _ATitulo) = 0;
    // The save-file dialog on the proposed path; nothing when the user cancels.
    virtual std::optional<std::string> EscolherArquivoGravar(const std::string& _AProposto,
                                                             const std::string& _AExtensaoPadrao) = 0;
    // The folder picker; nothing when the user cancels.
    virtual std::optional<std::string> EscolherPasta(const std::string& _ATitulo) = 0;
    // The hibernation countdown; true when it answered Yes (the user, or the countdown by itself).
    virtual bool ContagemHibernar() = 0;
    // The editor of a scheduled task's three groups (task, schedule, settings); changes it in place and
    // returns when the user closes it, whatever was pressed. A front end without an editor keeps the task.
    virtual void EditarTarefa(plataforma::TTarefa&) {}

    // The failures that a run collected, at its end: a message box with an OK button; waits.
    virtual void MostrarErrosExecucao(const std::string& _ATexto) { MostrarMensagem(_ATexto); }
    // The offer to repeat the failed copies: a question box whose text is the failures, Yes or No.
    virtual TResposta PerguntarRepetirCopias(const std::string& _ATexto, const std::string& _ATitulo) {
        return Perguntar(_ATexto, _ATitulo);
    }
    // A warning that asks nothing of the user (a job file that is no trustworthy job, opened all the same): a
    // window shows it in a box, a console prints it on standard error without waiting, so that a script's
    // next line is not taken for the box's answer.
    virtual void Avisar(const std::string& _ATexto) { MostrarMensagem(_ATexto); }
    // A failure that a run records without a box and goes on (a database's failure notice in an unattended
    // run): a window has nowhere to show it, a console prints it on standard error.
    virtual void RelatarFalha(const std::string&) {}
    // An entry of the unattended run's record (resgard/run/RegistroExecucao.h), as it goes into the job's log.
    // A console prints its own lines of the run already; a window program prints the entries on standard
    // output, so that the journal of a scheduled run has them too.
    virtual void MostrarRegistro(const std::string&) {}

    virtual void DefinirTitulo(const std::string& _ATitulo) = 0;
    // The status line (Label7), repainted at once.
    virtual void DefinirStatus(const std::string& _ATexto) = 0;
    // A passing progress text in the status line (7-Zip's percentage and the file it packs), replaced
    // several times a second. A window shows it as any status; the console only in its progress line.
    virtual void DefinirStatusProgresso(const std::string& _ATexto) { DefinirStatus(_ATexto); }
    virtual void DefinirProgresso(int64_t _AMaximo, int64_t _APosicao) = 0;
    virtual void MostrarProgresso(bool _AVisivel) = 0;
    virtual void CursorEspera(bool _AEspera) = 0;
    // Handles the waiting messages (repaint, clicks, the cancel command).
    virtual void ProcessarMensagens() = 0;
    virtual void TrazerParaFrente() = 0;
    virtual void FocarIniciar() = 0;
};
