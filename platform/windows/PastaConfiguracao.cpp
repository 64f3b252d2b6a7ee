#include "platform/PastaConfiguracao.h"

#include "platform/windows/Largo.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

namespace plataforma {

namespace {
struct TLiberarTextoCom {
    void operator()(wchar_t* _ATexto) const { CoTaskMemFree(_ATexto); }
};
} // namespace

// The roaming application data: the user's settings follow the user from machine to machine.
std::string PastaConfiguracaoUsuario() {
    wchar_t* caminho = nullptr;
    const HRESULT resultado = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &caminho);
    const std::unique_ptr<wchar_t, TLiberarTextoCom> dono(caminho);
    if (FAILED(resultado) || caminho == nullptr || *caminho == L'\0')
        return {};
    std::string pasta = windows::Estreito(caminho);
    return pasta.back() == '\\' ? pasta : pasta + "\\";
}

} // namespace plataforma
