#include "platform/Arquivo.h"

#include "platform/windows/ArquivoWindows.h"
#include "platform/windows/Largo.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace plataforma {
namespace {

// ReadFile and WriteFile take 32-bit sizes.
constexpr size_t cMaiorBloco = size_t{1} << 30;

HANDLE Manipulador(intptr_t _ANativo) {
    return reinterpret_cast<HANDLE>(_ANativo);
}

// A folder missing on the way is as missing as the file itself, as on Linux (where both are ENOENT): callers
// that take a missing file for "nothing there yet" compare with the one code.
int Erro() {
    const DWORD erro = ::GetLastError();
    return static_cast<int>(erro == ERROR_PATH_NOT_FOUND ? ERROR_FILE_NOT_FOUND : erro);
}

DWORD Acesso(const TOpcoesArquivo& _AOpcoes) {
    DWORD acesso = 0;
    if (_AOpcoes.Acesso != TAcesso::Escrita)
        acesso |= GENERIC_READ;
    if (_AOpcoes.Acesso != TAcesso::Leitura) {
        // Append only, without the right to write elsewhere: the system then puts every write at the end
        // in one piece, also against another process appending to the same record.
        acesso |=
            _AOpcoes.Anexar ? FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE : GENERIC_WRITE;
    }
    return acesso;
}

// _AEsvaziar: we write, not only at the end, and can empty the file ourselves after the open.
DWORD Disposicao(TCriacao _ACriacao, bool _AEsvaziar) {
    switch (_ACriacao) {
    case TCriacao::Existente:
        return OPEN_EXISTING;
    case TCriacao::AbrirOuCriar:
        return OPEN_ALWAYS;
    case TCriacao::Recriar:
        // Emptied after the open where we can, so that an existing file keeps its attributes.
        return _AEsvaziar ? OPEN_ALWAYS : CREATE_ALWAYS;
    case TCriacao::Nova:
        // Fails on any name that exists, a link (dangling or not) included.
        return CREATE_NEW;
    }
    return OPEN_EXISTING;
}

OVERLAPPED Posicao(uint64_t _APosicao) {
    OVERLAPPED posicao{};
    posicao.Offset = static_cast<DWORD>(_APosicao & 0xFFFFFFFFu);
    posicao.OffsetHigh = static_cast<DWORD>(_APosicao >> 32);
    return posicao;
}

// A positioned call on a synchronous handle moves the handle's position on Windows; it is put back, so that
// Ler and Gravar go on where they were.
class TGuardarPosicao {
public:
    explicit TGuardarPosicao(HANDLE _AManipulador) : FManipulador(_AManipulador) {
        FGuardada = ::SetFilePointerEx(FManipulador, LARGE_INTEGER{}, &FPosicao, FILE_CURRENT) != 0;
    }
    ~TGuardarPosicao() {
        if (FGuardada) {
            const DWORD erro = ::GetLastError();
            ::SetFilePointerEx(FManipulador, FPosicao, nullptr, FILE_BEGIN);
            ::SetLastError(erro);
        }
    }
    TGuardarPosicao(const TGuardarPosicao&) = delete;
    TGuardarPosicao& operator=(const TGuardarPosicao&) = delete;

private:
    HANDLE FManipulador;
    LARGE_INTEGER FPosicao{};
    bool FGuardada = false;
};

// Whether the handle may only append (TOpcoesArquivo::Anexar): the access it was granted, from the system.
bool SoAnexa(HANDLE _AManipulador) {
    struct TAcessoConcedido {
        ACCESS_MASK Acesso;
    };
    struct TEstadoES {
        LONG_PTR Estado;
        ULONG_PTR Informacao;
    };
    using TConsultar = LONG(NTAPI*)(HANDLE, TEstadoES*, void*, ULONG, int);
    static const auto consultar = reinterpret_cast<TConsultar>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    constexpr int cFileAccessInformation = 8;
    TAcessoConcedido acesso{};
    TEstadoES estado{};
    return consultar != nullptr &&
           consultar(_AManipulador, &estado, &acesso, sizeof acesso, cFileAccessInformation) >= 0 &&
           (acesso.Acesso & FILE_APPEND_DATA) && !(acesso.Acesso & FILE_WRITE_DATA);
}

// Writers of one record take turns through a lock on a byte far beyond any end of file. Windows puts each
// write of an append-only handle at the end in one piece by itself; Wine seeks to the end and then writes,
// and two writers there would write over each other's lines.
class TVezDeAnexar {
public:
    explicit TVezDeAnexar(HANDLE _AManipulador) : FManipulador(_AManipulador) {
        FPosicao.OffsetHigh = 0x40000000;
        FPosicao.Offset = 1;
        FTravado = ::LockFileEx(FManipulador, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &FPosicao) != 0;
        ::SetFilePointerEx(FManipulador, LARGE_INTEGER{}, nullptr, FILE_END);
    }
    ~TVezDeAnexar() {
        if (FTravado) {
            const DWORD erro = ::GetLastError();
            ::UnlockFileEx(FManipulador, 0, 1, 0, &FPosicao);
            ::SetLastError(erro);
        }
    }
    TVezDeAnexar(const TVezDeAnexar&) = delete;
    TVezDeAnexar& operator=(const TVezDeAnexar&) = delete;

private:
    HANDLE FManipulador;
    OVERLAPPED FPosicao{};
    bool FTravado = false;
};

} // namespace

TArquivo::~TArquivo() {
    Fechar();
}

