/*
 * Starts the FTP test server: the constructor creates the login folder, then hands
 * TServidorPythonTeste a callback that renders the options as the script's JSON settings for each
 * port tried, and Compartilhado builds one default server on its first call.
 */
#include "testsupport/ServidorFtp.h"

#include <filesystem>
#include <nlohmann/json.hpp>

TServidorFtp::TServidorFtp(TOpcoesServidorFtp _AOpcoes) : FOpcoes(std::move(_AOpcoes)) {
    std::filesystem::create_directories(Raiz());
    // The callback runs inside this call, once per port tried, and reads FOpcoes through this,
    // which is already built.
    FServidor = std::make_unique<TServidorPythonTeste>("servidor_ftp.py", FPasta.Caminho(), [this](int _APorta) {
        return nlohmann::json{{"porta", _APorta},
                              {"raiz", Raiz()},
                              {"usuario", FOpcoes.Usuario},
                              {"senha", FOpcoes.Senha},
                              {"derrubar_apos", FOpcoes.DerrubarApos},
                              {"negar_apos_queda", FOpcoes.NegarLoginAposQueda},
                              {"permissoes", FOpcoes.Permissoes},
                              {"atraso_confirmacao", FOpcoes.AtrasoConfirmacao}}
            .dump();
    });
}

TServidorFtp& TServidorFtp::Compartilhado() {
    static TServidorFtp servidor;
    return servidor;
}

std::string TServidorFtp::Host() const {
    return "127.0.0.1:" + std::to_string(Porta());
}
