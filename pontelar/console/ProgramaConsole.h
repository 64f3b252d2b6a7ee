#pragma once

// The console front end: the worker with its log on standard output.

#include "platform/Navegador.h"

#include <functional>
#include <ostream>
#include <string>

// Exit statuses of both programs.
inline constexpr int cSaidaConcluida = 0; // after "Configuração finalizada"
inline constexpr int cSaidaFalhou = 1;    // after "Falha na instalação, contate o suporte."

// The value of an environment variable, "" when it is not set.
using TLeitorAmbiente = std::function<std::string(const std::string&)>;
TLeitorAmbiente AmbienteDoProcesso();
// A display to open windows on: DISPLAY or WAYLAND_DISPLAY is set, or a Qt platform was chosen.
bool TemTela(const TLeitorAmbiente& _AAmbiente);

// Runs the worker for the settings in _APastaPrograma (with its trailing separator) and returns the exit status.
// Ctrl-C (SIGINT), SIGTERM or SIGHUP stop it cleanly (the setup program is asked to end, the requests are
// dropped); the status is then 128 + the signal's number.
int ExecutarProgramaConsole(const std::string& _APastaPrograma, std::ostream& _ASaida,
                            plataforma::TNavegador* _ANavegador);
