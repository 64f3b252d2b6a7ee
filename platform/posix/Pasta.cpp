/*
 * Lists a folder's entries one at a time, skipping . and .., and gives each entry's type and, on
 * request, its status. TLeitorPasta keeps its DIR stream in a TEstado that Abrir and AbrirSubpasta
 * replace on each call, so reopening closes the previous stream. AbrirSubpasta opens a child
 * relative to the parent's descriptor and refuses links. Proxima classifies each entry and keeps
 * any stat it had to take, so Informacoes can reuse it for that same name. Erro reports the last
 * failure, including one that ended the listing.
 */
#include "platform/Pasta.h"

#include "platform/posix/InfoPosix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plataforma {

struct TLeitorPasta::TEstado {
    DIR* Diretorio = nullptr;
    int Erro = 0;
    // The status Proxima had to take already (links, file systems without d_type), kept for Informacoes.
    std::string NomeInfo;
    struct stat Info {};

    ~TEstado() {
        if (Diretorio != nullptr)
            ::closedir(Diretorio);
    }
};

TLeitorPasta::TLeitorPasta() : FEstado(std::make_unique<TEstado>()) {}

TLeitorPasta::~TLeitorPasta() = default;

namespace {

// Takes ownership of the descriptor.
int Adotar(DIR*& _ADiretorio, int _ADescritor) {
    // A failed open arrives here as a negative descriptor with errno still set by it.
    if (_ADescritor < 0)
        return errno;
    _ADiretorio = ::fdopendir(_ADescritor);
    if (_ADiretorio == nullptr) {
        const int erro = errno;
        ::close(_ADescritor);
        return erro;
    }
    return 0;
}

// d_type spares a stat for most entries; links and file systems without d_type need one.
TTipoEntrada Tipo(int _APasta, const dirent* _AEntrada, struct stat& _AInfo, bool& _ATemInfo) {
    switch (_AEntrada->d_type) {
    case DT_REG:
        return TTipoEntrada::Arquivo;
    case DT_DIR:
        return TTipoEntrada::Pasta;
    case DT_LNK:
    // These types say nothing about what the entry finally is, so it is examined with fstatat.
    case DT_UNKNOWN:
        break;
    default:
        return TTipoEntrada::Outro;
    }
    if (::fstatat(_APasta, _AEntrada->d_name, &_AInfo, AT_SYMLINK_NOFOLLOW) != 0)
        return TTipoEntrada::Outro;
    if (S_ISLNK(_AInfo.st_mode)) {
        // A link to a folder could lead back up the tree: it is told apart and never opened.
        if (::fstatat(_APasta, _AEntrada->d_name, &_AInfo, 0) != 0)
            return TTipoEntrada::Outro;
        if (S_ISDIR(_AInfo.st_mode))
            return TTipoEntrada::Ligacao;
        // A link to anything other than a folder or a regular file is reported as Outro, while a
        // link to a regular file is reported as Arquivo.
        if (!S_ISREG(_AInfo.st_mode))
            return TTipoEntrada::Outro;
    }
    // For a link to a file, _AInfo now holds the target's status; for any other entry it holds the
    // entry's own.
    _ATemInfo = true;
    return S_ISREG(_AInfo.st_mode) ? TTipoEntrada::Arquivo
                                   : (S_ISDIR(_AInfo.st_mode) ? TTipoEntrada::Pasta : TTipoEntrada::Outro);
}

} // namespace

int TLeitorPasta::Abrir(const std::string& _APasta) {
    FEstado = std::make_unique<TEstado>();
    FEstado->Erro =
        Adotar(FEstado->Diretorio, ::open(_APasta.empty() ? "." : _APasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return FEstado->Erro;
}

int TLeitorPasta::AbrirSubpasta(const TLeitorPasta& _APai, const std::string& _ANome) {
    FEstado = std::make_unique<TEstado>();
    if (_APai.FEstado->Diretorio == nullptr)
        return FEstado->Erro = EBADF;
    FEstado->Erro = Adotar(FEstado->Diretorio, ::openat(::dirfd(_APai.FEstado->Diretorio), _ANome.c_str(),
                                                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return FEstado->Erro;
}

bool TLeitorPasta::Proxima(TEntradaPasta& _AEntrada) {
    TEstado& estado = *FEstado;
    if (estado.Diretorio == nullptr)
        return false;
    for (;;) {
        // readdir returns null both at the end and on error, and only an error sets errno, so
        // clearing it first leaves Erro at 0 after a normal end.
        errno = 0;
        const dirent* entrada = ::readdir(estado.Diretorio);
        if (entrada == nullptr) {
            estado.Erro = errno;
            return false;
        }
        const char* nome = entrada->d_name;
        if (nome[0] == '.' && (nome[1] == 0 || (nome[1] == '.' && nome[2] == 0)))
            continue;
        bool temInfo = false;
        _AEntrada.Tipo = Tipo(::dirfd(estado.Diretorio), entrada, estado.Info, temInfo);
        _AEntrada.Nome = nome;
        // NomeInfo remembers only the latest entry, so asking Informacoes about an earlier one
        // takes a fresh fstatat.
        if (temInfo)
            estado.NomeInfo = _AEntrada.Nome;
        else
            estado.NomeInfo.clear();
        return true;
    }
}

int TLeitorPasta::Erro() const {
    return FEstado->Erro;
}

int TLeitorPasta::Informacoes(const TEntradaPasta& _AEntrada, TInfoArquivo& _AInfo) const {
    const TEstado& estado = *FEstado;
    if (!estado.NomeInfo.empty() && estado.NomeInfo == _AEntrada.Nome) {
        _AInfo = InfoDeStat(estado.Info);
        return 0;
    }
    if (estado.Diretorio == nullptr)
        return EBADF;
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW describes a link itself, whereas the cached status of a link to a file
    // describes its target.
    if (::fstatat(::dirfd(estado.Diretorio), _AEntrada.Nome.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    _AInfo = InfoDeStat(info);
    return 0;
}

} // namespace plataforma
