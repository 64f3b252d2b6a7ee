/*
 * Launches a Python test script and waits until it listens: the constructor calls Iniciar up to
 * five times on free ports, or once on a fixed port. Each try writes the settings privately,
 * starts python3 with its output in servidor.log and polls the process's socket; the destructor
 * stops a started process.
 */
#include "testsupport/ServidorPython.h"

#include "testsupport/PastaTemporaria.h"
#include "testsupport/PortaTeste.h"
#include "testsupport/ProcessoTeste.h"

#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

constexpr int cTentativas = 5;
constexpr auto cEsperaPorta = std::chrono::seconds(20);

// Written with mode 0600 from the start: the settings hold passwords.
void GravarPrivado(const std::string& _ACaminho, const std::string& _ATexto) {
    // The 0600 mode applies as the file is created, so it is never group or world readable;
    // O_TRUNC clears an earlier try's settings.
    const int fd = ::open(_ACaminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("não foi possível gravar " + _ACaminho);
    // A short write counts as failure; the descriptor is closed before throwing either way.
    const bool ok = ::write(fd, _ATexto.data(), _ATexto.size()) == static_cast<ssize_t>(_ATexto.size());
    ::close(fd);
    if (!ok)
        throw std::runtime_error("não foi possível gravar " + _ACaminho);
}

} // namespace

TServidorPythonTeste::TServidorPythonTeste(const std::string& _AScript, const std::string& _APasta,
                                           const TConfiguracao& _AConfiguracao, const std::string& _AEndereco,
                                           int _APorta)
    : FPasta(_APasta), FEndereco(_AEndereco) {
    // A fixed port gets a single try, since a retry could not pick another port.
    for (int tentativa = 0; tentativa < (_APorta > 0 ? 1 : cTentativas); ++tentativa)
        if (Iniciar(_AScript, _AConfiguracao, _APorta))
            return;
    throw std::runtime_error(_AScript + " não começou a escutar: " + Log());
}

TServidorPythonTeste::~TServidorPythonTeste() {
    if (FPid > 0)
        PararProcessoTeste(FPid);
}

// One try on one free port. Another program may take the port between our look and the server's bind: the
// server then ends (or listens elsewhere, which the check of its own socket catches) and we try another.
bool TServidorPythonTeste::Iniciar(const std::string& _AScript, const TConfiguracao& _AConfiguracao, int _APorta) {
    FPorta = _APorta > 0 ? _APorta : PortaLivreTeste();
    const std::string configuracao = FPasta + "configuracao.json";
    GravarPrivado(configuracao, _AConfiguracao(FPorta));
    FPid = IniciarProcessoTeste(
        {"/usr/bin/python3", std::string(RESGARD_FONTES) + "/testsupport/" + _AScript, configuracao}, {},
        FPasta + "servidor.log");
    const auto limite = std::chrono::steady_clock::now() + cEsperaPorta;
    // Polls every 20 ms for up to 20 seconds, giving up early once the process has ended.
    while (std::chrono::steady_clock::now() < limite && ProcessoTesteAtivo(FPid)) {
        if (ProcessoEscutaPorta(FPid, FPorta, FEndereco))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Stops the process, resets FPid so the destructor skips it, and removes the settings file
    // with its passwords.
    PararProcessoTeste(FPid);
    FPid = -1;
    ::unlink(configuracao.c_str());
    return false;
}

std::string TServidorPythonTeste::Log() const {
    return ArquivoExisteTeste(FPasta + "servidor.log") ? LerArquivoTeste(FPasta + "servidor.log") : std::string();
}
