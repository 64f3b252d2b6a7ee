#include "platform/ProcessoDeixado.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace plataforma {

namespace {

std::string LerArquivo(const std::string& _ACaminho) {
    std::ifstream arquivo(_ACaminho, std::ios::binary);
    std::ostringstream texto;
    texto << arquivo.rdbuf();
    return texto.str();
}

// The start time in clock ticks since the boot: the 22nd field of /proc/<id>/stat, counted after the
// command's name, which may hold blanks and parentheses itself. A zombie counts as gone.
std::string InicioProcesso(int64_t _AId) {
    const std::string estado = LerArquivo("/proc/" + std::to_string(_AId) + "/stat");
    const size_t fimNome = estado.rfind(')');
    if (fimNome == std::string::npos)
        return {};
    std::istringstream campos(estado.substr(fimNome + 1));
    std::string campo, situacao;
    campos >> situacao;
    if (situacao == "Z" || situacao == "X")
        return {};
    for (int numero = 4; numero <= 22 && campos >> campo; ++numero) {
    }
    return campo;
}

} // namespace

int64_t IdProcessoAtual() {
    return ::getpid();
}

TProcessoDeixado IdentificarProcesso(int64_t _AId) {
    TProcessoDeixado processo;
    processo.Id = _AId;
    if (_AId <= 0)
        return processo;
    const std::string inicio = InicioProcesso(_AId);
    if (inicio.empty())
        return processo;
    std::string boot = LerArquivo("/proc/sys/kernel/random/boot_id");
    while (!boot.empty() && (boot.back() == '\n' || boot.back() == ' '))
        boot.pop_back();
    processo.Marca = boot + "/" + inicio;
    return processo;
}

bool EncerrarProcessoDeixado(const TProcessoDeixado& _AProcesso, int _ASegundos) {
    if (_AProcesso.Id <= 0 || _AProcesso.Marca.empty() || IdentificarProcesso(_AProcesso.Id).Marca != _AProcesso.Marca)
        return true;
    const auto id = static_cast<pid_t>(_AProcesso.Id);
    // We started it as the leader of a group of its own: the group goes with it. A group that is gone already
    // (the leader changed it) leaves the leader alone.
    if (::kill(-id, SIGKILL) != 0 && ::kill(id, SIGKILL) != 0 && errno == EPERM)
        return false;
    // Not our child any more (its parent is gone): whoever adopted it reaps it.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(_ASegundos);
    while (IdentificarProcesso(_AProcesso.Id).Marca == _AProcesso.Marca) {
        if (std::chrono::steady_clock::now() >= limite)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace plataforma
