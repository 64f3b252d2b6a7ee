#pragma once

#include <string>

// Registers the job file type; raises the platform's error.
void RegistrarTipoArquivo(const std::string& _AIcone, const std::string& _AChave, const std::string& _APrograma,
                          const std::string& _AExtensao, const std::string& _AArgumentosImpressao);
// The same, with the error reworded for the user.
void RegistrarExtensao(const std::string& _AIcone, const std::string& _AChave, const std::string& _APrograma,
                       const std::string& _AExtensao, const std::string& _AArgumentosImpressao);
