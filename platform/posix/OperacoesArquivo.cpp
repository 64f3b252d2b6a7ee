/*
 * Wraps POSIX file operations so each returns 0 or an errno value. They cover path status, unlink,
 * renaming with or without replacement, whole-file reads, the executable check and copying.
 * CopiarArquivoSistema opens the source through TArquivo and refuses non-regular files and copies
 * onto the same file. It creates the destination with the source's permission bits and moves the
 * bytes inside the kernel. It then restores mode and times, and removes the destination on any
 * failure after creating it.
 */
#include "platform/OperacoesArquivo.h"

#include "platform/posix/InfoPosix.h"

#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace plataforma {
namespace {

// Moves the bytes inside the kernel; falls back to sendfile where copy_file_range is refused.
int CopiarConteudo(int origem, int destino, off_t tamanho) {
    off_t restante = tamanho;
    bool usarSendfile = false;
    while (restante > 0) {
        // Each call moves at most 1 GiB (1 << 30 bytes), so a 3 GiB file takes at least three
        // calls.
        const size_t bloco = static_cast<size_t>(std::min<off_t>(restante, off_t{1} << 30));
        ssize_t n = usarSendfile ? ::sendfile(destino, origem, nullptr, bloco)
                                 : ::copy_file_range(origem, nullptr, destino, nullptr, bloco, 0);
        // These errors mean copy_file_range cannot serve this pair of files, such as across file
        // systems or on an older kernel. The same block is retried with sendfile, which stays in
        // use from then on.
        if (n < 0 && !usarSendfile && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
            usarSendfile = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break; // the file shrank while we copied
        restante -= n;
    }
    return 0;
}

int Descritor(const TArquivo& _AArquivo) {
    return static_cast<int>(_AArquivo.Nativo());
}

} // namespace

int InfoCaminho(const std::string& _ACaminho, bool _ASeguirLigacao, TInfoArquivo& _AInfo) {
    struct stat info {};
    if ((_ASeguirLigacao ? ::stat(_ACaminho.c_str(), &info) : ::lstat(_ACaminho.c_str(), &info)) != 0)
        return errno;
    _AInfo = InfoDeStat(info);
    return 0;
}

int ApagarArquivo(const std::string& _ACaminho) {
    return ::unlink(_ACaminho.c_str()) == 0 ? 0 : errno;
}

int RenomearSubstituindo(const std::string& _ADe, const std::string& _APara) {
    return ::rename(_ADe.c_str(), _APara.c_str()) == 0 ? 0 : errno;
}

int RenomearSemSubstituir(const std::string& _ADe, const std::string& _APara) {
    // RENAME_NOREPLACE makes the kernel fail with EEXIST instead of overwriting an existing
    // target.
    return ::renameat2(AT_FDCWD, _ADe.c_str(), AT_FDCWD, _APara.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int CopiarArquivoSistema(const std::string& _AOrigem, const std::string& _ADestino, bool _AFalharSeExistir) {
    TArquivo origem;
    if (const int erro = origem.Abrir(_AOrigem, {}))
        return erro;
    struct stat info {};
    if (::fstat(Descritor(origem), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    struct stat alvo {};
    if (::stat(_ADestino.c_str(), &alvo) == 0 && InfoDeStat(alvo).Identidade == InfoDeStat(info).Identidade)
        return EINVAL; // a copy onto itself would truncate the only copy there is
    TArquivo destino;
    TOpcoesArquivo opcoes;
    opcoes.Acesso = TAcesso::Escrita;
    opcoes.Criacao = _AFalharSeExistir ? TCriacao::Nova : TCriacao::Recriar;
    // Mode bits given at creation are reduced by the umask, which is why fchmod sets them again
    // after the copy.
    opcoes.Permissoes = info.st_mode & 07777;
    if (const int erro = destino.Abrir(_ADestino, opcoes))
        return erro;
    // Access time then modification time, the order futimens expects.
    const std::array tempos{info.st_atim, info.st_mtim};
    int erro = CopiarConteudo(Descritor(origem), Descritor(destino), info.st_size);
    if (erro == 0 &&
        (::fchmod(Descritor(destino), info.st_mode & 07777) != 0 || ::futimens(Descritor(destino), tempos.data()) != 0))
        erro = errno;
    if (erro != 0)
        ::unlink(_ADestino.c_str()); // never leave a partial copy that looks complete
    return erro;
}

int LerArquivoInteiro(const std::string& _ACaminho, std::string& _ABytes) {
    _ABytes.clear();
    TArquivo arquivo;
    if (const int erro = arquivo.Abrir(_ACaminho, {}))
        return erro;
    char buffer[65536];
    for (;;) {
        size_t lidos = 0;
        if (const int erro = arquivo.Ler(buffer, sizeof buffer, lidos))
            return erro;
        // A read of zero bytes marks end of file; on an error, the bytes read so far stay in
        // _ABytes.
        if (lidos == 0)
            return 0;
        _ABytes.append(buffer, lidos);
    }
}

bool Executavel(const std::string& _ACaminho) {
    struct stat info {};
    return ::stat(_ACaminho.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(_ACaminho.c_str(), X_OK) == 0;
}

} // namespace plataforma
