#pragma once

// The capturing runner: starts one tool's command line with standard output and standard error joined into
// one pipe, hands the output to a line handler line by line as it arrives, lets the handler stop the tool,
// and returns the exit code.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Processo.h"

// Receives one output line (without line-end characters); setting abortar asks for the tool to be stopped.
using TLinhaSaidaEvent = std::function<void(const std::string& linha, bool& abortar)>;
// Receives a passing progress text of a tool that rewrites it in place with backspaces (7-Zip's percentage):
// the text before a run of backspaces, never a blank one.
using TProgressoSaidaEvent = TLinhaSaidaEvent;
// Called about every 100 ms while the tool prints nothing, so that the caller can handle its waiting events
// (7-Zip prints nothing while it packs into a pipe); setting abortar asks for the tool to be stopped.
using TEsperaEvent = std::function<void(bool& abortar)>;

// The program could not be started (the handler is not called).
inline constexpr uint32_t cCodigoNaoIniciado = 4294967294u;
// The program ended, but its exit code could not be read.
inline constexpr uint32_t cCodigoNaoLido = 4294967295u;
// The program and its process group were ended because the handler asked for it.
inline constexpr uint32_t cCodigoCancelado = 1223u;
// A program ended by a signal returns this plus the signal's number, as the shell reports it.
inline constexpr uint32_t cCodigoBaseSinal = 128u;

// Runs _AComando + " " + _AParametros (split into arguments by the Windows rules; the program is looked up in
// our own folder, then on PATH, never in the current folder). Standard input is /dev/null, or a pipe that
// holds _AEntrada and then ends when that is not empty: the way to hand a tool a secret that no file and no
// process listing may ever show.
// Returns the exit code, or cCodigoNaoIniciado, cCodigoNaoLido, cCodigoCancelado, cCodigoBaseSinal + signal,
// or the platform's error code when the pipes cannot be created.
// An exception from the handler or from _AEspera ends the tool's process group and leaves the call; the text
// still pending is then not delivered.
// _APreparar may move arguments into the tool's environment (see plataforma::IniciarLinhaFerramenta).
// With _AProgresso, the text that a tool erases with backspaces goes there as it comes, and only what ends
// with a line end reaches _AEvento, without the erased texts; without it, backspaces are ordinary text.
uint32_t ExecutarCapturando(const std::string& _AComando, const std::string& _AParametros,
                            const TLinhaSaidaEvent& _AEvento = nullptr, const TEsperaEvent& _AEspera = nullptr,
                            const plataforma::TPrepararArgumentos& _APreparar = {}, const std::string& _AEntrada = {},
                            const TProgressoSaidaEvent& _AProgresso = nullptr);

// One argument quoted so that the Windows splitting rules give it back unchanged (always in double quotes).
std::string CitarArgumento(const std::string& _ATexto);
