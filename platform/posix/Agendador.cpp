#include "platform/Agendador.h"

#include "platform/AgendadorCron.h"
#include "platform/AgendadorSystemd.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace plataforma {

TAgendador& AgendadorDoSistema() {
    // Asked once: the answer does not change while the program runs.
    static std::unique_ptr<TAgendador> agendador = []() -> std::unique_ptr<TAgendador> {
        TGerenciadorSystemd& gerenciador = GerenciadorSystemdDoUsuario();
        if (gerenciador.Responde())
            return std::make_unique<TAgendadorSystemd>(gerenciador, PastaUnidadesUsuario());
        return std::make_unique<TAgendadorCron>();
    }();
    return *agendador;
}

std::string NomeUsuarioAtual() {
    long tamanho = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(tamanho > 0 ? static_cast<size_t>(tamanho) : 16384);
    passwd registro{};
    passwd* resultado = nullptr;
    if (::getpwuid_r(::geteuid(), &registro, buffer.data(), buffer.size(), &resultado) != 0 || resultado == nullptr)
        return "";
    return resultado->pw_name;
}

} // namespace plataforma
