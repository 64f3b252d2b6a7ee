#pragma once

// What a Firebird server of this machine has open: a backup or a restore that gbak started through the service
// manager goes on inside the server when gbak itself is gone (a killed run), until it is done. The server is
// asked by its own tool (fbsvcmgr), in a process of its own: after a termination signal the Firebird client of
// this process opens nothing more.

#include <optional>
#include <string>
#include <vector>

class TnfrmBackup;
class TfraFbBase;
struct TLocalBase;

// The database files the server has open (the service manager's list); nothing when it cannot be asked.
std::optional<std::vector<std::string>> BasesAbertasNoServidor(TnfrmBackup& _AJob, const TLocalBase& _ALocal,
                                                               const TfraFbBase& _AEntrada);

// Waits up to _ASegundos while the entry's server has _AArquivo open (a restore into it still going on).
// True when it is not open (or there is no server to have it: a local file, a server that does not answer).
// Keeps FLogGBak as it was.
bool AguardarArquivoFechadoNoServidor(TnfrmBackup& _AJob, const TLocalBase& _ALocal, const TfraFbBase& _AEntrada,
                                      const std::string& _AArquivo, int _ASegundos);
