#pragma once

#include <string>

namespace plataforma {

// Associates the extension with the program for the user who runs it, so that opening a job file from the
// desktop starts the program with it. On the freedesktop desktops: a shared-mime-info package that maps
// "*.<extension>" to "application/x-<key>", a desktop entry "<key>-<extension>.desktop" that opens the file
// with the program (and prints it when print arguments are given), and the removal of the user's own
// different default for that type. Writes only what differs from what is there; returns true when something
// was written (the desktop's caches then need AvisarMudancaConfiguracao). Throws std::runtime_error with the
// platform's text when the association cannot be written.
bool RegistrarTipoArquivo(const std::string& _AIcone, const std::string& _AChave, const std::string& _APrograma,
                          const std::string& _AExtensao, const std::string& _AArgumentosImpressao);

// Tells the desktop that file types changed: brings the user's MIME and desktop-entry caches up to date.
// Failures are silent; the next registration finds the caches stale and tries again.
void AvisarMudancaConfiguracao();

// The files of a registration, for the installed package and the tests.
std::string TipoMime(const std::string& _AChave);
std::string PacoteMime(const std::string& _AChave, const std::string& _AExtensao);
std::string EntradaDesktop(const std::string& _AIcone, const std::string& _AChave, const std::string& _APrograma,
                           const std::string& _AExtensao, const std::string& _AArgumentosImpressao);

} // namespace plataforma
