/*
 * Asks the Firebird server which database files it has open by running fbsvcmgr through
 * ExecutarGbak and reading the "Database in use:" lines of the captured FLogGBak.
 * AguardarArquivoFechadoNoServidor repeats that query every 250 ms until the file is missing from
 * the list or time runs out.
 */
#include "resgard/firebird/ServicoFirebird.h"

#include "common/ExecutarCapturando.h"
#include "common/Texto.h"
#include "platform/CaminhosUtf8.h"
#include "platform/NomesProgramas.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/GbakExecucao.h"
#include "resgard/firebird/GbakLinhas.h"
#include "resgard/firebird/LocalBase.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// "Database in use: /path" lines of the tool's answer.
std::vector<std::string> LerBases(const std::string& _ASaida) {
    std::vector<std::string> bases;
    const std::string marca = "Database in use:";
    for (const std::string& linha : DividirLinhas(_ASaida)) {
        const std::string texto = Aparar(linha);
        // Prefix test: only lines that begin with the marker count; the rest of the answer is
        // ignored.
        if (texto.rfind(marca, 0) == 0)
            bases.push_back(Aparar(texto.substr(marca.size())));
    }
    return bases;
}

} // namespace

std::optional<std::vector<std::string>> BasesAbertasNoServidor(TnfrmBackup& _AJob, const TLocalBase& _ALocal,
                                                               const TfraFbBase& _AEntrada) {
    const std::string linha = std::string(plataforma::cProgramaFbsvcmgr) + " " +
                              CitarArgumento(ConexaoServicoFirebird(_ALocal)) + " -user " +
                              CitarArgumento(UsuarioFirebird(_AEntrada)) + " info_svr_db_info";
    // A nonzero exit gives nullopt, which is not the same as an empty list.
    if (ExecutarGbak(_AJob, _AEntrada, linha) != 0)
        return std::nullopt;
    return LerBases(_AJob.FLogGBak);
}

bool AguardarArquivoFechadoNoServidor(TnfrmBackup& _AJob, const TLocalBase& _ALocal, const TfraFbBase& _AEntrada,
                                      const std::string& _AArquivo, int _ASegundos) {
    if (_ALocal.Servidor.empty())
        return true;
    // Each query overwrites FLogGBak with fbsvcmgr's answer; the saved text is put back at the
    // end.
    const std::string log = _AJob.FLogGBak;
    // The server names a file by its full path, links resolved.
    std::error_code erro;
    // The error_code overload does not throw; the spelling as given is compared too.
    const std::string real =
        plataforma::Utf8DeCaminho(std::filesystem::weakly_canonical(plataforma::CaminhoDeUtf8(_AArquivo), erro));
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(_ASegundos);
    bool fechado = false;
    for (;;) {
        const auto bases = BasesAbertasNoServidor(_AJob, _ALocal, _AEntrada);
        // A failed query counts as closed, so a server that does not answer ends the wait at once.
        fechado = !bases || std::none_of(bases->begin(), bases->end(),
                                         [&](const std::string& b) { return b == _AArquivo || b == real; });
        // The deadline is checked after the query, so _ASegundos of 0 still asks once.
        if (fechado || std::chrono::steady_clock::now() >= limite)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    _AJob.FLogGBak = log;
    return fechado;
}
