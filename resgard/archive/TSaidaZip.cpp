#include "resgard/archive/TSaidaZip.h"

#include "common/EErro.h"
#include "platform/ErroSistema.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Large enough that the file sees few, big writes; small enough not to count in the memory budget.
constexpr size_t cTamanhoBuffer = size_t{1} << 20;

} // namespace

TSaidaZip::~TSaidaZip() {
    Abandonar();
}

void TSaidaZip::Abrir(const std::string& _ACaminho, uint64_t _AInicio) {
    Abandonar();
    const int descritor = ::open(_ACaminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descritor < 0)
        throw EErro("Não foi possível criar o arquivo ZIP \"" + _ACaminho + "\": " + plataforma::TextoErro(errno));
    struct stat info {};
    if (::fstat(descritor, &info) != 0 || ::ftruncate(descritor, static_cast<off_t>(_AInicio)) != 0) {
        const int erro = errno;
        ::close(descritor);
        throw EErro("Não foi possível criar o arquivo ZIP \"" + _ACaminho + "\": " + plataforma::TextoErro(erro));
    }
    FDescritor = descritor;
    FCaminho = _ACaminho;
    FDispositivo = info.st_dev;
    FInode = info.st_ino;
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
        Abandonar();
        throw;
    }
    const int descritor = FDescritor;
    FDescritor = -1;
    if (::close(descritor) != 0 && errno != EINTR)
        FalhaGravacao(errno);
}

void TSaidaZip::Abandonar() noexcept {
    if (FDescritor >= 0)
        ::close(FDescritor);
    FDescritor = -1;
    FBuffer.clear();
    FBuffer.shrink_to_fit();
}

bool TSaidaZip::MesmoArquivo(const struct stat& _AInfo) const {
    return Aberta() && _AInfo.st_dev == FDispositivo && _AInfo.st_ino == FInode;
}

void TSaidaZip::Gravar(const void* _ADados, size_t _ATamanho) {
    const auto* dados = static_cast<const unsigned char*>(_ADados);
    while (_ATamanho > 0) {
        if (FBuffer.size() == cTamanhoBuffer)
            Descarregar();
        const size_t parte = std::min(_ATamanho, cTamanhoBuffer - FBuffer.size());
        FBuffer.insert(FBuffer.end(), dados, dados + parte);
        dados += parte;
        _ATamanho -= parte;
    }
}

void TSaidaZip::Sobrescrever(uint64_t _APosicao, const std::string& _ADados) {
    // The part that is still in the buffer is changed there; the rest goes to the file.
    const uint64_t fim = _APosicao + _ADados.size();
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
        FBase = _APosicao;
    }
    if (::ftruncate(FDescritor, static_cast<off_t>(FBase)) != 0)
        FalhaGravacao(errno);
}

void TSaidaZip::Descarregar() {
    if (FBuffer.empty())
        return;
    GravarNoArquivo(FBuffer.data(), FBuffer.size(), FBase);
    FBase += FBuffer.size();
    FBuffer.clear();
}

void TSaidaZip::GravarNoArquivo(const void* dados, size_t tamanho, uint64_t posicao) {
    const auto* p = static_cast<const unsigned char*>(dados);
    while (tamanho > 0) {
        const ssize_t n = ::pwrite(FDescritor, p, tamanho, static_cast<off_t>(posicao));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FalhaGravacao(errno);
        p += n;
        posicao += static_cast<uint64_t>(n);
        tamanho -= static_cast<size_t>(n);
    }
}

void TSaidaZip::FalhaGravacao(int erro) const {
    throw EErro("Erro ao gravar o arquivo ZIP \"" + FCaminho + "\": " + plataforma::TextoErro(erro));
}
