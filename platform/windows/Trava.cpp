#include "platform/Trava.h"

#include "platform/windows/ArquivoWindows.h"
#include "platform/windows/Largo.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace plataforma {

TTravaArquivo::~TTravaArquivo() {
    if (FNativo != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(FNativo));
}

int TTravaArquivo::Travar(const std::string& _ACaminho, bool _ACriar) {
    // Read access is enough for the lock, and every share mode: the lock may sit on the job file itself,
    // which a save must still be able to replace or write in place while we hold it.
    windows::TManipuladorArquivo arquivo = windows::ManipuladorArquivo(::CreateFileW(
        windows::CaminhoLargo(_ACaminho).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, _ACriar ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!arquivo)
        return static_cast<int>(::GetLastError());
    // Windows' locks are mandatory: one byte far beyond any end of file (2^62) locks out the other lockers
    // without keeping anyone from reading or writing the file's bytes. Someone else's lock: ERROR_LOCK_VIOLATION.
    OVERLAPPED posicao{};
    posicao.OffsetHigh = 0x40000000;
    if (!::LockFileEx(arquivo.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &posicao))
        return static_cast<int>(::GetLastError());
    if (FNativo != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(FNativo));
    FNativo = reinterpret_cast<intptr_t>(arquivo.release());
    return 0;
}

} // namespace plataforma
