#include "platform/ExecucaoSimples.h"

#include "platform/ErroSistema.h"
#include "platform/Processo.h"

#include <stdexcept>

namespace plataforma {

// LocalizarPrograma takes a name with a folder as it stands and looks a bare one up the system's way.
TResultadoExecucao ExecutarAteOFim(const std::string& _APrograma, const std::vector<std::string>& _AArgumentos) {
    const std::string arquivo = LocalizarPrograma(_APrograma);
    if (arquivo.empty())
        throw std::runtime_error(_APrograma + ": " + TextoErro(CodigoErro(TTipoErro::Inexistente)));
    TOpcoesInicio opcoes;
    opcoes.Saida = TSaidaFilho::Capturada;
    TProcesso processo;
    if (const int erro = processo.Iniciar(arquivo, _AArgumentos, opcoes); erro != 0)
        throw std::runtime_error(_APrograma + ": " + TextoErro(erro));
    TResultadoExecucao resultado;
    for (TLeitura lida = TLeitura::Dados; lida != TLeitura::Fim;)
        lida = processo.LerSaida(resultado.Saida);
    const TFimProcesso fim = processo.Aguardar();
    resultado.Codigo = fim.Lido && !fim.PorSinal ? fim.Codigo : -1;
    return resultado;
}

} // namespace plataforma
