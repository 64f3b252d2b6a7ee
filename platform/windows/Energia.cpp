#include "platform/Energia.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>

namespace plataforma {
namespace {

struct TLiberarBiblioteca {
    void operator()(HMODULE _ABiblioteca) const { FreeLibrary(_ABiblioteca); }
};
using TBiblioteca = std::unique_ptr<std::remove_pointer_t<HMODULE>, TLiberarBiblioteca>;

using TIsPwrHibernateAllowed = BOOLEAN(WINAPI*)();
using TSetSuspendState = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);

// The power library is loaded when asked for: a system without it only never hibernates.
TBiblioteca CarregarEnergia() {
    return TBiblioteca(LoadLibraryExW(L"PowrProf.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

template <typename TFuncao> TFuncao Funcao(const TBiblioteca& _ABiblioteca, const char* _ANome) {
    if (!_ABiblioteca)
        return nullptr;
    return reinterpret_cast<TFuncao>(reinterpret_cast<void*>(GetProcAddress(_ABiblioteca.get(), _ANome)));
}

bool Permitida(const TBiblioteca& _ABiblioteca) {
    const auto permitida = Funcao<TIsPwrHibernateAllowed>(_ABiblioteca, "IsPwrHibernateAllowed");
    return permitida != nullptr && permitida();
}

// Hibernation takes the shutdown privilege, which a token holds disabled until asked for.
bool HabilitarDesligamento() {
    HANDLE aberto = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &aberto))
        return false;
    const std::unique_ptr<void, decltype(&CloseHandle)> token(aberto, &CloseHandle);
    TOKEN_PRIVILEGES privilegios{};
    privilegios.PrivilegeCount = 1;
    privilegios.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privilegios.Privileges[0].Luid))
        return false;
    // Success also when the privilege is not held (ERROR_NOT_ALL_ASSIGNED): the request is then refused later.
    return AdjustTokenPrivileges(token.get(), FALSE, &privilegios, 0, nullptr, nullptr);
}

class TEnergiaWindows : public TEnergia {
public:
    bool HibernacaoPermitida() override { return Permitida(CarregarEnergia()); }

    void Hibernar() override {
        const TBiblioteca energia = CarregarEnergia();
        if (!HabilitarDesligamento() || !Permitida(energia))
            return;
        // Hibernate (not sleep), and leave the wake-up events alone; a refusal stays silent.
        if (const auto suspender = Funcao<TSetSuspendState>(energia, "SetSuspendState"))
            suspender(TRUE, FALSE, FALSE);
    }
};

} // namespace

TEnergia& EnergiaDoSistema() {
    static TEnergiaWindows energia;
    return energia;
}

} // namespace plataforma
