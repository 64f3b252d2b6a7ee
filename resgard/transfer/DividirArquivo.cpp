#include "common/EErro.h"
#include "common/U_Funcoes.h"
#include "platform/Descritor.h"
#include "resgard/transfer/nUtilEnviarEmailDireto.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Big enough for few system calls, small enough to stay in the processor's cache between the read and the
// write (a 1 MiB block made the copy twice as slow as split's).
constexpr int64_t cBloco = 128 << 10;

using plataforma::TDescritor;

std::string NomeParte(const std::string& _ABase, int64_t _ANumero) {
    char sufixo[32];
    std::snprintf(sufixo, sizeof sufixo, ".%03lld", static_cast<long long>(_ANumero));
    return _ABase + sufixo;
}

std::string ErroSistema(const std::string& _ATexto) {
    return _ATexto + ": " + std::strerror(errno);
}

// Copies exactly _AQuantos bytes; a file that ends earlier (it shrank meanwhile) is an error too.
void CopiarBytes(int _AOrigem, const std::string& _AArquivo, int _ADestino, const std::string& _AParte,
                 int64_t _AQuantos, std::vector<char>& _ABloco) {
    while (_AQuantos > 0) {
        const ssize_t lidos =
            ::read(_AOrigem, _ABloco.data(), static_cast<size_t>(std::min<int64_t>(_AQuantos, _ABloco.size())));
        if (lidos < 0 && errno == EINTR)
            continue;
        if (lidos < 0)
            throw EErro(ErroSistema("Erro lendo o arquivo " + _AArquivo));
        if (lidos == 0)
            throw EErro("O arquivo " + _AArquivo + " terminou antes do esperado.");
        for (ssize_t gravados = 0; gravados < lidos;) {
            const ssize_t n = ::write(_ADestino, _ABloco.data() + gravados, static_cast<size_t>(lidos - gravados));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw EErro(ErroSistema("Erro gravando o arquivo " + _AParte));
            gravados += n;
        }
        _AQuantos -= lidos;
    }
}

} // namespace

int64_t DividirArquivo(const std::string& _AArquivo, int64_t _ATamanhoParte, const std::string& _APastaDestino,
                       TListaAnexos* _AAnexos) {
    if (_ATamanhoParte <= 0)
        throw EErro("Tamanho de parte inválido: " + std::to_string(_ATamanhoParte));
    const TDescritor origem(::open(_AArquivo.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (origem.Valor() < 0 || ::fstat(origem.Valor(), &info) != 0)
        throw EErro(ErroSistema("Não foi possível abrir o arquivo " + _AArquivo));
    const std::string pasta = _APastaDestino.empty() ? PastaDoCaminho(_AArquivo) : ComSeparadorFinal(_APastaDestino);
    const std::string base = pasta + NomeDoCaminho(_AArquivo);
    std::vector<char> bloco(static_cast<size_t>(std::min(_ATamanhoParte, cBloco)));
    int64_t restante = info.st_size;
    int64_t partes = 0;
    for (;;) {
        const std::string nome = NomeParte(base, ++partes);
        const int64_t tamanho = std::min(_ATamanhoParte, restante);
        TDescritor destino(::open(nome.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (destino.Valor() < 0)
            throw EErro(ErroSistema("Não foi possível criar o arquivo " + nome));
        if (_AAnexos != nullptr)
            _AAnexos->push_back({nome, tamanho, true});
        CopiarBytes(origem.Valor(), _AArquivo, destino.Valor(), nome, tamanho, bloco);
        if (!destino.Fechar())
            throw EErro(ErroSistema("Erro gravando o arquivo " + nome));
        restante -= tamanho;
        if (tamanho < _ATamanhoParte || restante == 0)
            return partes;
    }
}
