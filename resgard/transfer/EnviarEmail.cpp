/*
 * Mails each archive of a run on its own, with a body that describes the job, and collects
 * failures in the job's error text instead of stopping.
 */
#include "resgard/transfer/EnviarEmail.h"

#include "common/nUtilMini.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/transfer/EnderecoServidor.h"
#include "resgard/transfer/nUtilEnviarEmailDireto.h"

#include <exception>

namespace {

// The window program and the console both go by this name in what they send.
constexpr const char* cNomePrograma = "resgard";

std::string CorpoDoJob(const TnfrmBackup& _AJob) {
    std::string conexoes;
    for (const auto& entrada : _AJob.Entradas())
        conexoes += entrada->AsText(false) + "\r\n";
    // The body is one connection per line, then the sources, the exclusions and the destination,
    // with empty lines between the blocks.
    return conexoes + "\r\n\r\n" + _AJob.MemoBackup.Texto() + "\r\n\r\n" + _AJob.MemoExclusao.Texto() + "\r\n\r\n" +
           _AJob.EditDestino.Texto();
}

void EnviarArquivo(const TnfrmBackup& _AJob, const std::string& _ANome) {
    // The first address of the list is the sender, and the whole list is the recipients. The split
    // size falls back to 0 when EditDivdirAnexo holds no number.
    const std::string emails = _AJob.EditEmails.Texto();
    EnviarEmailDireto(_AJob.EditEmailHost.Texto(), _AJob.EditEmailUsuario.Texto(), _AJob.EditEmailSenha.Texto(),
                      PrimeiroToken(emails, ";"), emails, "", "", "", std::string(cNomePrograma) + " " + _ANome,
                      CorpoDoJob(_AJob), _AJob.FDirDestino + _ANome, "text/plain",
                      LerInteiroDecimal(_AJob.EditDivdirAnexo.Texto(), 0), _AJob.FLocalidade);
}

} // namespace

void EnviarEmail(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos) {
    _AJob.DefinirStatus("Email");
    for (const auto& grupo : _AGrupos)
        for (const std::string& nome : grupo->FileBackup) {
            _AJob.DefinirStatus("Email: " + _AJob.FDirDestino + nome);
            try {
                EnviarArquivo(_AJob, nome);
            } catch (const std::exception& erro) {
                // Only std::exception is caught here; the failure is noted and the next archive
                // follows.
                AcrescentarTexto(_AJob.FErro, "Email: " + nome + " " + erro.what());
            }
        }
}
