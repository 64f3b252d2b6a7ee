#pragma once

// The file names of the outside programs that we start or carry, on this system. Nothing else tells the
// systems apart by a program's name.

namespace plataforma {

#ifdef _WIN32
inline constexpr const char* cProgramaGbak = "gbak.exe";
inline constexpr const char* cProgramaGfix = "gfix.exe";
inline constexpr const char* cProgramaFbsvcmgr = "fbsvcmgr.exe";
// The statistics tool under every name it may have, the usual one first.
inline constexpr const char* cProgramasGstat[] = {"gstat.exe"};
// The Syncthing setup program, as a resource of ours and as a file beside the program.
inline constexpr const char* cRecursoSetupSyncthing = "syncthingsetup_exe";
inline constexpr const char* cProgramaSetupSyncthing = "syncthingsetup.exe";
#else
inline constexpr const char* cProgramaGbak = "gbak";
inline constexpr const char* cProgramaGfix = "gfix";
inline constexpr const char* cProgramaFbsvcmgr = "fbsvcmgr";
// Debian names the statistics tool fbstat; a Firebird installed by hand calls it gstat.
inline constexpr const char* cProgramasGstat[] = {"fbstat", "gstat"};
inline constexpr const char* cRecursoSetupSyncthing = "syncthingsetup_sh";
inline constexpr const char* cProgramaSetupSyncthing = "syncthingsetup.sh";
#endif

} // namespace plataforma
