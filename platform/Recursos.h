#pragma once

namespace plataforma {

// Whether a run may replace a live database by one rebuilt from its fresh backup. The rebuild moves the
// product's database aside and back; on Windows that has not yet run against a Windows Firebird server, so
// it is refused there rather than tried untested.
#ifdef _WIN32
inline constexpr bool cReconstrucaoDisponivel = false;
#else
inline constexpr bool cReconstrucaoDisponivel = true;
#endif

} // namespace plataforma
