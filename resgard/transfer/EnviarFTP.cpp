#include "resgard/transfer/EnviarFTP.h"

#include "common/Texto.h"
#include "common/nUtilMini.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/transfer/ConexaoFtp.h"

#include <exception>

namespace {

constexpr int64_t cPortaFtp = 21;

// EmFTP is true while the uploads run, and false again however they end; a cancel counts only in between.
class TMarcaEmFtp {
public:
    explicit TMarcaEmFtp(TnfrmBackup& _AJob) : FJob(_AJob) {
        FJob.CancelFTP = false;
        FJob.EmFTP = true;
    }
    ~TMarcaEmFtp() {
        FJob.EmFTP = false;
        FJob.CancelFTP = false;
    }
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

// The user confirmed the cancel command during an upload.
class ECancelamentoFtp : public std::exception {
public:
    const char* what() const noexcept override { return "Envio cancelado pelo usuário."; }
};

void EnviarArquivo(TnfrmBackup& _AJob, TConexaoFtp& _AFtp, const std::string& _ANome) {
    _AJob.DefinirStatus("FTP: " + _AJob.FDirDestino + _ANome);
    _AFtp.Enviar(
        _AJob.FDirDestino + _ANome, _ANome, [&](int64_t _ATotal) { _AJob.DefinirProgressoMaximo(_ATotal); },
        [&](int64_t _AEnviados) {
            _AJob.DefinirProgressoPosicao(_AEnviados);
            _AJob.Interface().ProcessarMensagens();
            if (_AJob.CancelFTP)
                throw ECancelamentoFtp();
        });
}

// After a failed upload: a new connection into the same folder, and the part of the file that reached the
// server is deleted there, so that nobody takes it for a good backup. A delete that fails is told in the
// upload's entry; a new connection that fails ends the stage.
void RecomecarAposFalha(TnfrmBackup& _AJob, TConexaoFtp& _AFtp, const std::vector<std::string>& _APasta,
                        const std::string& _ANome, std::string _AEntrada) {
    const bool parcial = _AFtp.EnvioIniciado();
    _AFtp.Desconectar();
    try {
        _AFtp.Conectar();
        _AFtp.EntrarPastas(_APasta);
    } catch (...) {
        AcrescentarTexto(_AJob.FErro,
                         _AEntrada + (parcial ? "; o arquivo incompleto pode ter ficado no servidor" : ""));
        throw;
    }
    if (parcial) {
        try {
            _AFtp.Apagar(_ANome);
        } catch (const std::exception& erro) {
            _AEntrada += "; o arquivo incompleto não foi apagado do servidor: " + std::string(erro.what());
        }
    }
    AcrescentarTexto(_AJob.FErro, _AEntrada);
}

// A failed upload is reported and the next one follows; a cancel ends the uploads.
void EnviarArquivos(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos, TConexaoFtp& _AFtp,
                    const std::vector<std::string>& _APasta) {
    TMarcaEmFtp emFtp(_AJob);
    for (const auto& grupo : _AGrupos)
        for (const std::string& nome : grupo->FileBackup) {
            try {
                EnviarArquivo(_AJob, _AFtp, nome);
            } catch (const ECancelamentoFtp& cancelamento) {
                RecomecarAposFalha(_AJob, _AFtp, _APasta, nome, "FTP: " + nome + " " + cancelamento.what());
                return;
            } catch (const std::exception& erro) {
                RecomecarAposFalha(_AJob, _AFtp, _APasta, nome, "FTP: " + nome + " " + erro.what());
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
