/*
 * Splits a file into consecutive parts of one fixed size, written beside it or into a given folder
 * under its name plus a number of at least three digits from .001, and returns how many parts were
 * written. DividirArquivo opens the source once and creates each part anew with permissions 0600.
 * CopiarBytes moves that part's bytes through one buffer shared by all parts. Each part may also
 * be added to the caller's attachment list. Any failure raises EErro with the system's text for
 * the error.
 */
#include "common/EErro.h"
#include "common/U_Funcoes.h"
#include "platform/Arquivo.h"
#include "platform/ErroSistema.h"
#include "resgard/transfer/nUtilEnviarEmailDireto.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Big enough for few system calls, small enough to stay in the processor's cache between the read and the
// write (a 1 MiB block made the copy twice as slow as split's).
constexpr int64_t cBloco = 128 << 10;

std::string NomeParte(const std::string& _ABase, int64_t _ANumero) {
    char sufixo[32];
    // At least three digits: part 7 becomes ".007" and part 1234 becomes ".1234".
    std::snprintf(sufixo, sizeof sufixo, ".%03lld", static_cast<long long>(_ANumero));
    return _ABase + sufixo;
}

std::string ErroSistema(const std::string& _ATexto, int _AErro) {
    return _ATexto + ": " + plataforma::TextoErro(_AErro);
}

// Copies exactly _AQuantos bytes; a file that ends earlier (it shrank meanwhile) is an error too.
void CopiarBytes(plataforma::TArquivo& _AOrigem, const std::string& _AArquivo, plataforma::TArquivo& _ADestino,
                 const std::string& _AParte, int64_t _AQuantos, std::vector<char>& _ABloco) {
    while (_AQuantos > 0) {
        size_t lidos = 0;
        if (const int erro =
                _AOrigem.Ler(_ABloco.data(), static_cast<size_t>(std::min<int64_t>(_AQuantos, _ABloco.size())), lidos))
            throw EErro(ErroSistema("Erro lendo o arquivo " + _AArquivo, erro));
        // A read of zero bytes before the count is reached means the file ended early; without
        // this check the loop would never end.
        if (lidos == 0)
            throw EErro("O arquivo " + _AArquivo + " terminou antes do esperado.");
        if (const int erro = _ADestino.Gravar(_ABloco.data(), lidos))
            throw EErro(ErroSistema("Erro gravando o arquivo " + _AParte, erro));
        _AQuantos -= static_cast<int64_t>(lidos);
    }
}

} // namespace

int64_t DividirArquivo(const std::string& _AArquivo, int64_t _ATamanhoParte, const std::string& _APastaDestino,
                       TListaAnexos* _AAnexos) {
    // A size of zero would make every part empty, and for a file that is not empty the loop below
    // would never finish.
    if (_ATamanhoParte <= 0)
        throw EErro("Tamanho de parte inválido: " + std::to_string(_ATamanhoParte));
    plataforma::TArquivo origem;
    plataforma::TInfoArquivo info;
    int erro = origem.Abrir(_AArquivo, {});
    if (erro == 0)
        erro = origem.Informacoes(info);
    if (erro != 0)
        throw EErro(ErroSistema("Não foi possível abrir o arquivo " + _AArquivo, erro));
    const std::string pasta = _APastaDestino.empty() ? PastaDoCaminho(_AArquivo) : ComSeparadorFinal(_APastaDestino);
    const std::string base = pasta + NomeDoCaminho(_AArquivo);
    // The buffer is never larger than the part size, so small parts do not allocate a whole block.
    std::vector<char> bloco(static_cast<size_t>(std::min(_ATamanhoParte, cBloco)));
    int64_t restante = static_cast<int64_t>(info.Tamanho);
    int64_t partes = 0;
    for (;;) {
        const std::string nome = NomeParte(base, ++partes);
        const int64_t tamanho = std::min(_ATamanhoParte, restante);
        plataforma::TOpcoesArquivo opcoes;
        opcoes.Acesso = plataforma::TAcesso::Escrita;
        opcoes.Criacao = plataforma::TCriacao::Recriar;
        opcoes.Permissoes = 0600;
        plataforma::TArquivo destino;
        if (const int erroCriar = destino.Abrir(nome, opcoes))
            throw EErro(ErroSistema("Não foi possível criar o arquivo " + nome, erroCriar));
        // The entry is listed before its bytes are copied, with the size the part is meant to
        // have.
        if (_AAnexos != nullptr)
            _AAnexos->push_back({nome, tamanho, true});
        CopiarBytes(origem, _AArquivo, destino, nome, tamanho, bloco);
        if (const int erroFechar = destino.Fechar())
            throw EErro(ErroSistema("Erro gravando o arquivo " + nome, erroFechar));
        restante -= tamanho;
        // Stops on a short part or when nothing remains. 250 bytes in parts of 100 give .001 and
        // .002 of 100 bytes and .003 of 50, so 3. 200 bytes give 2. An empty file gives one empty
        // part, so 1.
        if (tamanho < _ATamanhoParte || restante == 0)
            return partes;
    }
}
