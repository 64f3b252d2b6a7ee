/*
 * Runs a program to the end, collects what it writes into a pipe, and returns that text with its
 * exit code.
 */
#include "platform/ExecucaoSimples.h"

#include "platform/ErroSistema.h"
#include "platform/Processo.h"

#include <cerrno>
#include <stdexcept>

#include <unistd.h>

namespace plataforma {

TResultadoExecucao ExecutarAteOFim(const std::string& _APrograma, const std::vector<std::string>& _AArgumentos) {
    // A name without a slash is looked up with LocalizarPrograma, and an empty answer is reported
    // as ENOENT.
    const std::string arquivo = _APrograma.find('/') == std::string::npos ? LocalizarPrograma(_APrograma) : _APrograma;
    if (arquivo.empty())
        throw std::runtime_error(_APrograma + ": " + TextoErro(ENOENT));
    TPipe pipe;
    if (const int erro = CriarPipe(pipe); erro != 0)
        throw std::runtime_error(_APrograma + ": " + TextoErro(erro));
    TProcesso processo;
    if (const int erro = processo.Iniciar(arquivo, _AArgumentos, "", pipe.Escrita.Valor()); erro != 0)
        throw std::runtime_error(_APrograma + ": " + TextoErro(erro));
    // Our copy of the write end must close first: while it stays open, read never sees end of
    // file.
    pipe.Escrita.Fechar();
    TResultadoExecucao resultado;
    char buffer[4096];
    for (;;) {
        const ssize_t lidos = ::read(pipe.Leitura.Valor(), buffer, sizeof buffer);
        if (lidos > 0)
            resultado.Saida.append(buffer, static_cast<size_t>(lidos));
        else if (lidos == 0 || errno != EINTR)
            break;
    }
    const TFimProcesso fim = processo.Aguardar();
    // Codigo is -1 when the process ended by a signal or its status could not be read.
    resultado.Codigo = fim.Lido && !fim.PorSinal ? fim.Codigo : -1;
    return resultado;
}

} // namespace plataforma
