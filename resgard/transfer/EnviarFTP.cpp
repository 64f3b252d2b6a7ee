#include "resgard/transfer/EnviarFTP.h"

#include "common/Texto.h"
#include "common/nUtilMini.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/transfer/ConexaoFtp.h"

#include <exception>

namespace {

constexpr int64_t cPortaFtp = 21;

// EmFTP is true while the uploads run, and false again however they end.
class TMarcaEmFtp {
public:
    explicit TMarcaEmFtp(TnfrmBackup& _AJob) : FJob(_AJob) { FJob.EmFTP = true; }
    ~TMarcaEmFtp() { FJob.EmFTP = false; }
    TMarcaEmFtp(const TMarcaEmFtp&) = delete;
    TMarcaEmFtp& operator=(const TMarcaEmFtp&) = delete;

private:
    TnfrmBackup& FJob;
};

TConfiguracaoFtp ConfiguracaoDoJob(const TnfrmBackup& _AJob) {
    TConfiguracaoFtp configuracao;
    configuracao.Endereco = SepararHostPorta(_AJob.EditHost.Texto(), cPortaFtp);
    configuracao.Usuario = _AJob.EditUsuario.Texto();
    configuracao.Senha = _AJob.EditSenhaServidor.Texto();
    configuracao.Passivo = _AJob.CheckBoxModoPassivo.Marcado();
    return configuracao;
}

// The folder setting keeps the "/" form from now on; changing it marks the job as changed.
std::vector<std::string> PastaDoJob(TnfrmBackup& _AJob) {
    _AJob.EditDiretorio.DefinirTexto(SubstituirTudo(_AJob.EditDiretorio.Texto(), "\\", "/"));
    return SegmentosPastaFtp(_AJob.EditDiretorio.Texto());
}

void EnviarArquivo(TnfrmBackup& _AJob, TConexaoFtp& _AFtp, const std::string& _ANome) {
    _AJob.DefinirStatus("FTP: " + _AJob.FDirDestino + _ANome);
    _AFtp.Enviar(
        _AJob.FDirDestino + _ANome, _ANome, [&](int64_t _ATotal) { _AJob.DefinirProgressoMaximo(_ATotal); },
        [&](int64_t _AEnviados) {
            _AJob.DefinirProgressoPosicao(_AEnviados);
            _AJob.Interface().ProcessarMensagens();
        });
}

// A failed upload is reported and followed by a new connection into the same folder; a failure of that new
// connection ends the stage.
void EnviarArquivos(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos, TConexaoFtp& _AFtp,
                    const std::vector<std::string>& _APasta) {
    TMarcaEmFtp emFtp(_AJob);
    for (const auto& grupo : _AGrupos)
        for (const std::string& nome : grupo->FileBackup) {
            try {
                EnviarArquivo(_AJob, _AFtp, nome);
            } catch (const std::exception& erro) {
                AcrescentarTexto(_AJob.FErro, "FTP: " + nome + " " + erro.what());
                _AFtp.Desconectar();
                _AFtp.Conectar();
                _AFtp.EntrarPastas(_APasta);
            }
        }
}

} // namespace

std::vector<std::string> SegmentosPastaFtp(const std::string& _APasta) {
    return DividirTexto(_APasta, "/");
}

void EnviarFTP(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos) {
    try {
        TConexaoFtp ftp(ConfiguracaoDoJob(_AJob));
        ftp.Conectar();
        _AJob.DefinirStatus("FTP");
        const std::vector<std::string> pasta = PastaDoJob(_AJob);
        ftp.EntrarPastas(pasta);
        EnviarArquivos(_AJob, _AGrupos, ftp, pasta);
        ftp.Desconectar();
    } catch (const std::exception& erro) {
        AcrescentarTexto(_AJob.FErro, "FTP: " + std::string(erro.what()));
    }
}
