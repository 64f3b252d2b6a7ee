#pragma once

// The names and command lines of one database's backup and rebuild with gbak.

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
// " -USER SYSDBA " and " -PAS <default> ", each only when the connection text carries no such option.
std::string OpcaoUsuarioPadrao(const TfraFbBase& _AEntrada);
std::string OpcaoSenhaPadrao(const TfraFbBase& _AEntrada);

std::string LinhaBackupGbak(const TfraFbBase& _AEntrada, const std::string& _ABackup, const std::string& _ALog);
std::string LinhaRestauracaoGbak(const TfraFbBase& _AEntrada, const std::string& _ABackup, const std::string& _ALog);
// The database path with its first ".fdb" (any case) turned into "velho.fdb".
std::string CaminhoBaseVelha(const std::string& _ABase);
// The line with every password option's value shown as "*" (for messages).
std::string OcultarSenhasDaLinha(const std::string& _ALinha);
