/*
 * Process helpers read the Linux /proc files and poll until a deadline. Each guard class saves a
 * piece of process-wide state in its constructor and puts it back in its destructor, so nested
 * guards undo their changes in reverse order.
 */
#include "testsupport/ScriptsTeste.h"

#include "testsupport/PastaTemporaria.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <unistd.h>

std::string GravarScriptTeste(const std::string& _ACaminho, const std::string& _ACorpo) {
    GravarArquivoTeste(_ACaminho, "#!/bin/sh\n" + _ACorpo);
    // The mode is set after the file is written, giving rwxr-xr-x.
    std::filesystem::permissions(_ACaminho, std::filesystem::perms(0755));
    return _ACaminho;
}

bool ProcessoVivo(pid_t _APid) {
    std::ifstream estado("/proc/" + std::to_string(_APid) + "/stat");
    std::string linha;
    // A missing stat file means the process no longer exists.
    if (!std::getline(estado, linha))
        return false;
    // The state letter follows the command name in parentheses, which may itself hold blanks.
    const size_t fim = linha.rfind(") ");
    // The search starts from the end because the name may itself contain ") ". For example, "7 (a)
    // b) S ..." finds the ") " before S. A zombie counts as gone because it is not reaped here.
    return fim != std::string::npos && fim + 2 < linha.size() && linha[fim + 2] != 'Z';
}

bool AguardarFimProcesso(pid_t _APid, std::chrono::milliseconds _ALimite) {
    const auto limite = std::chrono::steady_clock::now() + _ALimite;
    while (ProcessoVivo(_APid)) {
        if (std::chrono::steady_clock::now() > limite)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

pid_t LerPidArquivo(const std::string& _ACaminho) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        std::ifstream arquivo(_ACaminho);
        std::string linha;
        // Requiring that eof is not reached means a newline followed the line. So "4242\n" returns
        // 4242, while a half-written "4242" keeps the wait going until the ten-second limit
        // throws.
        if (std::getline(arquivo, linha) && !arquivo.eof())
            return static_cast<pid_t>(std::stol(linha));
        if (std::chrono::steady_clock::now() > limite)
            throw std::runtime_error("nenhum pid em " + _ACaminho);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TPastaAtualTeste::TPastaAtualTeste(const std::string& _APasta) : FAnterior(std::filesystem::current_path()) {
    std::filesystem::current_path(_APasta);
}

TPastaAtualTeste::~TPastaAtualTeste() {
    std::error_code erro;
    // Uses the error_code form so that a failure while restoring does not throw out of the
    // destructor.
    std::filesystem::current_path(FAnterior, erro);
}

TVariavelAmbienteTeste::TVariavelAmbienteTeste(const std::string& _ANome, const char* _AValor) : FNome(_ANome) {
    const char* anterior = std::getenv(_ANome.c_str());
    FExistia = anterior != nullptr;
    if (FExistia)
        FAnterior = anterior;
    if (_AValor != nullptr)
        ::setenv(_ANome.c_str(), _AValor, 1);
    else
        ::unsetenv(_ANome.c_str());
}

TVariavelAmbienteTeste::~TVariavelAmbienteTeste() {
    if (FExistia)
        ::setenv(FNome.c_str(), FAnterior.c_str(), 1);
    else
        ::unsetenv(FNome.c_str());
}

TEntradaPadraoTeste::TEntradaPadraoTeste() : FAnterior(::dup(STDIN_FILENO)) {
    int extremos[2];
    if (::pipe(extremos) != 0)
        throw std::runtime_error("pipe falhou");
    ::dup2(extremos[0], STDIN_FILENO);
    ::close(extremos[0]);
    ::close(extremos[1]);
}

TEntradaPadraoTeste::~TEntradaPadraoTeste() {
    if (FAnterior >= 0) {
        ::dup2(FAnterior, STDIN_FILENO);
        ::close(FAnterior);
    } else {
        ::close(STDIN_FILENO);
    }
}

TArquivoPlantado::~TArquivoPlantado() {
    std::error_code erro;
    // A file that is already gone is not an error here.
    std::filesystem::remove(FCaminho, erro);
}

TLimiteTamanhoArquivoTeste::TLimiteTamanhoArquivoTeste(rlim_t _ABytes) {
    if (::getrlimit(RLIMIT_FSIZE, &FAnterior) != 0)
        throw std::runtime_error("getrlimit falhou");
    // SIGXFSZ is ignored before the limit is lowered, so no write in between can end the process.
    FSinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = FAnterior;
    // Only the soft limit changes; the hard limit stays as it was.
    limite.rlim_cur = _ABytes;
    if (::setrlimit(RLIMIT_FSIZE, &limite) != 0)
        throw std::runtime_error("setrlimit falhou");
}

TLimiteTamanhoArquivoTeste::~TLimiteTamanhoArquivoTeste() {
    ::setrlimit(RLIMIT_FSIZE, &FAnterior);
    std::signal(SIGXFSZ, FSinalAnterior);
}
