#pragma once

// Small files of the desktop and the scheduler (unit files, MIME packages, desktop entries), read and written
// whole. Every failure raises std::runtime_error with the path and the system's text.

#include <string>
#include <vector>

namespace plataforma {

// The file's bytes into _AConteudo; false when the file does not exist.
bool LerArquivoSeExiste(const std::string& _ACaminho, std::string& _AConteudo);
// Creates the folder and the folders above it that are missing.
void CriarPastas(const std::string& _APasta);
// Deletes the file; a missing file is an error when _AExigir is set.
void ExcluirArquivo(const std::string& _ACaminho, bool _AExigir);
// The names of the folder's entries (no "." and ".."); a missing folder has none.
std::vector<std::string> ListarPasta(const std::string& _APasta);
// $_AVariavel when it holds an absolute path, else $HOME + _APadrao; with a trailing separator.
std::string PastaXdg(const char* _AVariavel, const std::string& _APadrao);

} // namespace plataforma
