#pragma once

// The installer step: the setup program that the program carries inside itself installs Syncthing for all
// users; then the new Syncthing's API key and device ID are read out of its configuration file.

#include "platform/NomesProgramas.h"
#include "pontelar/core/TContextoInstalacao.h"

#include <cstdint>
#include <string>
#include <string_view>

// The setup program, as a resource and as a file beside the program (see ExtrairRecurso).
inline constexpr const char* cRecursoSetup = plataforma::cRecursoSetupSyncthing;
inline constexpr const char* cProgramaSetup = plataforma::cProgramaSetupSyncthing;
inline constexpr const char* cArquivoLogSetup = "SetupSyncthing.log";

// ExecutarEAguardar's time-out that never ends, its result when there is no exit code, and the show value that
// the setup program gets.
inline constexpr uint32_t cInfinito = 0xFFFFFFFF;
inline constexpr int cSemCodigoSaida = -1;
inline constexpr int cSwShowNormal = 1;

// The text between the first _AInicio and the next _AFim after it, the markers found without regard to the case
// of ASCII letters; empty when _AInicio is missing or no _AFim follows it.
std::string TextoEntre(std::string_view _ATexto, std::string_view _AInicio, std::string_view _AFim);

// The whole text file: a byte-order mark decides its encoding, without one it is the ANSI code page. Raises
// EErro with the system's message when it cannot be read.
std::string LerArquivoTexto(const std::string& _AArquivo);

class TSyncThingSetup {
public:
    explicit TSyncThingSetup(const TContextoInstalacao& _AContexto) : FContexto(_AContexto) {}

    // Installs Syncthing and fills ChaveAPILocal and IDLocal; errors reach the caller. A setup program that
    // fails (an exit code other than 0) ends the step: the last lines of its log are logged, then EErro raised.
    TSyncThingSetup& Execute();

    // Writes the named resource into the program's folder, under the resource's name with its first "_"
    // turned into "." ("syncthingsetup_sh" gives syncthingsetup.sh), unless a file of that name is there
    // already: that one is left as it is, whatever it holds. A new file is complete or absent.
    void ExtrairRecurso(const std::string& _ANome);

    // Starts the command line (split by the Windows rules; a program named without a folder is looked for in
    // the program's folder first, then on the search path) and waits for its end, at most _ATempoMs
    // (cInfinito: no limit). Returns its exit code, or cSemCodigoSaida when it did not start, the wait timed out
    // or it ended without one (by a signal). The show value is for systems whose programs have windows; a
    // POSIX program has no "idle for input" state either, so the only wait is for its end. A child that
    // outlives the time-out is ended. A stop (TParada) ends the child and raises EAbortSilencioso.
    int ExecutarEAguardar(const std::string& _AComando, int _AMostrar, uint32_t _ATempoMs);

    // The setup program's log: the program's folder followed by "SetupSyncthing.log".
    std::string ALogFile;

private:
    void MostrarFimLogSetup() const;
    std::string LocalizarPrograma(const std::string& _ANome) const;

    const TContextoInstalacao& FContexto;
};
