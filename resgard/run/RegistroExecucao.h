#pragma once

// The record of an unattended run, for the morning after a night's run: one block of lines appended to the
// job's log beside the job file ("Diario.rsg" writes "Diario.rsg.log"): the start, each database and archive
// with its outcome, the collected errors, the summary, and the exit status the program gives. It holds no
// password. Each line is written as it happens; a termination signal that ends the program writes its last
// line (SIGTERM when the schedule's time limit is reached), and a run killed outright leaves the lines up to
// that point.
// A log that has grown to cTamanhoMaximoRegistro is renamed "<log>.1" (replacing an older one) before a new
// record begins, so the two files stay within about twice that size.

#include "platform/Arquivo.h"
#include "platform/Termino.h"
#include "resgard/core/RegistroTrabalho.h"
#include "resgard/core/TObservadorExecucao.h"
#include "resgard/run/ArgumentosResgard.h"

#include <cstdint>
#include <optional>
#include <string>

class TnfrmBackup;

inline constexpr int64_t cTamanhoMaximoRegistro = 1024 * 1024;
// The run's errors can be long (7-Zip's output of every file it could not read); the record keeps their start.
inline constexpr size_t cTamanhoMaximoDetalhe = 64 * 1024;

// One entry of the job's log outside an unattended run's record (what an interactive start put right); a log
// that cannot be written is passed over.
void AcrescentarRegistroTrabalho(TnfrmBackup& _AJob, const std::string& _ATitulo, const std::string& _ADetalhe);

class TRegistroExecucao : public TObservadorExecucao {
public:
    // Opens the log of _AJob.FNomeArquivo, writes the start line and follows the job's run until it ends. A
    // log that cannot be written costs the run nothing: the front end is told once, and nothing is recorded.
    TRegistroExecucao(TnfrmBackup& _AJob, const TArgumentos& _AArgumentos);
    ~TRegistroExecucao() override;
    TRegistroExecucao(const TRegistroExecucao&) = delete;
    TRegistroExecucao& operator=(const TRegistroExecucao&) = delete;

    // The run ended: exit status 1 when it failed somewhere, else 0.
    void Concluir(bool _AFalhou);
    // The start-up or the run ended with this error (empty: the silent stop): exit status 2.
    void Erro(const std::string& _AMensagem);

    void BaseConcluida(const TfraFbBase& _AEntrada, const std::string& _AFalha) override;
    void ArquivoConcluido(const std::string& _ACaminho, bool _ACriado) override;
    void ErrosColetados(const std::string& _ATexto, bool _ARepeticao) override;
    void ResumoMostrado(const std::string& _ATexto) override;
    void Nota(const std::string& _ATexto) override;

private:
    // One entry: the time, our process id and the title on its first line, the detail's lines indented below.
    void Escrever(const std::string& _ATitulo, const std::string& _ADetalhe = {});
    void Gravar(const std::string& _ATexto);
    void AvisarNaoGravado(int _AErro);
    void Fim(int _ACodigo);

    TnfrmBackup& FJob;
    plataforma::TArquivo FArquivo;
    std::optional<plataforma::TLinhaTermino> FTermino; // after FArquivo: it goes before the file is closed
    bool FTerminado = false;
};
