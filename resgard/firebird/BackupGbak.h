#pragma once

// One gbak backup or restore of a database, with its log file. On a server of this machine gbak works through
// the server's service manager: the rows then never cross the network protocol (a restore takes a tenth of
// the time, a backup half), and the server opens the backup file and the new database itself, as its own
// user. A server that cannot write (or read) where the backup goes is told in the run's record, and the work
// is done the way a server on another machine gets it: over the connection, the files opened by gbak.

#include <cstdint>
#include <functional>
#include <string>

class TnfrmBackup;
class TfraFbBase;
struct TLocalBase;

struct TExecucaoGbak {
    uint32_t Codigo = 0;
    std::string Log; // the log file
    bool LogGravado = false;
    std::string ErroLog; // why the log could not be written
};

// True when gbak can work through the service manager: a server of this machine, and an absolute path for
// the file that the server opens (its working folder is not ours).
bool UsarServicoFirebird(const TLocalBase& _ALocal, const std::string& _ACaminhoNoServidor);

// Backs the entry's database up into _ABackup, its log beside it (_ABackup + ".log"). _AIniciado is told each
// gbak's process id as it starts. A backup that failed leaves no file.
TExecucaoGbak FazerBackupGbak(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, const TLocalBase& _ALocal,
                              const std::string& _ABackup, const std::function<void(int64_t)>& _AIniciado = {});

// Makes the new database _ABaseNova from _ABackup, its log beside the live database (_ALocal.Arquivo + ".log").
TExecucaoGbak FazerRestauracaoGbak(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, const TLocalBase& _ALocal,
                                   const std::string& _ABackup, const std::string& _ABaseNova,
                                   const std::function<void(int64_t)>& _AIniciado = {});

// The pause switch's message before the restore: the backup and the restore's command line.
std::string MensagemPausaRestauracao(const TfraFbBase& _AEntrada, const TLocalBase& _ALocal,
                                     const std::string& _ABackup, const std::string& _ABaseNova);

// A line of the run's record (FObservadorExecucao), when it keeps one.
void NotaExecucao(TnfrmBackup& _AJob, const std::string& _ATexto);
