#pragma once

// The names and command lines of one database's backup and rebuild with gbak. No line ever carries the
// password: the tools get it in their environment (see GbakExecucao.h), straight from the entry.
//
// gbak writes no log file of its own (-y): what it says comes back on its output, which the run captures and
// then writes into the log file beside the backup or the database. A log that gbak kept itself was lost on a
// full disk together with the reason of the failure, and gbak went on by itself after a killed run; writing
// into our pipe it ends with us.

#include "platform/NomesProgramas.h"

#include <memory>
#include <string>
#include <vector>

class TfraFbBase;
struct TLocalBase;

// The tools' names on this platform; the statistics tool by its usual name (others in cProgramasGstat).
inline constexpr const char* cGbak = plataforma::cProgramaGbak;
inline constexpr const char* cGfix = plataforma::cProgramaGfix;
inline constexpr const char* cGstat = plataforma::cProgramasGstat[0];

// The backup file's name from the connection text: separators become "_", the options go, and a
// three-letter extension is dropped.
std::string NomeArquivoBackupFirebird(const TfraFbBase& _AEntrada);
// ".GBK" for a ".gdb" database, ".FBK" otherwise.
std::string ExtensaoBackupFirebird(const TfraFbBase& _AEntrada);
// The backup files' names of a run's entries, in their order: each entry's own name, unless an earlier entry
// of the run has it already (two databases of one folder whose path has a blank): such an entry gets its
// number (from 1) before the extension, "..._relatório_2.FBK", so no backup overwrites another's.
std::vector<std::string> NomesBackupsFirebird(const std::vector<std::unique_ptr<TfraFbBase>>& _AEntradas);

// What the tools and the client connect with: server/port:database (the database alone without a server),
// the entry's user (SYSDBA when empty) and its password (the configured default when empty).
std::string ConexaoFirebird(const TfraFbBase& _AEntrada);
std::string UsuarioFirebird(const TfraFbBase& _AEntrada);
std::string SenhaFirebird(const TfraFbBase& _AEntrada);

// The server's service manager ("server/port:service_mgr"): with it gbak works inside the server process,
// which then opens the database, the backup file and the new database itself, on its own machine.
std::string ConexaoServicoFirebird(const TLocalBase& _ALocal);

// Every path, the connection text and the user stand in double quotes, so blanks and accents go through.
// With _AServico (a server on this machine) the backup runs through the service manager, on the database's
// file path; without it over the connection text.
std::string LinhaBackupGbak(const TfraFbBase& _AEntrada, const std::string& _ABackup, const TLocalBase* _AServico);
// The rebuild of the entry's database from _ABackup into the database file _ABaseNova (beside the live one).
std::string LinhaRestauracaoGbak(const TfraFbBase& _AEntrada, const TLocalBase& _ALocal, const std::string& _ABackup,
                                 const std::string& _ABaseNova, bool _AServico);
// A tool's line as messages show it: the line itself (which has no password) and a "-PAS *****" that tells
// a password goes along.
std::string LinhaParaMensagem(const std::string& _ALinha);
// Where the rebuild keeps the replaced database: the first ".fdb" (any case) turned into "velho.fdb", or
// ".velho" added to a path without one.
std::string CaminhoBaseVelha(const std::string& _ABase);
// Where the rebuild writes the new database: the first ".fdb" (any case) turned into "novo.fdb", or
// ".novo" added to a path without one.
std::string CaminhoBaseNova(const std::string& _ABase);
