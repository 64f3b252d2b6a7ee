/*
 * Runs the Firebird command-line tools for one entry through a single helper, Executar, which
 * empties FLogGBak, gathers the tool's output into it and puts the password into the child's
 * environment. The gfix wrappers build their lines with Ferramenta. LerCabecalho tries each gstat
 * name in turn and parses the header. ReligarBase alternates between reading the header and
 * running gfix -online until the database is normal, the failure is not a taken place, or time
 * runs out. FLogGBak is shared state that each call overwrites, so a caller that needs earlier
 * output copies it first, as ReligarBase does.
 */
#include "resgard/firebird/GbakExecucao.h"

#include "common/ExecutarCapturando.h"
#include "common/Texto.h"
#include "common/nUtilMini.h"
#include "platform/Processo.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/GbakLinhas.h"

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The tool's output into FLogGBak; the password only in its environment.
uint32_t Executar(TnfrmBackup& job, const TfraFbBase& entrada, const std::string& linha,
                  const std::function<void(int64_t)>& iniciado = {}) {
    // Emptied so that FLogGBak holds this call's output only.
    job.FLogGBak.clear();
    const std::string senha = SenhaFirebird(entrada);
    std::optional<plataforma::TAvisoInicioProcesso> aviso;
    // Built only when a callback is given; the lambda forwards the platform's process id to it,
    // and aviso lives for the whole run of the tool.
    if (iniciado)
        aviso.emplace([&iniciado](plataforma::TIdProcesso _AId) { iniciado(_AId); });
    return ExecutarCapturando(
        linha, "",
        [&job](const std::string& saida, bool&) {
            // Empty chunks are skipped so they add no blank entries to the log.
            if (!saida.empty())
                AcrescentarTexto(job.FLogGBak, saida);
        },
        nullptr,
        [&senha](std::vector<std::string>&, std::vector<std::string>& ambiente) {
            // The Firebird tools read ISC_PASSWORD from their environment, so the password never
            // appears among the arguments.
            ambiente.push_back("ISC_PASSWORD=" + senha);
        });
}

std::string Ferramenta(const char* _ANome, const TfraFbBase& entrada, const std::string& opcoes) {
    // Gives, for example, <tool> -online "<connection text>" -user "<user>"; the tool's own
    // options come before the database.
    return std::string(_ANome) + " " + opcoes + " " + CitarArgumento(ConexaoFirebird(entrada)) + " -user " +
           CitarArgumento(UsuarioFirebird(entrada));
}

uint32_t Gfix(TnfrmBackup& job, const TfraFbBase& entrada, const std::string& opcoes) {
    return Executar(job, entrada, Ferramenta(cGfix, entrada, opcoes));
}

// Short sessions (connect, commit, disconnect) get this long to end; new ones are refused meanwhile.
constexpr int cEsperaDesligar = 5;

} // namespace

uint32_t ExecutarGbak(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, const std::string& _ALinha,
                      const std::function<void(int64_t)>& _AIniciado) {
    return Executar(_AJob, _AEntrada, _ALinha, _AIniciado);
}

uint32_t DesligarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada) {
    // With cEsperaDesligar = 5 this is "-shut single -attach 5".
    return Gfix(_AJob, _AEntrada, "-shut single -attach " + std::to_string(cEsperaDesligar));
}

uint32_t DesligarBaseTotal(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada) {
    return Gfix(_AJob, _AEntrada, "-shut full -force 0");
}

uint32_t LigarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada) {
    return Gfix(_AJob, _AEntrada, "-online");
}

TCabecalhoBase LerCabecalho(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada) {
    uint32_t codigo = cCodigoNaoIniciado;
    // The loop stops at the first name that starts; a gstat that starts and then fails still ends
    // it.
    for (const char* nome : plataforma::cProgramasGstat) { // the next name only where the tool is not found
        codigo = Executar(_AJob, _AEntrada, Ferramenta(nome, _AEntrada, "-h"));
        if (codigo != cCodigoNaoIniciado)
            break;
    }
    // No name could be started; Executar left the log empty, so it gets this message instead.
    if (codigo == cCodigoNaoIniciado)
        _AJob.FLogGBak = std::string(cGstat) + " não encontrado.";
    // Any non-zero code gives a default-built header, which callers read as not read.
    if (codigo != 0)
        return {};
    return LerCabecalhoBase(_AJob.FLogGBak);
}

std::string ReligarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, int _ASegundos) {
    // The caller's output is saved because every header read and gfix run in the loop overwrites
    // FLogGBak; it is put back at the end.
    const std::string log = _AJob.FLogGBak;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(_ASegundos);
    std::string motivo;
    for (;;) {
        const TCabecalhoBase cabecalho = LerCabecalho(_AJob, _AEntrada);
        // A database that is already normal counts as success, even when nobody here brought it
        // online.
        if (cabecalho.Lido && cabecalho.Modo == TModoBase::Normal) {
            motivo.clear();
            break;
        }
        const uint32_t codigo = LigarBase(_AJob, _AEntrada);
        if (codigo == 0) {
            motivo.clear();
            break;
        }
        // motivo keeps only the latest failure and is emptied on success, so a success after
        // retries returns "".
        motivo = codigo == cCodigoNaoIniciado ? std::string("gfix.exe não Encontrado.") : _AJob.FLogGBak;
        // Only a place that is taken frees itself; a server that does not answer, a wrong password do not.
        if (!SaidaDizBaseDesligada(_AJob.FLogGBak) || std::chrono::steady_clock::now() >= limite)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    _AJob.FLogGBak = log;
    // An empty reason stays empty; any other gets the prefix.
    return motivo.empty() ? motivo : "A base continua fora de uso (gfix -online): " + motivo;
}

bool SaidaDizBaseDesligada(const std::string& _ASaida) {
    for (const std::string& linha : DividirLinhas(_ASaida)) {
        const std::string texto = Aparar(linha);
        // "database /d/x.fdb shutdown" matches, while a line that merely contains "shutdown" in
        // its middle does not; the size test keeps compare inside the string.
        if (texto.find("database ") != std::string::npos && texto.size() >= 9 &&
            texto.compare(texto.size() - 9, 9, " shutdown") == 0)
            return true;
    }
    return false;
}
