/*
 * Maps Windows error codes to text and to the program's portable error kinds. Codes that COM and
 * the Task Scheduler wrap as HRESULT are first unwrapped to the plain Windows code, so
 * EhAcessoNegado and EhErro treat both forms the same. CodigoErro gives one representative code
 * per kind, and EhErro accepts that code back for the same kind. TextoErro also falls back to
 * hexadecimal for codes the system cannot describe.
 */
#include "platform/ErroSistema.h"

#include "platform/windows/Largo.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <memory>

namespace plataforma {
namespace {

// COM and the Task Scheduler hand Windows' own codes back wrapped as HRESULT_FROM_WIN32: the same failure.
DWORD SemEmbrulho(int _ACodigo) {
    const DWORD codigo = static_cast<DWORD>(_ACodigo);
    // The HRESULT_FROM_WIN32 form has its top 16 bits equal to 0x8007. For example, 0x80070005
    // becomes 5, which is ERROR_ACCESS_DENIED, while any other code passes through unchanged.
    return (codigo & 0xFFFF0000u) == 0x80070000u ? (codigo & 0xFFFFu) : codigo;
}

struct TLiberarLocal {
    void operator()(wchar_t* _ATexto) const { ::LocalFree(_ATexto); }
};

} // namespace

int UltimoErro() {
    return static_cast<int>(::GetLastError());
}

void DefinirUltimoErro(int codigo) {
    ::SetLastError(static_cast<DWORD>(codigo));
}

// The raw code goes to FormatMessageW without unwrapping. Language 0 lets the system choose, and
// the system allocates the buffer, which dono frees with LocalFree.
std::string TextoErro(int codigo) {
    wchar_t* texto = nullptr;
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(codigo), 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    const std::unique_ptr<wchar_t, TLiberarLocal> dono(texto);
    // On failure FormatMessageW returns 0 and texto stays null, so largo is empty and the
    // hexadecimal form is used.
    std::wstring largo(texto != nullptr ? texto : L"", n);
    // System messages end in a CR LF, sometimes after a space, and these are trimmed off.
    while (!largo.empty() && (largo.back() == L'\r' || largo.back() == L'\n' || largo.back() == L' '))
        largo.pop_back();
    if (!largo.empty())
        return windows::Estreito(largo);
    // The codes of COM and of the Task Scheduler have no text in the system's table.
    char numero[32];
    // The code is printed as unsigned, so for example -1 reads "erro 0xFFFFFFFF".
    std::snprintf(numero, sizeof numero, "erro 0x%08X", static_cast<unsigned>(codigo));
    return numero;
}

std::string TextoSinal(int _ASinal) {
    // Windows has no signals; these are the ones its console events stand for, told as Linux tells them.
    switch (_ASinal) {
    // The numbers follow the Linux signal numbers, and any other number comes back as its bare
    // decimal text.
    case 1:
        return "SIGHUP, Hangup";
    case 2:
        return "SIGINT, Interrupt";
    case 15:
        return "SIGTERM, Terminated";
    default:
        return std::to_string(_ASinal);
    }
}

bool EhAcessoNegado(int codigo) {
    return SemEmbrulho(codigo) == ERROR_ACCESS_DENIED;
}

bool EhErro(int _ACodigo, TTipoErro _ATipo) {
    const DWORD codigo = SemEmbrulho(_ACodigo);
    switch (_ATipo) {
    case TTipoErro::Inexistente:
        // The path's folder missing is as missing as the file.
        return codigo == ERROR_FILE_NOT_FOUND || codigo == ERROR_PATH_NOT_FOUND;
    case TTipoErro::JaExiste:
        return codigo == ERROR_ALREADY_EXISTS || codigo == ERROR_FILE_EXISTS;
    case TTipoErro::AcessoNegado:
        return codigo == ERROR_ACCESS_DENIED;
    case TTipoErro::EhPasta:
        return codigo == ERROR_DIRECTORY;
    case TTipoErro::Invalido:
        return codigo == ERROR_INVALID_PARAMETER || codigo == ERROR_INVALID_NAME;
    case TTipoErro::SemEspaco:
        return codigo == ERROR_DISK_FULL || codigo == ERROR_HANDLE_DISK_FULL;
    case TTipoErro::Ocupado:
        return codigo == ERROR_SHARING_VIOLATION || codigo == ERROR_LOCK_VIOLATION;
    case TTipoErro::OutroVolume:
        return codigo == ERROR_NOT_SAME_DEVICE;
    }
    return false;
}

// Each kind maps to a code that EhErro accepts for that same kind. Where EhErro accepts two codes,
// one is chosen: ERROR_ALREADY_EXISTS for JaExiste and ERROR_LOCK_VIOLATION for Ocupado.
int CodigoErro(TTipoErro _ATipo) {
    switch (_ATipo) {
    case TTipoErro::Inexistente:
        return ERROR_FILE_NOT_FOUND;
    case TTipoErro::JaExiste:
        return ERROR_ALREADY_EXISTS;
    case TTipoErro::AcessoNegado:
        return ERROR_ACCESS_DENIED;
    case TTipoErro::EhPasta:
        return ERROR_DIRECTORY;
    case TTipoErro::Invalido:
        return ERROR_INVALID_PARAMETER;
    case TTipoErro::SemEspaco:
        return ERROR_DISK_FULL;
    case TTipoErro::Ocupado:
        return ERROR_LOCK_VIOLATION;
    case TTipoErro::OutroVolume:
        return ERROR_NOT_SAME_DEVICE;
    }
    return ERROR_INVALID_PARAMETER;
}

} // namespace plataforma
