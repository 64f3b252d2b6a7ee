/*
 * Wraps a platform file opened for non-blocking, sequential reading. Opening, status and reading
 * each turn a nonzero error code into EErroFonteZip, with the path and the system's text for that
 * code, so the caller can drop just this file.
 */
#include "resgard/archive/TArquivoLido.h"

#include "platform/ErroSistema.h"

TArquivoLido::TArquivoLido(const std::string& _ACaminho) : FCaminho(_ACaminho) {
    plataforma::TOpcoesArquivo opcoes;
    opcoes.NaoBloquear = true;
    opcoes.Sequencial = true;
    // Abrir returns 0 on success, so the throw is reached only when the open failed.
    if (const int erro = FArquivo.Abrir(_ACaminho, opcoes))
        throw EErroFonteZip("Não foi possível abrir o arquivo \"" + FCaminho + "\": " + plataforma::TextoErro(erro));
}

plataforma::TInfoArquivo TArquivoLido::Informacoes() const {
    plataforma::TInfoArquivo info;
    if (const int erro = FArquivo.Informacoes(info))
        throw EErroFonteZip("Não foi possível ler o arquivo \"" + FCaminho + "\": " + plataforma::TextoErro(erro));
    return info;
}

size_t TArquivoLido::Ler(unsigned char* _ADestino, size_t _ATamanho, uint64_t _APosicao) const {
    // A regular file reads short only at its end, so one read that succeeds is the answer.
    size_t lidos = 0;
    if (const int erro = FArquivo.LerEm(_ADestino, _ATamanho, _APosicao, lidos))
        throw EErroFonteZip("Erro ao ler o arquivo \"" + FCaminho + "\": " + plataforma::TextoErro(erro));
    return lidos;
}
