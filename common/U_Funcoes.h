#pragma once

// File routines (write, copy, size, read-only test) and the texts of platform errors.

#include <cstdint>
#include <string>

// Writes _ATexto converted to the ANSI code page. An empty path gets a fresh name in the temporary folder.
// A read-only file, or an existing file without _ASobrescrever, is left alone. Raises EErro on failure.
void GravarArquivo(const std::string& _ATexto, std::string _AArquivo, bool _ASobrescrever);
// True when the file exists and nobody may write it (the read-only attribute).
bool SomenteLeitura(const std::string& _AArquivo);
// Copies the file with its permissions and modification time; false on failure, the reason left as the
// platform's last error for UltimoErroWindows. Never raises.
bool CopiarArquivo(const std::string& _AOrigem, const std::string& _ADestino, bool _AFalharSeExistir);
// Size in bytes of the first entry that the path (wildcards allowed in its name) finds, or -1.
int64_t TamanhoArquivo(const std::string& _AArquivo);
// "Windows Erro %d - %s" with the code and the system's text for it.
std::string TextoErroWindows(int32_t _ACodigo);
std::string UltimoErroWindows();

// Creates the folder with every missing level; true when it exists afterwards.
bool CriarPastas(const std::string& _APasta);
bool ArquivoExiste(const std::string& _AArquivo);
// The folder part of a path, with its trailing separator ("" when there is none).
std::string PastaDoCaminho(const std::string& _ACaminho);
// The name part of a path (after the last separator).
std::string NomeDoCaminho(const std::string& _ACaminho);
// The extension of the name part, from its last ".", or "".
std::string ExtensaoDoCaminho(const std::string& _ACaminho);
std::string TrocarExtensao(const std::string& _ACaminho, const std::string& _AExtensao);
// Ensures a trailing separator.
std::string ComSeparadorFinal(const std::string& _APasta);
