#include "platform/Usuario.h"

#include "platform/windows/Largo.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

namespace plataforma {

std::string NomeUsuarioAtual() {
    std::wstring nome(257, L'\0'); // the longest name a Windows account may have, and its null
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        DWORD tamanho = static_cast<DWORD>(nome.size());
        if (GetUserNameW(nome.data(), &tamanho)) {
            nome.resize(tamanho > 0 ? tamanho - 1 : 0); // the count takes in the null
            return windows::Estreito(nome);
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        nome.resize(tamanho);
    }
    return {};
}

// The profile folder of the account: Windows has no HOME of its own, and a value a shell left there would not
// be the account's.
std::string PastaPessoalUsuario() {
    struct TLiberar {
        void operator()(wchar_t* _ATexto) const { CoTaskMemFree(_ATexto); }
    };
    wchar_t* caminho = nullptr;
    const HRESULT resultado = SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DEFAULT, nullptr, &caminho);
    const std::unique_ptr<wchar_t, TLiberar> dono(caminho);
    if (FAILED(resultado) || caminho == nullptr)
        return {};
    return windows::Estreito(caminho);
}

} // namespace plataforma
