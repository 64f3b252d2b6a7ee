#include "platform/ArquivoTemporario.h"

#include "platform/ErroSistema.h"
#include "platform/OperacoesArquivo.h"
#include "platform/Termino.h"

#include <random>

namespace plataforma {
namespace {

std::string Sufixo(std::mt19937& _AGerador) {
    static constexpr char cLetras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<size_t> escolha(0, sizeof cLetras - 2);
    std::string sufixo(6, ' ');
    for (char& letra : sufixo)
        letra = cLetras[escolha(_AGerador)];
    return sufixo;
}

} // namespace

TArquivoTemporario::TArquivoTemporario() = default;

TArquivoTemporario::~TArquivoTemporario() {
    if (FCaminho.empty() || !FTermino)
        return;
    // The caller's last error (why the work with the file failed) outlives the cleanup.
    const int erro = UltimoErro();
    FArquivo.Fechar();
    ApagarArquivo(FCaminho);
    DefinirUltimoErro(erro);
}

int TArquivoTemporario::Criar(const std::string& _APrefixo) {
    std::random_device fonte;
    std::mt19937 gerador(fonte());
    TOpcoesArquivo opcoes;
    opcoes.Acesso = TAcesso::LeituraEscrita;
    opcoes.Criacao = TCriacao::Nova;
    opcoes.Permissoes = 0600;
    int erro = 0;
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const std::string caminho = _APrefixo + Sufixo(gerador);
        erro = FArquivo.Abrir(caminho, opcoes);
        if (erro == 0) {
            // Registered only once it is ours: a name someone else holds must never be removed for us.
            FCaminho = caminho;
            FTermino = std::make_unique<TArquivoTermino>(caminho);
            return 0;
        }
        if (!EhErro(erro, TTipoErro::JaExiste))
            return erro;
    }
    return erro;
}

void TArquivoTemporario::Manter() {
    FTermino.reset();
}

} // namespace plataforma
