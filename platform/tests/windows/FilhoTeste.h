#pragma once

// The test program doubles as the child that its tests start: with MARDENO_TESTE_FILHO set, it does what the
// variable names instead of running the tests (before GoogleTest starts), and ends.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include "platform/Caminhos.h"
#include "platform/windows/Largo.h"

#include <functional>
#include <string>
#include <vector>

namespace filho_teste {

inline const char* cVariavel = "MARDENO_TESTE_FILHO";

inline void Escrever(DWORD _AQual, const std::string& _ATexto) {
    DWORD escritos = 0;
    ::WriteFile(::GetStdHandle(_AQual), _ATexto.data(), static_cast<DWORD>(_ATexto.size()), &escritos, nullptr);
}

// Our arguments as the child got them, split by the system's own rules.
inline std::vector<std::string> Argumentos() {
    int quantos = 0;
    wchar_t** lista = ::CommandLineToArgvW(::GetCommandLineW(), &quantos);
    std::vector<std::string> argumentos;
    for (int i = 0; i < quantos; ++i)
        argumentos.push_back(plataforma::windows::Estreito(lista[i]));
    ::LocalFree(lista);
    return argumentos;
}

inline void GravarPid(const std::string& _ACaminho) {
    const std::string pid = std::to_string(::GetCurrentProcessId());
    HANDLE arquivo = ::CreateFileW(plataforma::windows::CaminhoLargo(_ACaminho + ".tmp").c_str(), GENERIC_WRITE, 0,
                                   nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD escritos = 0;
    ::WriteFile(arquivo, pid.data(), static_cast<DWORD>(pid.size()), &escritos, nullptr);
    ::CloseHandle(arquivo);
    // Whole or not there: the test reads it as soon as it appears.
    ::MoveFileExW(plataforma::windows::CaminhoLargo(_ACaminho + ".tmp").c_str(),
                  plataforma::windows::CaminhoLargo(_ACaminho).c_str(), MOVEFILE_REPLACE_EXISTING);
}

// "argumentos": each argument on a line of standard output, "erro" on standard error, exit code 5.
// "entrada": standard input copied to standard output.
// "esperar <arquivo>": our id into the file, then a minute of nothing.
// Anything else goes to _AOutros, which returns the exit code.
inline int ExecutarModo(const std::function<int(const std::string&, const std::vector<std::string>&)>& _AOutros) {
    char modo[64] = {};
    if (::GetEnvironmentVariableA(cVariavel, modo, sizeof modo) == 0)
        return -1;
    const std::vector<std::string> argumentos = Argumentos();
    const std::string nome = modo;
    if (nome == "argumentos") {
        std::string saida;
        for (size_t i = 1; i < argumentos.size(); ++i)
            saida += argumentos[i] + "\n";
        Escrever(STD_OUTPUT_HANDLE, saida);
        Escrever(STD_ERROR_HANDLE, "erro\n");
        return 5;
    }
    if (nome == "entrada") {
        std::string tudo;
        char bloco[65536];
        DWORD lidos = 0;
        while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), bloco, sizeof bloco, &lidos, nullptr) && lidos > 0)
            tudo.append(bloco, lidos);
        Escrever(STD_OUTPUT_HANDLE, tudo);
        return 0;
    }
    if (nome == "esperar" && argumentos.size() > 2) {
        GravarPid(argumentos[2]);
        ::Sleep(60000);
        return 0;
    }
    return _AOutros ? _AOutros(nome, argumentos) : 99;
}

// Runs the mode and ends the program when the variable is set; returns 0 otherwise.
inline int ModoFilho(const std::function<int(const std::string&, const std::vector<std::string>&)>& _AOutros = {}) {
    const int codigo = ExecutarModo(_AOutros);
    if (codigo >= 0)
        ::ExitProcess(static_cast<UINT>(codigo));
    return 0;
}

// Sets one variable of ours for the life of the object (the children we start inherit it).
class TVariavel {
public:
    TVariavel(const wchar_t* _ANome, const std::wstring& _AValor) : FNome(_ANome) {
        wchar_t anterior[32767];
        const DWORD n = ::GetEnvironmentVariableW(_ANome, anterior, 32767);
        FExistia = n > 0 || ::GetLastError() != ERROR_ENVVAR_NOT_FOUND;
        FAnterior.assign(anterior, n);
        ::SetEnvironmentVariableW(_ANome, _AValor.c_str());
    }
    ~TVariavel() { ::SetEnvironmentVariableW(FNome.c_str(), FExistia ? FAnterior.c_str() : nullptr); }
    TVariavel(const TVariavel&) = delete;
    TVariavel& operator=(const TVariavel&) = delete;

private:
    std::wstring FNome;
    std::wstring FAnterior;
    bool FExistia = false;
};

// The id that the child wrote into the file, waiting for it up to 30 s; 0 when it did not come.
inline DWORD AguardarPid(const std::string& _ACaminho) {
    for (int i = 0; i < 3000; ++i) {
        HANDLE arquivo = ::CreateFileW(plataforma::windows::CaminhoLargo(_ACaminho).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (arquivo != INVALID_HANDLE_VALUE) {
            char texto[32] = {};
            DWORD lidos = 0;
            ::ReadFile(arquivo, texto, sizeof texto - 1, &lidos, nullptr);
            ::CloseHandle(arquivo);
            return static_cast<DWORD>(std::stoul(texto));
        }
        ::Sleep(10);
    }
    return 0;
}

// True when the process with that id ends within _AMilissegundos (or is gone already).
inline bool ProcessoTermina(DWORD _AId, DWORD _AMilissegundos) {
    HANDLE processo = ::OpenProcess(SYNCHRONIZE, FALSE, _AId);
    if (processo == nullptr)
        return true;
    const bool terminou = ::WaitForSingleObject(processo, _AMilissegundos) == WAIT_OBJECT_0;
    ::CloseHandle(processo);
    return terminou;
}

} // namespace filho_teste
