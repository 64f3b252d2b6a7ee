#include "platform/Visualizador.h"

#include "platform/windows/Largo.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

namespace plataforma {

namespace {

// Some of the shell's handlers are COM objects: the calling thread needs COM, in whatever model it already has.
class TComDaChamada {
public:
    TComDaChamada()
        : FIniciado(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~TComDaChamada() {
        if (FIniciado)
            CoUninitialize();
    }
    TComDaChamada(const TComDaChamada&) = delete;
    TComDaChamada& operator=(const TComDaChamada&) = delete;

private:
    bool FIniciado;
};

bool AjudaCompilada(const std::string& _AArquivo) {
    if (_AArquivo.size() < 4)
        return false;
    std::string extensao = _AArquivo.substr(_AArquivo.size() - 4);
    for (char& c : extensao)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return extensao == ".chm";
}

} // namespace

// A page inside a compiled help file opens in the system's help viewer, maximised, with "file::page";
// anything else opens with what the shell has registered for its type.
void AbrirComVisualizador(const std::string& _AArquivo, const std::string& _APagina) {
    const TComDaChamada com;
    if (!_APagina.empty() && AjudaCompilada(_AArquivo)) {
        const std::wstring parametros = windows::Largo(_AArquivo + "::" + _APagina);
        ShellExecuteW(nullptr, L"open", L"HH.exe", parametros.c_str(), nullptr, SW_SHOWMAXIMIZED);
        return;
    }
    ShellExecuteW(nullptr, L"open", windows::Largo(_AArquivo).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace plataforma
