#pragma once

// The start program of the SQL command executor: creates the product's modules in a fixed order, shows the
// splash window and lets only administrators, and users whom they authorised, reach the executor.

#include "quadrel/core/TModulosQuadrel.h"

#include <string>

inline const std::string cSwitchProduto = "Produto";
inline const std::string cCaracteresSwitch = "-/\\";
inline const std::string cSeparadorSwitch = ":";
inline const std::string cTituloQuadrel = "Mardeno - Executor de Comandos SQL";
// The right that admits a user who is not an administrator, and the level that admits.
inline const std::string cDireitoQuadrel = "dirnQuadrel";
inline const std::string cNivelAdmitido = "8";
inline const std::string cMensagemConversaoRecusada =
    "Usuário e senha inválidos ou não possuir direitos de administrador";
inline const std::string cMensagemRecusado =
    "Este aplicativo só pode ser usado pelos administradores\r\nou usuários autorizados por eles.";

// How a start ended.
enum class TFimQuadrel {
    Executor,     // admitted: the executor window ran and was closed (or nobody could have seen it)
    SemMotor,     // the data engine is not usable
    NaoConectado, // login cancelled or the connection failed
    Recusado,     // the user is neither an administrator nor authorised
};

// The whole start, from the command line to the end of the message loop. Errors that a module raises are
// not handled here.
TFimQuadrel ExecutarQuadrel(TModulosQuadrel& _AModulos);

// Administrators pass; anyone else needs the admitting level for the right, which is asked for only then.
bool UsuarioAdmitido(TModulosQuadrel& _AModulos);

// The program's exit status: 0 after the executor ran, 1 otherwise.
int CodigoSaida(TFimQuadrel _AFim);
