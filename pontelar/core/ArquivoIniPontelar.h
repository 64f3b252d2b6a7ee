#pragma once

// The settings file that lies beside the program.

#include "pontelar/core/SyncthingVars_U.h"

#include <cstddef>
#include <string>

// A settings file is a few hundred bytes; anything above this is not one, and is not read into memory.
inline constexpr size_t cTamanhoMaximoIni = 1024 * 1024;

// The first file in _APasta (not in subfolders, in the order in which the file system lists the folder) whose
// extension, compared in upper case, is ".INI"; empty when there is none.
std::string ProcurarArquivoIni(const std::string& _APasta);

// Reads the seven keys of the section "Config" into _AVars (a missing key reads as empty) and the optional keys
// of ours into _AConfig. Raises EErro when the file cannot be read, is larger than cTamanhoMaximoIni, has no
// section "Config", or holds an optional key with a value that cannot be read (ConferirConfiguracoes checks the
// values themselves).
void LerArquivoIni(const std::string& _AArquivo, TSyncthingVars& _AVars, TConfiguracaoSyncthing& _AConfig);
