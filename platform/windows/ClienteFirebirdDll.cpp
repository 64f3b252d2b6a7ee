// The Firebird client on Windows is the fbclient.dll of the installation, loaded when a run first needs it:
// the program then starts and backs up files on a machine without Firebird, and takes the client that
// matches the installed server. Its two entry points that the code calls are defined here and forward to
// the library.
#include "platform/Caminhos.h"
#include "platform/ErroSistema.h"
#include "platform/windows/Largo.h"

#include <firebird/Interface.h>
#include <ibase.h>
#include <windows.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace {

HMODULE CarregarDe(const std::string& _APasta) {
    if (_APasta.empty())
        return nullptr;
    const std::wstring caminho = plataforma::windows::CaminhoLargo(_APasta + "fbclient.dll");
    return ::LoadLibraryExW(caminho.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Beside the program first (a client shipped with it), then the Firebird installation's root and its bin
// folder, then Windows' own search (the system folder): never the current folder.
HMODULE Biblioteca() {
    static HMODULE modulo = nullptr;
    static int erro = 0;
    static std::once_flag uma;
    std::call_once(uma, [] {
        const std::string raiz = plataforma::PastaRaizFirebird();
        for (const std::string& pasta : {plataforma::PastaPrograma(), raiz, raiz.empty() ? raiz : raiz + "bin\\"})
            if ((modulo = CarregarDe(pasta)) != nullptr)
                return;
        modulo = ::LoadLibraryExW(L"fbclient.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (modulo == nullptr)
            erro = static_cast<int>(::GetLastError());
    });
    if (modulo == nullptr)
        throw std::runtime_error("Não foi possível carregar o cliente Firebird (fbclient.dll): " +
                                 plataforma::TextoErro(erro));
    return modulo;
}

template <typename TFuncao> TFuncao Funcao(const char* _ANome) {
    const FARPROC endereco = ::GetProcAddress(Biblioteca(), _ANome);
    if (endereco == nullptr)
        throw std::runtime_error(std::string("O cliente Firebird (fbclient.dll) não tem a função ") + _ANome + ".");
    return reinterpret_cast<TFuncao>(reinterpret_cast<void*>(endereco));
}

} // namespace

namespace Firebird {
extern "C" IMaster* ISC_EXPORT fb_get_master_interface() {
    static const auto funcao = Funcao<IMaster*(ISC_EXPORT*)()>("fb_get_master_interface");
    return funcao();
}
} // namespace Firebird

extern "C" void ISC_EXPORT isc_get_client_version(ISC_SCHAR* _ATexto) {
    static const auto funcao = Funcao<void(ISC_EXPORT*)(ISC_SCHAR*)>("isc_get_client_version");
    funcao(_ATexto);
}
