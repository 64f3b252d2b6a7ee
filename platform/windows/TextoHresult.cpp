/*
 * Asks the system's message table for a result code's text, trims the line break and blanks that
 * end it, and returns it as UTF-8. A code with no text gets its hexadecimal form instead, so the
 * result is never empty.
 */
#include "platform/windows/TextoHresult.h"

#include "platform/windows/Largo.h"

#include <windows.h>

#include <cstdio>
#include <memory>

namespace plataforma::windows {

std::string TextoHresult(long _ACodigo) {
    wchar_t* texto = nullptr;
    const DWORD tamanho =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(_ACodigo), 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    // The guard frees the buffer that FormatMessageW allocated on every way out of the function.
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> guarda(texto, &LocalFree);
    std::wstring largo = tamanho > 0 && texto != nullptr ? std::wstring(texto, tamanho) : std::wstring();
    while (!largo.empty() && (largo.back() == L'\n' || largo.back() == L'\r' || largo.back() == L' '))
        largo.pop_back();
    if (!largo.empty())
        return Estreito(largo);
    char reserva[32];
    // The mask keeps the text to the code's 32 bits where unsigned long is wider, so a negative
    // long still prints as eight hex digits.
    std::snprintf(reserva, sizeof reserva, "erro 0x%08lX", static_cast<unsigned long>(_ACodigo) & 0xFFFFFFFFUL);
    return reserva;
}

std::string TextoCodigoWin32(unsigned long _ACodigo) {
    // HRESULT_FROM_WIN32 puts a Win32 code into the result form whose text the same message table
    // holds.
    return TextoHresult(HRESULT_FROM_WIN32(_ACodigo));
}

} // namespace plataforma::windows
