#pragma once

#include <string>
#include <vector>

namespace plataforma {

// Where 7-Zip's console program may be, in the order to try; the first that exists is taken. Here the
// programs "7zz" and "7z" on the search path; on Windows Program Files' "7-Zip\7z.exe", the folder that
// 7-Zip's own setting "Path" names (HKEY_CURRENT_USER\Software\7-Zip), then "7z.exe" beside the program.
std::vector<std::string> LugaresSeteZip();

} // namespace plataforma
