#include "platform/Roteiro.h"

#include "platform/Citacao.h"

namespace plataforma {

const char* ExtensaoRoteiro() {
    return ".cmd";
}

// cmd reads a script in the OEM code page, so no path or argument goes into its text: each is a variable of
// the script's environment, which cmd expands in Unicode, and once (a "%" inside a value stays as it is).
// Between double quotes nothing of a value is taken as an operator. "if errorlevel" on its own line, since
// cmd may end a script at "cd /d X || exit /b 1" even when cd succeeded.
TRoteiro TextoRoteiro(const std::string& _APasta, const std::string& _APrograma,
                      const std::vector<std::string>& _AArgumentos) {
    TRoteiro roteiro;
    roteiro.Ambiente.push_back("MARDENO_PASTA=" + _APasta);
    roteiro.Ambiente.push_back("MARDENO_PROGRAMA=" + _APrograma);
    roteiro.Texto = "@echo off\r\ncd /d \"%MARDENO_PASTA%\"\r\nif errorlevel 1 exit /b 1\r\n\"%MARDENO_PROGRAMA%\"";
    for (size_t i = 0; i < _AArgumentos.size(); ++i) {
        const std::string nome = "MARDENO_ARG" + std::to_string(i + 1);
        roteiro.Ambiente.push_back(nome + "=" + _AArgumentos[i]);
        roteiro.Texto += " \"%" + nome + "%\"";
    }
    roteiro.Texto += "\r\nexit /b %ERRORLEVEL%\r\n";
    return roteiro;
}

std::string LinhaRoteiro(const std::string& _ACaminho) {
    return "cmd.exe /d /c " + CitarArgumentoWindows(_ACaminho);
}

std::string RaizDoCaminho(const std::string& _ACaminho) {
    const auto barra = [](char c) { return c == '\\' || c == '/'; };
    if (_ACaminho.size() >= 3 && _ACaminho[1] == ':' && barra(_ACaminho[2]))
        return _ACaminho.substr(0, 2) + "\\";
    if (_ACaminho.size() > 2 && barra(_ACaminho[0]) && barra(_ACaminho[1])) {
        // \\server\share\: the first two names after the two slashes
        size_t fim = _ACaminho.find_first_of("\\/", 2);
        if (fim != std::string::npos)
            fim = _ACaminho.find_first_of("\\/", fim + 1);
        return fim == std::string::npos ? _ACaminho + "\\" : _ACaminho.substr(0, fim + 1);
    }
    return {};
}

} // namespace plataforma
