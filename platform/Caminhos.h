#pragma once

#include <string>

namespace plataforma {

// The platform's folder separator; every rule that speaks of a trailing backslash speaks of this one.
#ifdef _WIN32
inline constexpr char cSeparador = '\\';
#else
inline constexpr char cSeparador = '/';
#endif

// Full path of the running executable.
std::string CaminhoExecutavel();

// Folder of the running executable, with its trailing separator.
std::string PastaPrograma();

// The product's folders on the system drive ("C:\nMardeno\Usuario\" on Windows).
std::string PastaUsuarioProduto();
std::string PastaBackupProduto();

} // namespace plataforma
