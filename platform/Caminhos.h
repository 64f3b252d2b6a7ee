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

// The configuration file of the Syncthing service that runs for all users ("c:\programdata\Syncthing\config.xml"
// on Windows); its folder also holds the certificate of its web interface.
std::string ArquivoConfigSyncthing();
// The root of the folders that Syncthing shares with the cloud, with its trailing separator ("c:\Tavo\").
std::string PastaCompartilhadaSyncthing();

// The root folder of the Firebird installation, with its trailing separator: where firebird.msg lives. On
// Windows the Firebird installer's registry value "DefaultInstance" when it holds text, used as it stands;
// otherwise (and on Linux, where no registry names it) the parent of the program's folder.
std::string PastaRaizFirebird();

} // namespace plataforma
