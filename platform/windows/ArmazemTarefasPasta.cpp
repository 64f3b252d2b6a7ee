// A task store in a folder, one "<name>.xml" file per task: what the console program's own tests under Wine
// schedule into (Wine's Task Scheduler keeps neither the trigger nor the action, and lists nothing), chosen
// by the environment variable MARDENO_TAREFAS_GRAVADAS naming the folder. Without it, the system's store.
#include "platform/windows/ArmazemTarefas.h"
#include "platform/windows/Largo.h"
#include "platform/windows/TextoHresult.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace plataforma::windows {

namespace {

class TArmazemTarefasPasta : public TArmazemTarefas {
public:
    explicit TArmazemTarefasPasta(std::wstring _APasta) : FPasta(std::move(_APasta)) {}

    void Registrar(const std::string& _ANome, const std::string& _AXml, TLogonTarefa) override {
        ::CreateDirectoryW(FPasta.c_str(), nullptr);
        std::ofstream arquivo(Arquivo(_ANome).c_str(), std::ios::binary | std::ios::trunc);
        arquivo << _AXml;
        if (!arquivo.flush())
            throw std::runtime_error(_ANome + ": " + TextoCodigoWin32(ERROR_WRITE_FAULT));
    }
    std::string Xml(const std::string& _ANome) override {
        std::ifstream arquivo(Arquivo(_ANome).c_str(), std::ios::binary);
        if (!arquivo)
            throw std::runtime_error(_ANome + ": " + TextoCodigoWin32(ERROR_FILE_NOT_FOUND));
        std::ostringstream texto;
        texto << arquivo.rdbuf();
        return texto.str();
    }
    std::vector<std::string> Nomes() override {
        std::vector<std::string> nomes;
        WIN32_FIND_DATAW dados;
        const HANDLE busca = ::FindFirstFileW((FPasta + L"\\*.xml").c_str(), &dados);
        if (busca == INVALID_HANDLE_VALUE)
            return nomes;
        do {
            const std::wstring nome = dados.cFileName;
            nomes.push_back(Estreito(nome.substr(0, nome.size() - 4)));
        } while (::FindNextFileW(busca, &dados));
        ::FindClose(busca);
        return nomes;
    }
    void Excluir(const std::string& _ANome) override {
        if (!::DeleteFileW(Arquivo(_ANome).c_str()))
            throw std::runtime_error(_ANome + ": " + TextoCodigoWin32(::GetLastError()));
    }

private:
    std::wstring Arquivo(const std::string& _ANome) const { return FPasta + L"\\" + Largo(_ANome) + L".xml"; }
    std::wstring FPasta;
};

} // namespace

std::unique_ptr<TArmazemTarefas> ArmazemTarefasEscolhido() {
    wchar_t pasta[4096];
    const DWORD n = ::GetEnvironmentVariableW(L"MARDENO_TAREFAS_GRAVADAS", pasta, 4096);
    if (n > 0 && n < 4096)
        return std::make_unique<TArmazemTarefasPasta>(pasta);
    return ArmazemTarefasDoSistema();
}

} // namespace plataforma::windows
