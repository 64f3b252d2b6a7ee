#include "platform/ProcessoDeixado.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/windows/Manipulador.h"

namespace plataforma {

// The children we start run in a job that ends with the last handle to it, so a program killed outright takes
// its tools with it; what is left to end here is a child that a job could not hold.

namespace {

using windows::TManipulador;

// The moment the process was created (100 ns since 1601, UTC), which a later process with the same id cannot
// share; "" when it has ended.
std::string MarcaProcesso(HANDLE _AProcesso) {
    DWORD codigo = 0;
    FILETIME criacao{}, fim{}, nucleo{}, usuario{};
    if (!::GetExitCodeProcess(_AProcesso, &codigo) || ::WaitForSingleObject(_AProcesso, 0) == WAIT_OBJECT_0 ||
        !::GetProcessTimes(_AProcesso, &criacao, &fim, &nucleo, &usuario))
        return {};
    const unsigned long long momento =
        (static_cast<unsigned long long>(criacao.dwHighDateTime) << 32) | criacao.dwLowDateTime;
    return std::to_string(momento);
}

} // namespace

int64_t IdProcessoAtual() {
    return static_cast<int64_t>(::GetCurrentProcessId());
}

TProcessoDeixado IdentificarProcesso(int64_t _AId) {
    TProcessoDeixado processo;
    processo.Id = _AId;
    if (_AId <= 0 || _AId > 0xFFFFFFFFll)
        return processo;
    TManipulador handle(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(_AId)));
    if (handle.Valido())
        processo.Marca = MarcaProcesso(handle.Valor());
    return processo;
}

bool EncerrarProcessoDeixado(const TProcessoDeixado& _AProcesso, int _ASegundos) {
    if (_AProcesso.Id <= 0 || _AProcesso.Id > 0xFFFFFFFFll || _AProcesso.Marca.empty())
        return true;
    // The mark is checked on the handle that ends it, so the id cannot pass to another process in between.
    TManipulador handle(::OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                                      static_cast<DWORD>(_AProcesso.Id)));
    if (!handle.Valido())
        return ::GetLastError() != ERROR_ACCESS_DENIED; // gone, or not ours to end
    if (MarcaProcesso(handle.Valor()) != _AProcesso.Marca)
        return true;
    if (!::TerminateProcess(handle.Valor(), 128 + 9))
        return MarcaProcesso(handle.Valor()).empty();
    const DWORD espera = _ASegundos > 0 ? static_cast<DWORD>(_ASegundos) * 1000 : 0;
    return ::WaitForSingleObject(handle.Valor(), espera) == WAIT_OBJECT_0;
}

} // namespace plataforma
