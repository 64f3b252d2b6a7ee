#pragma once

#include <string>

// Registers the job file type for the user: the association is written where it differs from what is
// there, then the desktop is told; raises the platform's error.
void RegistrarTipoArquivo(const std::string& _AIcone, const std::string& _AChave, const std::string& _APrograma,
                          const std::string& _AExtensao, const std::string& _AArgumentosImpressao);
// The same, with the error reworded for the user.
void RegistrarExtensao(const std::string& _AIcone, const std::string& _AChave, const std::string& _APrograma,
                       const std::string& _AExtensao, const std::string& _AArgumentosImpressao);
// Tells the desktop that file types changed (its caches are brought up to date); the result is not used.
void AvisarMudancaConfiguracao();
