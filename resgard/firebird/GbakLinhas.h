#pragma once

// The names and command lines of one database's backup and rebuild with gbak. No line ever carries the
// password: the tools get it in their environment (see GbakExecucao.h), straight from the entry.

#include <string>

class TfraFbBase;

// The tools' names on this platform.
#ifdef _WIN32
inline constexpr const char* cGbak = "gbak.exe";
inline constexpr const char* cGfix = "gfix.exe";
#else
inline constexpr const char* cGbak = "gbak";
inline constexpr const char* cGfix = "gfix";
#endif

// The backup file's name from the connection text: separators become "_", the options go, and a
// three-letter extension is dropped.
std::string NomeArquivoBackupFirebird(const TfraFbBase& _AEntrada);
// ".GBK" for a ".gdb" database, ".FBK" otherwise.
std::string ExtensaoBackupFirebird(const TfraFbBase& _AEntrada);

// What the tools and the client connect with: server/port:database (the database alone without a server),
// the entry's user (SYSDBA when empty) and its password (the configured default when empty).
std::string ConexaoFirebird(const TfraFbBase& _AEntrada);
std::string ConexaoFirebird(const TfraFbBase& _AEntrada, const std::string& _ABase);
std::string UsuarioFirebird(const TfraFbBase& _AEntrada);
std::string SenhaFirebird(const TfraFbBase& _AEntrada);

// Every path, the connection text and the user stand in double quotes, so blanks and accents go through.
std::string LinhaBackupGbak(const TfraFbBase& _AEntrada, const std::string& _ABackup, const std::string& _ALog);
// The rebuild of the entry's database from _ABackup into the database file _ABaseNova (beside the live one).
std::string LinhaRestauracaoGbak(const TfraFbBase& _AEntrada, const std::string& _ABackup,
                                 const std::string& _ABaseNova, const std::string& _ALog);
// A tool's line as messages show it: the line itself (which has no password) and a "-PAS *****" that tells
// a password goes along.
std::string LinhaParaMensagem(const std::string& _ALinha);
// Where the rebuild keeps the replaced database: the first ".fdb" (any case) turned into "velho.fdb", or
// ".velho" added to a path without one.
std::string CaminhoBaseVelha(const std::string& _ABase);
// Where the rebuild writes the new database: the first ".fdb" (any case) turned into "novo.fdb", or
// ".novo" added to a path without one.
std::string CaminhoBaseNova(const std::string& _ABase);