TArquivo::TArquivo(TArquivo&& _AOutro) noexcept : FNativo(std::exchange(_AOutro.FNativo, -1)) {}

TArquivo& TArquivo::operator=(TArquivo&& _AOutro) noexcept {
    if (this != &_AOutro) {
        Fechar();
        FNativo = std::exchange(_AOutro.FNativo, -1);
    }
    return *this;
}

int TArquivo::Abrir(const std::string& _ACaminho, const TOpcoesArquivo& _AOpcoes) {
    Fechar();
    const bool esvaziar =
        _AOpcoes.Criacao == TCriacao::Recriar && _AOpcoes.Acesso != TAcesso::Leitura && !_AOpcoes.Anexar;
    // Windows keeps only the read-only bit of a new file's mode.
    DWORD atributos = (_AOpcoes.Permissoes & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    if (_AOpcoes.Sequencial)
        atributos |= FILE_FLAG_SEQUENTIAL_SCAN;
    // Every share mode: a backup that reads the product's files never blocks the product. Not inherited
    // by the programs we start.
    const std::wstring caminho = windows::CaminhoLargo(_ACaminho);
    HANDLE manipulador =
        ::CreateFileW(caminho.c_str(), Acesso(_AOpcoes), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, Disposicao(_AOpcoes.Criacao, esvaziar), atributos, nullptr);
    if (manipulador == INVALID_HANDLE_VALUE) {
        const DWORD erro = ::GetLastError();
        // A folder is refused as "access denied"; say what it is, as Linux does.
        const DWORD tipo = ::GetFileAttributesW(caminho.c_str());
        if (erro == ERROR_ACCESS_DENIED && tipo != INVALID_FILE_ATTRIBUTES && (tipo & FILE_ATTRIBUTE_DIRECTORY))
            return ERROR_DIRECTORY;
        ::SetLastError(erro);
        return Erro();
    }
    FNativo = reinterpret_cast<intptr_t>(manipulador);
    if (esvaziar) {
        if (const int erro = Truncar(0)) {
            Fechar();
            return erro;
        }
    }
    return 0;
}

int TArquivo::Ler(void* _ADestino, size_t _ATamanho, size_t& _ALidos) {
    _ALidos = 0;
    DWORD lidos = 0;
    if (!::ReadFile(Manipulador(FNativo), _ADestino, static_cast<DWORD>(std::min(_ATamanho, cMaiorBloco)), &lidos,
                    nullptr))
        return ::GetLastError() == ERROR_HANDLE_EOF || ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : Erro();
    _ALidos = lidos;
    return 0;
}

int TArquivo::Gravar(const void* _ADados, size_t _ATamanho) {
    std::optional<TVezDeAnexar> vez;
    if (SoAnexa(Manipulador(FNativo)))
        vez.emplace(Manipulador(FNativo));
    const char* dados = static_cast<const char*>(_ADados);
    while (_ATamanho > 0) {
        DWORD gravados = 0;
        if (!::WriteFile(Manipulador(FNativo), dados, static_cast<DWORD>(std::min(_ATamanho, cMaiorBloco)), &gravados,
                         nullptr))
            return Erro();
        if (gravados == 0)
            return ERROR_DISK_FULL;
        dados += gravados;
        _ATamanho -= gravados;
    }
    return 0;
}

int TArquivo::LerEm(void* _ADestino, size_t _ATamanho, uint64_t _APosicao, size_t& _ALidos) const {
    _ALidos = 0;
    const TGuardarPosicao guardada(Manipulador(FNativo));
    OVERLAPPED posicao = Posicao(_APosicao);
    DWORD lidos = 0;
    if (!::ReadFile(Manipulador(FNativo), _ADestino, static_cast<DWORD>(std::min(_ATamanho, cMaiorBloco)), &lidos,
                    &posicao))
        return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : Erro();
    _ALidos = lidos;
    return 0;
}

int TArquivo::GravarEm(const void* _ADados, size_t _ATamanho, uint64_t _APosicao) {
    const TGuardarPosicao guardada(Manipulador(FNativo));
    const char* dados = static_cast<const char*>(_ADados);
    while (_ATamanho > 0) {
        OVERLAPPED posicao = Posicao(_APosicao);
        DWORD gravados = 0;
        if (!::WriteFile(Manipulador(FNativo), dados, static_cast<DWORD>(std::min(_ATamanho, cMaiorBloco)), &gravados,
                         &posicao))
            return Erro();
        if (gravados == 0)
            return ERROR_DISK_FULL;
        dados += gravados;
        _ATamanho -= gravados;
        _APosicao += gravados;
    }
    return 0;
}

int TArquivo::Truncar(uint64_t _ATamanho) {
    FILE_END_OF_FILE_INFO fim{};
    fim.EndOfFile.QuadPart = static_cast<LONGLONG>(_ATamanho);
    return ::SetFileInformationByHandle(Manipulador(FNativo), FileEndOfFileInfo, &fim, sizeof fim) ? 0 : Erro();
}

int TArquivo::Descarregar() {
    return ::FlushFileBuffers(Manipulador(FNativo)) ? 0 : Erro();
}

int TArquivo::Informacoes(TInfoArquivo& _AInfo) const {
    return windows::InfoDeManipulador(Manipulador(FNativo), _AInfo);
}

int TArquivo::Fechar() {
    const intptr_t nativo = std::exchange(FNativo, -1);
    return nativo == -1 || ::CloseHandle(Manipulador(nativo)) ? 0 : Erro();
}

} // namespace plataforma
