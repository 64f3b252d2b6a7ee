/*
 * Buffers archive bytes in memory and writes them to the file at explicit offsets. FBase is the
 * file offset of the buffer's first byte, so Posicao is FBase plus the buffered length. Gravar
 * fills the buffer and flushes it whole through Descarregar. Sobrescrever and Truncar split their
 * work at FBase between the file and the buffer. Write errors become EErro carrying the path and
 * the system's text.
 */
#include "resgard/archive/TSaidaZip.h"

#include "common/EErro.h"
#include "platform/ErroSistema.h"

#include <cstring>
#include <utility>

namespace {

// Large enough that the file sees few, big writes; small enough not to count in the memory budget.
constexpr size_t cTamanhoBuffer = size_t{1} << 20;

} // namespace

TSaidaZip::~TSaidaZip() {
    Abandonar();
}

void TSaidaZip::Abrir(const std::string& _ACaminho, uint64_t _AInicio) {
    // Closes any file open before and drops its unwritten buffer.
    Abandonar();
    plataforma::TOpcoesArquivo opcoes;
    opcoes.Acesso = plataforma::TAcesso::Escrita;
    opcoes.Criacao = plataforma::TCriacao::Recriar;
    plataforma::TArquivo arquivo;
    plataforma::TInfoArquivo info;
    int erro = arquivo.Abrir(_ACaminho, opcoes);
    if (erro == 0)
        erro = arquivo.Informacoes(info);
    if (erro == 0)
        erro = arquivo.Truncar(_AInicio);
    if (erro != 0)
        throw EErro("Não foi possível criar o arquivo ZIP \"" + _ACaminho + "\": " + plataforma::TextoErro(erro));
    FArquivo = std::move(arquivo);
    FCaminho = _ACaminho;
    FIdentidade = info.Identidade;
    FBase = _AInicio;
    FBuffer.clear();
    FBuffer.reserve(cTamanhoBuffer);
}

void TSaidaZip::Fechar() {
    if (!Aberta())
        return;
    try {
        Descarregar();
    } catch (...) {
        // A failed flush still closes the file, so Aberta is false afterwards.
        Abandonar();
        throw;
    }
    if (const int erro = FArquivo.Fechar())
        FalhaGravacao(erro);
}

void TSaidaZip::Abandonar() noexcept {
    FArquivo.Fechar();
    FBuffer.clear();
    FBuffer.shrink_to_fit();
}

bool TSaidaZip::MesmoArquivo(const plataforma::TIdentidadeArquivo& _AIdentidade) const {
    return Aberta() && _AIdentidade == FIdentidade;
}

void TSaidaZip::Gravar(const void* _ADados, size_t _ATamanho) {
    const auto* dados = static_cast<const unsigned char*>(_ADados);
    while (_ATamanho > 0) {
        // The buffer is flushed only when full, so every write to the file except the last is
        // exactly cTamanhoBuffer bytes.
        if (FBuffer.size() == cTamanhoBuffer)
            Descarregar();
        // Example: with 10 bytes of room and 25 to write, 10 fill the buffer, it is flushed, then
        // 15 follow.
        const size_t parte = std::min(_ATamanho, cTamanhoBuffer - FBuffer.size());
        FBuffer.insert(FBuffer.end(), dados, dados + parte);
        dados += parte;
        _ATamanho -= parte;
    }
}

void TSaidaZip::Sobrescrever(uint64_t _APosicao, const std::string& _ADados) {
    // The part that is still in the buffer is changed there; the rest goes to the file.
    const uint64_t fim = _APosicao + _ADados.size();
    // Example: FBase 1000 and 30 bytes at 990 give fim 1020; 10 bytes go to the file at 990 and 20
    // go into the buffer at index 0. At 1005 nothing goes to the file and the copy starts at index
    // 5.
    const size_t noArquivo = fim <= FBase ? _ADados.size() : (_APosicao < FBase ? FBase - _APosicao : 0);
    if (noArquivo > 0)
        GravarNoArquivo(_ADados.data(), noArquivo, _APosicao);
    if (noArquivo < _ADados.size())
        std::memcpy(FBuffer.data() + (_APosicao + noArquivo - FBase), _ADados.data() + noArquivo,
                    _ADados.size() - noArquivo);
}

void TSaidaZip::Truncar(uint64_t _APosicao) {
    // A write that failed halfway may have left bytes past FBase in the file, so the file is cut as well.
    if (_APosicao >= FBase) {
        FBuffer.resize(_APosicao - FBase);
    } else {
        FBuffer.clear();
        // The cut lies before the buffer, so the whole buffer is dropped and the base moves back.
        FBase = _APosicao;
    }
    if (const int erro = FArquivo.Truncar(FBase))
        FalhaGravacao(erro);
}

void TSaidaZip::Descarregar() {
    if (FBuffer.empty())
        return;
    GravarNoArquivo(FBuffer.data(), FBuffer.size(), FBase);
    // GravarNoArquivo raises on failure, so FBase advances and the buffer empties only after a
    // successful write.
    FBase += FBuffer.size();
    FBuffer.clear();
}

void TSaidaZip::GravarNoArquivo(const void* dados, size_t tamanho, uint64_t posicao) {
    if (const int erro = FArquivo.GravarEm(dados, tamanho, posicao))
        FalhaGravacao(erro);
}

void TSaidaZip::FalhaGravacao(int erro) const {
    throw EErro("Erro ao gravar o arquivo ZIP \"" + FCaminho + "\": " + plataforma::TextoErro(erro));
}
