#include "resgard/firebird/GbakExecucao.h"

#include "common/Texto.h"
#include "common/nUtilMini.h"
#include "resgard/archive/ExecutarCapturando.h"
#include "resgard/archive/SeteZip.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/GbakLinhas.h"

#include <vector>

namespace {

// The tool's output into FLogGBak; the password only in its environment.
uint32_t Executar(TnfrmBackup& job, const TfraFbBase& entrada, const std::string& linha) {
    job.FLogGBak.clear();
    const std::string senha = SenhaFirebird(entrada);
    return ExecutarCapturando(
        linha, "",
        [&job](const std::string& saida, bool&) {
            if (!saida.empty())
                AcrescentarTexto(job.FLogGBak, saida);
        },
        nullptr,
        [&senha](std::vector<std::string>&, std::vector<std::string>& ambiente) {
            ambiente.push_back("ISC_PASSWORD=" + senha);
        });
}

uint32_t Gfix(TnfrmBackup& job, const TfraFbBase& entrada, const std::string& opcoes) {
    return Executar(job, entrada,
                    std::string(cGfix) + " " + opcoes + " " + CitarArgumento(ConexaoFirebird(entrada)) + " -user " +
                        CitarArgumento(UsuarioFirebird(entrada)));
}

// Short sessions (connect, commit, disconnect) get this long to end; new ones are refused meanwhile.
constexpr int cEsperaDesligar = 5;

} // namespace

uint32_t ExecutarGbak(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, const std::string& _ALinha) {
    return Executar(_AJob, _AEntrada, _ALinha);
}

uint32_t DesligarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada) {
    return Gfix(_AJob, _AEntrada, "-shut single -attach " + std::to_string(cEsperaDesligar));
}

uint32_t LigarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada) {
    return Gfix(_AJob, _AEntrada, "-online normal");
}
