#pragma once

// Keeps gbak, gfix and the messages file in step with the installed Firebird client: the program's folder may
// hold several builds of each, named after their versions (gbak_3.0.11, gfix_3.0, firebird_2.5.msg), and the
// best match is copied over the file in use.

#include <string>

// The client library's version ("3.0.11.33637"), or "" when it cannot be told.
std::string VersaoClienteFirebird();
// The version of a file: a Firebird tool's own report of itself ("gbak -z"); the client library's for the
// bare name "fbclient.dll"; "" for anything else.
std::string VersaoArquivo(const std::string& _AArquivo);
// The version that a messages file's fifth byte tells; "" when it cannot be read.
std::string VersaoFirebirdMsg(const std::string& _AArquivo);
// The build beside _AArquivo whose name carries the most precise prefix of _AVersao, or "".
std::string ArquivoVersaoAproximada(const std::string& _AVersao, const std::string& _AArquivo);
// Copies _AOrigem over _ADestino, keeping the replaced file under its own versioned name.
void RenomearArqVerAproximada(const std::string& _ADestino, const std::string& _AOrigem);

// The whole alignment for the running program.
void AlinharVersoesFirebird();
// The same for a given program folder, Firebird root folder and client version (with trailing separators).
void AlinharVersoesFirebird(const std::string& _APastaPrograma, const std::string& _APastaRaiz,
                            const std::string& _AVersaoCliente);
// Folders that the system's package manager owns: the alignment never writes there.
bool PastaDoSistema(const std::string& _APasta);
