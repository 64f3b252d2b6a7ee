#pragma once

// One run of the real setup script as the tests make it: as root, into a temporary folder that the service's
// user can reach, with a service name, ports and a shared folder of its own, started in the background (no
// systemd here). The Syncthing that the script started is stopped when the object ends.

#include "testsupport/PastaTemporaria.h"
#include "testsupport/PortaTeste.h"
#include "testsupport/ProcessoTeste.h"
#include "testsupport/ScriptsTeste.h"

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class TServicoSyncthingTeste {
public:
    TServicoSyncthingTeste()
        : FServico("pontelar-teste-" + std::to_string(::getpid()) + "-" + std::to_string(++Contador())),
          FPortaGui(PortaLivreTeste()), FPortaEscuta(PortaLivreTeste()) {
        // The service runs as its own user, which must reach its home inside the temporary folder.
        std::filesystem::permissions(FPasta.Caminho(), std::filesystem::perms(0755));
        for (const auto& [nome, valor] : Ambiente())
            FVariaveis.push_back(std::make_unique<TVariavelAmbienteTeste>(nome, valor.c_str()));
    }
    ~TServicoSyncthingTeste() {
        const std::string arquivoPid = "/run/" + FServico + ".pid";
        if (!ArquivoExisteTeste(arquivoPid))
            return;
        const pid_t pid = LerPidArquivo(arquivoPid);
        ::kill(pid, SIGTERM);
        if (!AguardarFimProcesso(pid, std::chrono::seconds(15)))
            ::kill(pid, SIGKILL);
        std::filesystem::remove(arquivoPid);
    }
    TServicoSyncthingTeste(const TServicoSyncthingTeste&) = delete;
    TServicoSyncthingTeste& operator=(const TServicoSyncthingTeste&) = delete;

    // What the script reads from the environment (set in ours for the object's life, for the program to pass on).
    TAmbienteTeste Ambiente() const {
        return {{"PONTELAR_CONFIG_SYNCTHING", ArquivoConfig()},
                {"PONTELAR_SERVICO_SYNCTHING", FServico},
                {"PONTELAR_GUI_SYNCTHING", "127.0.0.1:" + std::to_string(FPortaGui)},
                {"PONTELAR_ESCUTA_SYNCTHING", "127.0.0.1:" + std::to_string(FPortaEscuta)},
                {"PONTELAR_PASTA_COMPARTILHADA", PastaCompartilhada()},
                {"PONTELAR_INICIO_SYNCTHING", "fundo"}};
    }

    const TPastaTemporaria& Pasta() const { return FPasta; }
    std::string ArquivoConfig() const { return FPasta / "st/config.xml"; }
    std::string Certificado() const { return FPasta / "st/https-cert.pem"; }
    std::string PastaCompartilhada() const { return FPasta / "tavo"; }
    std::string Endereco() const { return "https://127.0.0.1:" + std::to_string(FPortaGui); }
    int PortaGui() const { return FPortaGui; }
    const std::string& Servico() const { return FServico; }
    pid_t Pid() const { return LerPidArquivo("/run/" + FServico + ".pid"); }

private:
    static int& Contador() {
        static int contador = 0;
        return contador;
    }

    TPastaTemporaria FPasta;
    std::string FServico;
    int FPortaGui;
    int FPortaEscuta;
    std::vector<std::unique_ptr<TVariavelAmbienteTeste>> FVariaveis;
};
