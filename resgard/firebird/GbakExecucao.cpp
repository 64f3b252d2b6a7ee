#include "resgard/firebird/GbakExecucao.h"

#include "common/Texto.h"
#include "common/nConfiguracaoLocal.h"
#include "common/nUtilMini.h"
#include "resgard/archive/ExecutarCapturando.h"
#include "resgard/archive/SeteZip.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/GbakLinhas.h"
#include "resgard/firebird/ResgardAviso.h"

#include <vector>

namespace {

// The Firebird tools read the password from ISC_PASSWORD when no option gives it.
void MoverSenhaParaAmbiente(std::vector<std::string>& argumentos, std::vector<std::string>& ambiente) {
    for (size_t i = 1; i + 1 < argumentos.size(); ++i)
        if (IgualSemCaixa(argumentos[i], "-PAS")) {
            ambiente.push_back("ISC_PASSWORD=" + argumentos[i + 1]);
            argumentos.erase(argumentos.begin() + static_cast<std::ptrdiff_t>(i),
                             argumentos.begin() + static_cast<std::ptrdiff_t>(i + 2));
            return;
        }
}

uint32_t Executar(TnfrmBackup& job, const std::string& linha) {
    job.FLogGBak.clear();
    return ExecutarCapturando(
        linha, "",
        [&job](const std::string& saida, bool&) {
            if (!saida.empty())
                AcrescentarTexto(job.FLogGBak, saida);
        },
        nullptr, MoverSenhaParaAmbiente);
}

// gfix with the entry's connection, user and password (the password only in the environment).
uint32_t Gfix(TnfrmBackup& job, const TfraFbBase& entrada, const std::string& opcoes) {
    const std::string usuario = entrada.EditUser.Texto().empty() ? "SYSDBA" : entrada.EditUser.Texto();
    const std::string senha = entrada.Senha().empty() ? SenhaPadraoFirebird() : entrada.Senha();
    const std::string conexao =
        TResgardAviso::TextoConexao(entrada.EditServidor.Texto(), entrada.EditPorta.Texto(), entrada.EditBase.Texto());
    job.FLogGBak.clear();
    const uint32_t codigo = ExecutarCapturando(
        std::string(cGfix) + " " + opcoes + " " + CitarArgumento(conexao) + " -user " + CitarArgumento(usuario), "",
        [&job](const std::string& saida, bool&) {
            if (!saida.empty())
                AcrescentarTexto(job.FLogGBak, saida);
        },
        nullptr,
        [&senha](std::vector<std::string>&, std::vector<std::string>& ambiente) {
            ambiente.push_back("ISC_PASSWORD=" + senha);
        });
    return codigo;
}

} // namespace

uint32_t ExecutarGbak(TnfrmBackup& _AJob, const std::string& _ALinha) {
    return Executar(_AJob, _ALinha);
}

uint32_t DesligarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada) {
    return Gfix(_AJob, _AEntrada, "-shut full -attach 0");
}

uint32_t LigarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada) {
    return Gfix(_AJob, _AEntrada, "-online normal");
}
