#pragma once

#include <string>
#include <vector>

// A small script for the system's command interpreter that changes to a folder and runs one program: the
// 7-Zip stage writes one beside its lists and runs it through the capturing runner.
namespace plataforma {

struct TRoteiro {
    std::string Texto;
    // Variables the script reads ("NAME=value"), for the process that runs it: on Windows every path and
    // argument travels this way, since the interpreter reads a script in the OEM code page.
    std::vector<std::string> Ambiente;
};

// ".sh" here, ".cmd" on Windows.
const char* ExtensaoRoteiro();

// The script that changes to _APasta and runs _APrograma with _AArgumentos, each passed unchanged. The program
// takes over the script's standard input, output and exit code.
TRoteiro TextoRoteiro(const std::string& _APasta, const std::string& _APrograma,
                      const std::vector<std::string>& _AArgumentos);

// The command line that runs the script at _ACaminho (for the capturing runner).
std::string LinhaRoteiro(const std::string& _ACaminho);

// The root of an absolute path ("/" here; "C:\" or "\\server\share\" on Windows), "" for another path.
std::string RaizDoCaminho(const std::string& _ACaminho);

} // namespace plataforma
