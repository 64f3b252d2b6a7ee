#include "platform/windows/ArquivoWindows.h"

#include "platform/windows/Largo.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace plataforma::windows {
namespace {

// 100 ns steps between 1601-01-01 and 1970-01-01.
constexpr int64_t cDe1601A1970 = 116444736000000000LL;

uint64_t Juntar(DWORD _AAlto, DWORD _ABaixo) {
    return (static_cast<uint64_t>(_AAlto) << 32) | _ABaixo;
}

} // namespace

void TFecharManipulador::operator()(void* _AManipulador) const {
    ::CloseHandle(_AManipulador);
}

TManipuladorArquivo ManipuladorArquivo(void* _AManipulador) {
    return TManipuladorArquivo(_AManipulador == INVALID_HANDLE_VALUE ? nullptr : _AManipulador);
}

TManipuladorArquivo AbrirParaConsulta(const std::string& _ACaminho, bool _ASeguirLigacao) {
    // Backup semantics open folders too; no data access, so nobody's share mode stands in the way.
    const DWORD opcoes = FILE_FLAG_BACKUP_SEMANTICS | (_ASeguirLigacao ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return ManipuladorArquivo(::CreateFileW(CaminhoLargo(_ACaminho).c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, opcoes, nullptr));
}

int InfoDeManipulador(void* _AManipulador, TInfoArquivo& _AInfo) {
    BY_HANDLE_FILE_INFORMATION dados{};
    if (!::GetFileInformationByHandle(_AManipulador, &dados))
        return static_cast<int>(::GetLastError());
    uint32_t marca = 0;
    if (dados.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        FILE_ATTRIBUTE_TAG_INFO etiqueta{};
        if (::GetFileInformationByHandleEx(_AManipulador, FileAttributeTagInfo, &etiqueta, sizeof etiqueta))
            marca = etiqueta.ReparseTag;
    }
    TInfoArquivo info;
    info.Tipo = EhLigacao(dados.dwFileAttributes, marca)                ? TTipoEntrada::Ligacao
                : (dados.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)   ? TTipoEntrada::Pasta
                : (dados.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0 ? TTipoEntrada::Arquivo
                                                                        : TTipoEntrada::Outro;
    info.Tamanho = Juntar(dados.nFileSizeHigh, dados.nFileSizeLow);
    TempoDesde1970(Juntar(dados.ftLastWriteTime.dwHighDateTime, dados.ftLastWriteTime.dwLowDateTime), info.Modificacao,
                   info.ModificacaoNs);
    // Windows has no mode bits: everyone the ACL lets in may read, and write unless the file is read-only.
    info.Permissoes = (dados.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    info.Identidade = {dados.dwVolumeSerialNumber, Juntar(dados.nFileIndexHigh, dados.nFileIndexLow)};
    _AInfo = info;
    return 0;
}

void TempoDesde1970(uint64_t _ADesde1601, int64_t& _ASegundos, uint32_t& _ANanossegundos) {
    const int64_t desde1970 = static_cast<int64_t>(_ADesde1601) - cDe1601A1970;
    int64_t segundos = desde1970 / 10000000;
    int64_t resto = desde1970 % 10000000;
    if (resto < 0) { // before 1970: the nanoseconds stay positive, as the POSIX time structures keep them
        resto += 10000000;
        --segundos;
    }
    _ASegundos = segundos;
    _ANanossegundos = static_cast<uint32_t>(resto * 100);
}

uint64_t TempoDesde1601(int64_t _ASegundos, uint32_t _ANanossegundos) {
    return static_cast<uint64_t>(_ASegundos * 10000000 + _ANanossegundos / 100 + cDe1601A1970);
}

bool AtributosDaEntrada(const std::string& _ACaminho, uint32_t& _AAtributos, uint32_t& _AMarcaReparse) {
    WIN32_FIND_DATAW dados{};
    HANDLE busca =
        ::FindFirstFileExW(CaminhoLargo(_ACaminho).c_str(), FindExInfoBasic, &dados, FindExSearchNameMatch, nullptr, 0);
    if (busca == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(busca);
    _AAtributos = dados.dwFileAttributes;
    // dwReserved0 holds the reparse tag when the entry is a reparse point.
    _AMarcaReparse = (dados.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? dados.dwReserved0 : 0;
    return true;
}

bool EhLigacao(uint32_t _AAtributos, uint32_t _AMarcaReparse) {
    if ((_AAtributos & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return false;
    // A tag we could not read is taken for a link: a walk must rather skip a folder than loop through one.
    return _AMarcaReparse == 0 || IsReparseTagNameSurrogate(_AMarcaReparse);
}

} // namespace plataforma::windows
