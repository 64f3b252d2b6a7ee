/*
 * Runs a program to its end with its output captured, and returns that text with the exit code. A
 * bare name is first looked up with LocalizarPrograma. A name that cannot be found, or a start
 * that fails, throws with the system's error text.
 */
#include "platform/ExecucaoSimples.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/ErroSistema.h"
#include "platform/Processo.h"

#include <stdexcept>

namespace plataforma {

TResultadoExecucao ExecutarAteOFim(const std::string& _APrograma, const std::vector<std::string>& _AArgumentos) {
    // Any backslash, slash or colon makes the name a path used as given. So "C:gbak" is not
    // searched, but "gbak" is.
    const bool comPasta = _APrograma.find_first_of("\\/:") != std::string::npos;
    const std::string arquivo = comPasta ? _APrograma : LocalizarPrograma(_APrograma);
    if (arquivo.empty())
        throw std::runtime_error(_APrograma + ": " + TextoErro(ERROR_FILE_NOT_FOUND));
    TOpcoesInicio opcoes;
    opcoes.Saida = TSaidaFilho::Capturada;
    TProcesso processo;
    if (const int erro = processo.Iniciar(arquivo, _AArgumentos, opcoes); erro != 0)
        throw std::runtime_error(_APrograma + ": " + TextoErro(erro));
    TResultadoExecucao resultado;
    // All output is read until Fim before the wait, so Aguardar is only called once the capture is
    // complete.
    for (TLeitura lida = TLeitura::Dados; lida != TLeitura::Fim;)
        lida = processo.LerSaida(resultado.Saida);
    const TFimProcesso fim = processo.Aguardar();
    // The value -1 marks an end whose code could not be read, or an end by a signal.
    resultado.Codigo = fim.Lido && !fim.PorSinal ? fim.Codigo : -1;
    return resultado;
}

} // namespace plataforma
