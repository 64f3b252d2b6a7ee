#include "platform/GravacaoSegura.h"

#include "platform/OperacoesArquivo.h"
#include "platform/Pasta.h"
#include "platform/windows/ArquivoWindows.h"
#include "platform/windows/Largo.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <random>
#include <system_error>
#include <thread>

namespace plataforma {
namespace {

using windows::CaminhoLargo;
using windows::TManipuladorArquivo;

[[noreturn]] void Falhar(const std::string& caminho, DWORD erro = ::GetLastError()) {
    throw std::system_error(static_cast<int>(erro), std::system_category(), caminho);
}

constexpr DWORD cCompartilharTudo = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A save in progress holds a lock on its temporary file, which the system lets go when the program dies, so
// an unlocked one was left by a killed save. The byte lies beyond any end of file, as in the job lock.
bool Travar(HANDLE _AArquivo) {
    OVERLAPPED posicao{};
    posicao.OffsetHigh = 0x40000000;
    return ::LockFileEx(_AArquivo, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &posicao) != 0;
}

// Removes the file the handle stands for (whatever name it has now) once the handle is closed.
bool ApagarAoFechar(HANDLE _AArquivo) {
    FILE_DISPOSITION_INFO apagar{TRUE};
    return ::SetFileInformationByHandle(_AArquivo, FileDispositionInfo, &apagar, sizeof apagar) != 0;
}

// True when the handle still is the file at caminho (nobody removed or replaced it).
bool AindaNoLugar(HANDLE _AArquivo, const std::string& _ACaminho) {
    TInfoArquivo aberto, nome;
    return windows::InfoDeManipulador(_AArquivo, aberto) == 0 && InfoCaminho(_ACaminho, false, nome) == 0 &&
           aberto.Identidade == nome.Identidade;
}

// The folder of a path, with its trailing separator ("" for the current folder), and the file's name.
std::pair<std::string, std::string> PastaENome(const std::string& _ACaminho) {
    const size_t barra = _ACaminho.find_last_of("/\\");
    if (barra == std::string::npos)
        return {std::string(), _ACaminho};
    return {_ACaminho.substr(0, barra + 1), _ACaminho.substr(barra + 1)};
}

// A symbolic link is written through to its target, as on Linux.
std::string SeguirLigacao(const std::string& _ACaminho) {
    TInfoArquivo info;
    if (InfoCaminho(_ACaminho, false, info) != 0 || info.Tipo != TTipoEntrada::Ligacao)
        return _ACaminho;
    const TManipuladorArquivo alvo = windows::AbrirParaConsulta(_ACaminho, true);
    wchar_t caminho[32768];
    const DWORD n = alvo ? ::GetFinalPathNameByHandleW(alvo.get(), caminho, 32768, FILE_NAME_NORMALIZED) : 0;
    if (n == 0 || n >= 32768)
        return _ACaminho; // a dangling link: the name itself is written
    return windows::Estreito(std::wstring_view(caminho, n));
}

void RemoverTemporariosAbandonados(const std::string& _AAlvo) {
    const auto [pasta, nome] = PastaENome(_AAlvo);
    const std::string prefixo = nome + ".gravando-";
    TLeitorPasta leitor;
    if (leitor.Abrir(pasta) != 0)
        return;
    TEntradaPasta entrada;
    while (leitor.Proxima(entrada)) {
        if (entrada.Nome.size() != prefixo.size() + 6 || entrada.Nome.compare(0, prefixo.size(), prefixo) != 0)
            continue;
        const std::string caminho = pasta + entrada.Nome;
        const TManipuladorArquivo arquivo = windows::ManipuladorArquivo(
            ::CreateFileW(CaminhoLargo(caminho).c_str(), GENERIC_READ | DELETE, cCompartilharTudo, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (arquivo && Travar(arquivo.get()) && AindaNoLugar(arquivo.get(), caminho))
            ApagarAoFechar(arquivo.get());
    }
}

std::string Sufixo() {
    static constexpr char cLetras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device fonte;
    std::uniform_int_distribution<size_t> escolha(0, sizeof cLetras - 2);
    std::string sufixo(6, ' ');
    for (char& letra : sufixo)
        letra = cLetras[escolha(fonte)];
    return sufixo;
}

// The temporary file of one save: locked for as long as it exists, and removed when the object ends unless
// it took the target's name.
class TTemporarioGravacao {
public:
    explicit TTemporarioGravacao(const std::string& _AAlvo) {
        for (int tentativa = 0; tentativa < 100; ++tentativa) {
            const std::string caminho = PrefixoTemporarioGravacao(_AAlvo) + Sufixo();
            // Every share mode, the delete one included: the file is renamed over the target while it is open.
            FArquivo = windows::ManipuladorArquivo(
                ::CreateFileW(CaminhoLargo(caminho).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, cCompartilharTudo,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!FArquivo) {
                const DWORD erro = ::GetLastError();
                if (erro == ERROR_FILE_EXISTS || erro == ERROR_ALREADY_EXISTS)
                    continue;
                Falhar(_AAlvo, erro);
            }
            // A cleaner of another save may take the new file for an abandoned one in the instant before
            // our lock: then the name no longer leads to our file, and we take another.
            if (Travar(FArquivo.get()) && AindaNoLugar(FArquivo.get(), caminho)) {
                FCaminho = caminho;
                return;
            }
            FArquivo.reset();
        }
        Falhar(_AAlvo, ERROR_FILE_EXISTS);
    }
    ~TTemporarioGravacao() {
        if (FCaminho.empty())
            return;
        // Through the handle, before closing it: no cleaner can meet the file unlocked, and the name may
        // have gone to somebody else's file meanwhile.
        if (!FArquivo || !ApagarAoFechar(FArquivo.get())) {
            FArquivo.reset();
            ::DeleteFileW(CaminhoLargo(FCaminho).c_str());
        }
    }
    TTemporarioGravacao(const TTemporarioGravacao&) = delete;
    TTemporarioGravacao& operator=(const TTemporarioGravacao&) = delete;

    HANDLE Arquivo() const { return FArquivo.get(); }
    const std::string& Caminho() const { return FCaminho; }
    // Lets the handle go (ReplaceFileW opens the file itself); the name is still removed by the destructor.
    void Fechar() { FArquivo.reset(); }
    // After the rename the name is the target's: nothing to remove.
    void Esquecer() { FCaminho.clear(); }

private:
    std::string FCaminho;
    TManipuladorArquivo FArquivo;
};

bool GravarTudo(HANDLE _AArquivo, std::string_view _AConteudo) {
    for (size_t feito = 0; feito < _AConteudo.size();) {
        const DWORD bloco = static_cast<DWORD>(std::min<size_t>(_AConteudo.size() - feito, size_t{1} << 30));
        DWORD gravados = 0;
        if (!::WriteFile(_AArquivo, _AConteudo.data() + feito, bloco, &gravados, nullptr))
            return false;
        if (gravados == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            return false;
        }
        feito += gravados;
    }
    return true;
}

bool LerTudo(HANDLE _AArquivo, std::string& _AConteudo) {
    char bloco[1 << 16];
    for (;;) {
        DWORD lidos = 0;
        if (!::ReadFile(_AArquivo, bloco, sizeof bloco, &lidos, nullptr))
            return false;
        if (lidos == 0)
            return true;
        _AConteudo.append(bloco, lidos);
    }
}

bool Substituir(HANDLE _AArquivo, std::string_view _AConteudo) {
    LARGE_INTEGER inicio{};
    return ::SetFilePointerEx(_AArquivo, inicio, nullptr, FILE_BEGIN) && GravarTudo(_AArquivo, _AConteudo) &&
           ::SetEndOfFile(_AArquivo) && ::FlushFileBuffers(_AArquivo);
}

// Writes over an existing file that we may write but not replace. The old bytes are read first, so that a
// write that fails (a full disk) can put them back.
void GravarNoLugar(const std::string& _AAlvo, std::string_view _AConteudo) {
    const std::wstring alvo = CaminhoLargo(_AAlvo);
    TManipuladorArquivo arquivo = windows::ManipuladorArquivo(::CreateFileW(
        alvo.c_str(), GENERIC_READ | GENERIC_WRITE, cCompartilharTudo, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string antigo;
    const bool guardado = arquivo && LerTudo(arquivo.get(), antigo);
    if (!arquivo) // may write, may not read
        arquivo = windows::ManipuladorArquivo(
            ::CreateFileW(alvo.c_str(), GENERIC_WRITE, cCompartilharTudo, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!arquivo)
        Falhar(_AAlvo);
    if (!Substituir(arquivo.get(), _AConteudo)) {
        const DWORD erro = ::GetLastError();
        if (guardado)
            (void)Substituir(arquivo.get(), antigo);
        Falhar(_AAlvo, erro);
    }
    if (!::CloseHandle(arquivo.release()))
        Falhar(_AAlvo);
}

// A virus scanner or the indexer may hold a file for a moment just after it was written.
bool Passageiro(DWORD _AErro) {
    return _AErro == ERROR_ACCESS_DENIED || _AErro == ERROR_SHARING_VIOLATION;
}

// Whether ReplaceFileW can take the target away: not while someone holds it without letting others delete it
// (and Wine would leave a stray "rf*.tmp" behind at each such attempt).
bool PodeSairDoLugar(const std::wstring& _AAlvo) {
    return static_cast<bool>(windows::ManipuladorArquivo(
        ::CreateFileW(_AAlvo.c_str(), DELETE, cCompartilharTudo, nullptr, OPEN_EXISTING, 0, nullptr)));
}

// Puts the temporary file in the target's place in one step. Windows refuses that rename while anyone has
// the target open, even someone who lets others delete it (a reader of the job, a backup of it);
// ReplaceFileW then still replaces it, keeping the target's ACL and attributes.
void TomarOLugar(TTemporarioGravacao& _ATemporario, const std::string& _AAlvo, bool _AExiste) {
    const std::wstring de = CaminhoLargo(_ATemporario.Caminho()), para = CaminhoLargo(_AAlvo);
    constexpr int cTentativas = 10;
    for (int tentativa = 1;; ++tentativa) {
        if (::MoveFileExW(de.c_str(), para.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        DWORD erro = ::GetLastError();
        if (Passageiro(erro) && _AExiste && PodeSairDoLugar(para)) {
            _ATemporario.Fechar();
            if (::ReplaceFileW(para.c_str(), de.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr))
                break;
            erro = ::GetLastError();
            // The old file went, but the new one did not come: give the name the new one all the same.
            if ((erro == ERROR_UNABLE_TO_MOVE_REPLACEMENT || erro == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) &&
                ::MoveFileExW(de.c_str(), para.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                break;
        }
        if (!Passageiro(erro) || tentativa == cTentativas)
            Falhar(_AAlvo, erro);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * tentativa)); // about a second in all
    }
    _ATemporario.Esquecer();
}

} // namespace

std::string PrefixoTemporarioGravacao(const std::string& caminho) {
    return caminho + ".gravando-";
}

// somenteDono: a new file takes the ACL its folder hands down, as every file Windows creates does; the
// folders we write such files into (the user's profile, the job's folder) already keep others out.
void GravarArquivoSubstituindo(const std::string& caminho, std::string_view conteudo, bool /*somenteDono*/) {
    const std::string alvo = SeguirLigacao(caminho);
    TInfoArquivo atual;
    const bool existe = InfoCaminho(alvo, true, atual) == 0;
    RemoverTemporariosAbandonados(alvo);

    std::unique_ptr<TTemporarioGravacao> temporario;
    try {
        temporario = std::make_unique<TTemporarioGravacao>(alvo);
    } catch (const std::system_error& e) {
        if (existe && e.code().value() == ERROR_ACCESS_DENIED)
            return GravarNoLugar(alvo, conteudo);
        throw;
    }
    if (!GravarTudo(temporario->Arquivo(), conteudo) || !::FlushFileBuffers(temporario->Arquivo()))
        Falhar(alvo);
    TomarOLugar(*temporario, alvo, existe);
}

bool GravarArquivoNovo(const std::string& caminho, std::string_view conteudo, bool /*executavel*/) {
    RemoverTemporariosAbandonados(caminho);
    TTemporarioGravacao temporario(caminho);
    if (!GravarTudo(temporario.Arquivo(), conteudo) || !::FlushFileBuffers(temporario.Arquivo()))
        Falhar(caminho);
    // Without REPLACE_EXISTING the name is taken only when nobody has it, even against a writer at the same
    // moment.
    if (const int erro = RenomearSemSubstituir(temporario.Caminho(), caminho)) {
        if (erro == ERROR_ALREADY_EXISTS || erro == ERROR_FILE_EXISTS)
            return false;
        Falhar(caminho, static_cast<DWORD>(erro));
    }
    temporario.Esquecer();
    return true;
}

} // namespace plataforma
