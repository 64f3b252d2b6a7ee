/*
 * Controls the user's systemd manager by running systemctl --user and reading its exit code.
 * Exigir turns a nonzero code into std::runtime_error carrying the command's output or, when that
 * is empty, the command line and its code. Habilitada reads a nonzero code as a plain no.
 */
#include "platform/AgendadorSystemd.h"

#include "platform/ExecucaoSimples.h"
#include "platform/Processo.h"

#include <stdexcept>

namespace plataforma {
namespace {

class TGerenciadorSystemctl : public TGerenciadorSystemd {
public:
    // True only when systemctl is on the path and the user manager answers a property query.
    bool Responde() override {
        if (LocalizarPrograma("systemctl").empty())
            return false;
        return ExecutarAteOFim("systemctl", {"systemctl", "--user", "show", "--property=Version"}).Codigo == 0;
    }
    void RecarregarUnidades() override { Exigir({"daemon-reload"}); }
    void HabilitarAgora(const std::string& _AUnidade) override { Exigir({"enable", "--now", _AUnidade}); }
    void DesabilitarAgora(const std::string& _AUnidade) override { Exigir({"disable", "--now", _AUnidade}); }
    bool Habilitada(const std::string& _AUnidade) override {
        // "enabled" exits 0; "disabled" and the like exit 1 without being a failure.
        return Executar({"is-enabled", _AUnidade}).Codigo == 0;
    }

private:
    TResultadoExecucao Executar(const std::vector<std::string>& _AComando) {
        // The argument list starts with the program name, as in Responde.
        std::vector<std::string> argumentos{"systemctl", "--user"};
        argumentos.insert(argumentos.end(), _AComando.begin(), _AComando.end());
        return ExecutarAteOFim("systemctl", argumentos);
    }
    void Exigir(const std::vector<std::string>& _AComando) {
        const auto resultado = Executar(_AComando);
        if (resultado.Codigo == 0)
            return;
        // The output, without its final line break, usually explains the failure better than the
        // bare code.
        std::string texto = resultado.SaidaSemQuebraFinal();
        if (texto.empty()) {
            texto = "systemctl --user";
            for (const auto& palavra : _AComando)
                texto += " " + palavra;
            texto += ": código " + std::to_string(resultado.Codigo);
        }
        throw std::runtime_error(texto);
    }
};

} // namespace

TGerenciadorSystemd& GerenciadorSystemdDoUsuario() {
    static TGerenciadorSystemctl gerenciador;
    return gerenciador;
}

} // namespace plataforma
