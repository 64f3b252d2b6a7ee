#pragma once

#include <string>

namespace plataforma::windows {

// The system's text for a COM result code or a Win32 error code turned into one (HRESULT_FROM_WIN32), without
// the trailing line break; "erro 0x8004131F" for the codes that Windows has no text for (the Task
// Scheduler's own, for one).
std::string TextoHresult(long _ACodigo);

// The same for a GetLastError() / registry result code.
std::string TextoCodigoWin32(unsigned long _ACodigo);

} // namespace plataforma::windows
