/*
 * Runs gbak for one database's backup or restore and records its log. Executar clears the old log,
 * runs the command and keeps the log once gbak has started. FazerBackupGbak and
 * FazerRestauracaoGbak first try the service-manager line when UsarServicoFirebird allows it, and
 * fall back to the network line when the server could not reach the file. MensagemPausaRestauracao
 * builds the text shown before a restore from the same command line.
 */
#include "resgard/firebird/BackupGbak.h"

#include "common/ExecutarCapturando.h"
#include "common/U_Funcoes.h"
#include "platform/Arquivo.h"
#include "platform/Maquina.h"
#include "platform/OperacoesArquivo.h"
#include "platform/Termino.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/FalhaGbak.h"
#include "resgard/firebird/GbakExecucao.h"
#include "resgard/firebird/GbakLinhas.h"
#include "resgard/firebird/LocalBase.h"

#include <cstdio>

namespace {

// gbak through the service manager could not open the backup file or its own output: the server's user may
// not write (or read) there.
bool ServidorSemAcesso(const std::string& _ASaida) {
    // Matches gbak's English error text; callers treat any other failure as final and do not retry
    // it.
    return _ASaida.find("cannot open backup file") != std::string::npos ||
           _ASaida.find("cannot open status and error output file") != std::string::npos;
}

// Opens the file and reads one byte, so a file that exists but is empty, or that this process may
// not read, counts as unreadable.
bool Legivel(const std::string& _AArquivo) {
    plataforma::TArquivo arquivo;
    char byte;
    size_t lidos = 0;
    return arquivo.Abrir(_AArquivo, {}) == 0 && arquivo.Ler(&byte, 1, lidos) == 0 && lidos == 1;
}

TExecucaoGbak Executar(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, const std::string& _ALinha,
                       const std::string& _ALog, const std::function<void(int64_t)>& _AIniciado) {
    TExecucaoGbak execucao;
    execucao.Log = _ALog;
    // The previous log is removed first, so a log left behind never passes for this run's.
    plataforma::ApagarArquivo(_ALog);
    execucao.Codigo = ExecutarGbak(_AJob, _AEntrada, _ALinha, _AIniciado);
    // When gbak never started there is no log to write: LogGravado stays false and ErroLog stays
    // empty.
    if (execucao.Codigo != cCodigoNaoIniciado) {
        execucao.ErroLog = GravarLogGbak(_AJob, _ALog);
        execucao.LogGravado = execucao.ErroLog.empty();
    }
    return execucao;
}

} // namespace

// All three must hold: a server name, an absolute path, and that server being this machine.
bool UsarServicoFirebird(const TLocalBase& _ALocal, const std::string& _ACaminhoNoServidor) {
    return !_ALocal.Servidor.empty() && CaminhoAbsolutoBase(_ACaminhoNoServidor) &&
           plataforma::EhEstaMaquina(_ALocal.Servidor);
}

void NotaExecucao(TnfrmBackup& _AJob, const std::string& _ATexto) {
    if (_AJob.FObservadorExecucao != nullptr)
        _AJob.FObservadorExecucao->Nota(_ATexto);
}

TExecucaoGbak FazerBackupGbak(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, const TLocalBase& _ALocal,
                              const std::string& _ABackup, const std::function<void(int64_t)>& _AIniciado) {
    const std::string log = _ABackup + ".log";
    // A termination signal that ends the program removes the partial backup, as it removes a partial archive.
    const plataforma::TArquivoTermino parcial(_ABackup);
    if (UsarServicoFirebird(_ALocal, _ABackup)) {
        TExecucaoGbak execucao =
            Executar(_AJob, _AEntrada, LinhaBackupGbak(_AEntrada, _ABackup, &_ALocal), log, _AIniciado);
        // A success counts only if this program can read the result, since the server wrote it as
        // its own user. A zero code with an unreadable file falls through to the network retry.
        if (execucao.Codigo == 0 && Legivel(_ABackup))
            return execucao;
        // Failures other than the server's lack of access are final: the partial file is removed
        // and the result returned without a retry.
        if (execucao.Codigo != 0 && !ServidorSemAcesso(_AJob.FLogGBak)) {
            plataforma::ApagarArquivo(_ABackup);
            return execucao;
        }
        NotaExecucao(_AJob, "Base " + _AEntrada.AsText(false) + ": o servidor não pôde gravar o backup em " +
                                PastaDoCaminho(_ABackup) +
                                " de modo que este programa o leia; backup feito pela rede.");
        // The file the server left is removed before gbak, working over the connection, writes it
        // again.
        plataforma::ApagarArquivo(_ABackup);
    }
    TExecucaoGbak execucao = Executar(_AJob, _AEntrada, LinhaBackupGbak(_AEntrada, _ABackup, nullptr), log, _AIniciado);
    if (execucao.Codigo != 0)
        plataforma::ApagarArquivo(_ABackup);
    return execucao;
}

TExecucaoGbak FazerRestauracaoGbak(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, const TLocalBase& _ALocal,
                                   const std::string& _ABackup, const std::string& _ABaseNova,
                                   const std::function<void(int64_t)>& _AIniciado) {
    // The log goes beside the live database, not beside the backup, so it never takes the backup's
    // own log name.
    const std::string log = _ALocal.Arquivo + ".log";
    if (UsarServicoFirebird(_ALocal, _ABackup)) {
        TExecucaoGbak execucao = Executar(
            _AJob, _AEntrada, LinhaRestauracaoGbak(_AEntrada, _ALocal, _ABackup, _ABaseNova, true), log, _AIniciado);
        if (execucao.Codigo == 0 || !ServidorSemAcesso(_AJob.FLogGBak))
            return execucao;
        NotaExecucao(_AJob, "Base " + _AEntrada.AsText(false) + ": o servidor não pôde ler o backup " + _ABackup +
                                "; restauração feita pela rede.");
    }
    return Executar(_AJob, _AEntrada, LinhaRestauracaoGbak(_AEntrada, _ALocal, _ABackup, _ABaseNova, false), log,
                    _AIniciado);
}

std::string MensagemPausaRestauracao(const TfraFbBase& _AEntrada, const TLocalBase& _ALocal,
                                     const std::string& _ABackup, const std::string& _ABaseNova) {
    // The line shown is the service-manager one whenever UsarServicoFirebird allows it, even
    // though the restore may later fall back to the network line.
    return "Restaurar \r\nBase: " + _ABackup + "\r\nBackup: " +
           LinhaParaMensagem(
               LinhaRestauracaoGbak(_AEntrada, _ALocal, _ABackup, _ABaseNova, UsarServicoFirebird(_ALocal, _ABackup)));
}
