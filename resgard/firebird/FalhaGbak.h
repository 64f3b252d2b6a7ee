#pragma once

// How a failure of the database stage is told: the failure's text (the tool's exit code, the entry, and what
// the tool said), an error in an interactive run, and in an unattended one a notice, a line on the front end
// and an entry of the run's record.

#include <cstdint>
#include <string>

class TnfrmBackup;
class TfraFbBase;
struct TExecucaoGbak;

struct TFalha {
    const char* Etapa;      // "Backup:" or "Restore:"
    const char* Titulo;     // the notice's title
    const char* Introducao; // the notice text's first line
};
extern const TFalha cFalhaBackup;
extern const TFalha cFalhaRestore;

// The exit code as a signed number, as the failure texts give it.
std::string CodigoFalha(uint32_t _ACodigo);

// What gbak said, for a failure's text: its output (FLogGBak) cut to its first and last lines when it is long,
// with a line that tells how many were left out and where the whole log is, a line that tells the signal that
// ended it, and why its log could not be written. "gbak.exe não Encontrado." only when gbak could not be
// started.
std::string SaidaFalhaGbak(const TnfrmBackup& _AJob, const TExecucaoGbak& _AExecucao);

// At most this many lines of a tool's output go into a failure's text.
inline constexpr size_t cMaximoLinhasFalha = 40;

// Writes what gbak said (FLogGBak) into its log file, in place of one of an earlier run. Returns "" or why the
// log could not be written (a full disk: the failure's text then still has the output).
std::string GravarLogGbak(const TnfrmBackup& _AJob, const std::string& _ALog);

// An interactive run ends with the error; an unattended one reports it on the front end, keeps the text in
// _ARelatada for the run's record, marks the run as failed and leaves the notice. A notice that cannot be
// written is an error of the run (EscreverAviso).
void RelatarFalha(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, const TFalha& _AFalha, const std::string& _ACodigo,
                  const std::string& _ASaida, std::string& _ARelatada);

// The notice of an unattended run. One that cannot be written (the first database missing, a wrong password)
// stops nothing: it becomes an entry of the run's errors ("Aviso não gravado: "), which the front end shows on
// standard error and the run's record keeps, and the run goes on with the next database.
void EscreverAviso(TnfrmBackup& _AJob, const std::string& _ATitulo, const std::string& _ATexto);
