#pragma once

// Helpers of the Windows layer's tests: a second copy of the test program that runs one disabled case (a
// holder of a lock, a writer killed in the middle), and what Wine cannot make with Windows' own calls.

#include "platform/windows/Largo.h"

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace testes_windows {

// A running copy of this test program that runs only _ACaso (a DISABLED_ case) with _AVariavel=_AValor in its
// environment; ended and waited for when the object ends.
class TCopiaDoTeste {
public:
    TCopiaDoTeste(const std::string& _ACaso, const std::string& _AVariavel, const std::string& _AValor);
    ~TCopiaDoTeste();
    TCopiaDoTeste(const TCopiaDoTeste&) = delete;
    TCopiaDoTeste& operator=(const TCopiaDoTeste&) = delete;

    bool Iniciada() const { return FProcesso != nullptr; }
    // Its exit code once it has ended by itself (-1 when it does not within a minute).
    int Esperar();
    // As a kill from the task manager: no cleanup of any kind runs in the copy.
    void Matar();

private:
    HANDLE FProcesso = nullptr;
};

// Waits up to ten seconds for the file to appear.
bool EsperarArquivo(const std::string& _ACaminho);

// A symbolic link to a folder: CreateSymbolicLinkW on Windows; under Wine, whose CreateSymbolicLinkW makes
// nothing, a Linux link made by ln, which Wine shows as a reparse point.
bool CriarLigacaoParaPasta(const std::string& _APasta, const std::string& _ANome, const std::string& _AAlvo);

inline TCopiaDoTeste::TCopiaDoTeste(const std::string& _ACaso, const std::string& _AVariavel,
                                    const std::string& _AValor) {
    std::vector<wchar_t> programa(32768);
    ::GetModuleFileNameW(nullptr, programa.data(), static_cast<DWORD>(programa.size()));
    std::wstring linha = L"\"" + std::wstring(programa.data()) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" +
                         plataforma::windows::Largo(_ACaso);
    ::SetEnvironmentVariableW(plataforma::windows::Largo(_AVariavel).c_str(),
                              plataforma::windows::Largo(_AValor).c_str());
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    PROCESS_INFORMATION processo{};
    const BOOL criado = ::CreateProcessW(programa.data(), linha.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                         &inicio, &processo);
    ::SetEnvironmentVariableW(plataforma::windows::Largo(_AVariavel).c_str(), nullptr);
    if (!criado)
        return;
    ::CloseHandle(processo.hThread);
    FProcesso = processo.hProcess;
}

inline TCopiaDoTeste::~TCopiaDoTeste() {
    Matar();
}

inline int TCopiaDoTeste::Esperar() {
    DWORD codigo = 0;
    if (FProcesso == nullptr || ::WaitForSingleObject(FProcesso, 60000) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(FProcesso, &codigo))
        return -1;
    return static_cast<int>(codigo);
}

inline void TCopiaDoTeste::Matar() {
    if (FProcesso == nullptr)
        return;
    ::TerminateProcess(FProcesso, 9);
    ::WaitForSingleObject(FProcesso, 10000);
    ::CloseHandle(FProcesso);
    FProcesso = nullptr;
}

inline bool EsperarArquivo(const std::string& _ACaminho) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::GetFileAttributesW(plataforma::windows::CaminhoLargo(_ACaminho).c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (std::chrono::steady_clock::now() > limite)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline bool CriarLigacaoParaPasta(const std::string& _APasta, const std::string& _ANome, const std::string& _AAlvo) {
    const std::wstring ligacao = plataforma::windows::Largo(_APasta + _ANome);
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll"), "wine_get_version") == nullptr)
        return ::CreateSymbolicLinkW(ligacao.c_str(), plataforma::windows::Largo(_AAlvo).c_str(),
                                     SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
               ::GetFileAttributesW(ligacao.c_str()) != INVALID_FILE_ATTRIBUTES;
    // Wine starts a Linux program like a Windows one; the folder is its current folder.
    std::wstring linha =
        L"ln -s \"" + plataforma::windows::Largo(_AAlvo) + L"\" \"" + plataforma::windows::Largo(_ANome) + L"\"";
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    PROCESS_INFORMATION processo{};
    if (!::CreateProcessW(L"Z:\\bin\\ln", linha.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          plataforma::windows::Largo(_APasta).c_str(), &inicio, &processo))
        return false;
    ::WaitForSingleObject(processo.hProcess, 10000);
    ::CloseHandle(processo.hThread);
    ::CloseHandle(processo.hProcess);
    // The handle Wine gives for a Linux program may end before the program does: wait for the link itself.
    return EsperarArquivo(_APasta + _ANome);
}

// Removes links to folders when the test ends, before its temporary folder goes: the folder's removal would
// follow a link back up round and round.
class TLigacoesTeste {
public:
    ~TLigacoesTeste() {
        for (const std::string& ligacao : FLigacoes)
            ::RemoveDirectoryW(plataforma::windows::CaminhoLargo(ligacao).c_str());
    }
    bool Criar(const std::string& _APasta, const std::string& _ANome, const std::string& _AAlvo) {
        FLigacoes.push_back(_APasta + _ANome);
        return CriarLigacaoParaPasta(_APasta, _ANome, _AAlvo);
    }

private:
    std::vector<std::string> FLigacoes;
};

} // namespace testes_windows
