#include "platform/Direitos.h"

#include "platform/windows/Largo.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

namespace plataforma {

// A member of the Administrators group whose token has it enabled: with User Account Control that is an
// elevated program, without it any administrator.
bool EhAdministrador() {
    SID_IDENTIFIER_AUTHORITY autoridade = SECURITY_NT_AUTHORITY;
    PSID administradores = nullptr;
    if (!AllocateAndInitializeSid(&autoridade, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                  0, &administradores))
        return false;
    const std::unique_ptr<void, decltype(&FreeSid)> dono(administradores, &FreeSid);
    BOOL membro = FALSE;
    return CheckTokenMembership(nullptr, administradores, &membro) && membro;
}

// The access lists decide, with inheritance, groups and denials that a reading of them by hand gets wrong:
// the only sure answer is to try. The probe is deleted when its handle closes, also if we are killed.
bool PastaGravavel(const std::string& _APasta) {
    static std::atomic<unsigned> contador{0};
    std::string pasta = _APasta.empty() ? "." : _APasta;
    if (pasta.back() != '\\' && pasta.back() != '/')
        pasta += '\\';
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        const std::string nome = pasta + ".gravavel-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(GetTickCount64()) + "-" + std::to_string(contador++) + ".tmp";
        HANDLE arquivo =
            CreateFileW(windows::CaminhoLargo(nome).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (arquivo != INVALID_HANDLE_VALUE) {
            CloseHandle(arquivo);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

} // namespace plataforma
