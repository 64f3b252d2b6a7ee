#include "platform/HoraLocal.h"

#include "platform/windows/ArquivoWindows.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace plataforma {

bool CamposHoraLocal(std::time_t _AMomento, THoraLocal& _AHora) {
    // A Windows time holds the years 1601 to 30827.
    const int64_t momento = static_cast<int64_t>(_AMomento);
    if (momento < -11644473600LL || momento > 910692730085LL)
        return false;
    const uint64_t desde1601 = windows::TempoDesde1601(momento, 0);
    FILETIME utc{static_cast<DWORD>(desde1601 & 0xFFFFFFFFu), static_cast<DWORD>(desde1601 >> 32)};
    SYSTEMTIME sistema{}, local{};
    if (!::FileTimeToSystemTime(&utc, &sistema))
        return false;
    // The zone's rules of that year (the dynamic zone), not this year's: a date of 2012 in a zone that has
    // since dropped summer time keeps the offset it had then. Looked up at run time: Wine lacks the call, and
    // then this year's rules serve.
    using TConverter = BOOL(WINAPI*)(const DYNAMIC_TIME_ZONE_INFORMATION*, const SYSTEMTIME*, SYSTEMTIME*);
    static const auto converter = reinterpret_cast<TConverter>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SystemTimeToTzSpecificLocalTimeEx")));
    DYNAMIC_TIME_ZONE_INFORMATION zona{};
    const bool dinamica = converter != nullptr && ::GetDynamicTimeZoneInformation(&zona) != TIME_ZONE_ID_INVALID;
    if (!(dinamica && converter(&zona, &sistema, &local)) &&
        !::SystemTimeToTzSpecificLocalTime(nullptr, &sistema, &local))
        return false;
    _AHora.Ano = local.wYear;
    _AHora.Mes = local.wMonth;
    _AHora.Dia = local.wDay;
    _AHora.Hora = local.wHour;
    _AHora.Minuto = local.wMinute;
    _AHora.Segundo = local.wSecond;
    return true;
}

} // namespace plataforma
