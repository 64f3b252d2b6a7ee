#pragma once

// One registration step of the tests: a customer's settings against a real Syncthing and an HTTPS stand-in for the
// cloud, with the log recorded.

#include "InterfaceGravada.h"
#include "common/EErro.h"
#include "pontelar/core/SyncthingConfig_U.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorHttps.h"
#include "testsupport/ServidorSyncthing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using json = nlohmann::json;

inline const std::string cNomeCliente = "Padaria São João & Cia #1+2=3?";

// One registration step with the settings of a customer, against the given local service and cloud.
struct TRegistro {
    TInterfaceGravada Interface;
    TSyncthingVars Vars;
    TConfiguracaoSyncthing Config;
    TParada Parada;
    TContextoInstalacao Contexto{Interface, Vars, Config, "/nao-usada/", Parada};

    TRegistro(const TServidorSyncthing& _ASyncthing, const TServidorHttps& _ANuvem) {
        Vars.CodigoCliente = "123";
        Vars.NomeCliente = cNomeCliente;
        Vars.ServidorDados = "dados 01";
        Vars.ServidorCloud = "nuvem";
        Vars.NomeUsuario = "José da Silva";
        Vars.IDServer = NovoIdDispositivoTeste();
        Vars.ChaveServer = "chave&do=servidor";
        Vars.ChaveAPILocal = _ASyncthing.ChaveApi();
        Vars.IDLocal = _ASyncthing.IdDispositivo();
        Config.ArquivoConfigSyncthing = _ASyncthing.ArquivoConfig();
        Config.EnderecoSyncthing = _ASyncthing.Endereco();
        Config.PastaCompartilhada = _ASyncthing.PastaCompartilhada();
        Config.PausaTentativaMs = 1;
        ApontarNuvem(_ANuvem);
    }
    void ApontarNuvem(const TServidorHttps& _ANuvem) {
        Config.DominioRegistro = ".localhost:" + std::to_string(_ANuvem.Porta());
        Config.ArquivoCA = _ANuvem.ArquivoCA();
    }
    // Runs the step; the error's message when it failed, "" otherwise.
    std::string Executar() {
        try {
            TSyncthingConfig(Contexto).Execute();
            return "";
        } catch (const EErro& e) {
            return e.what();
        }
    }
    // The same, stopped when it still runs after _ALimite (a step that would wait without end).
    std::string ExecutarComLimite(std::chrono::seconds _ALimite) {
        TParada fim;
        std::thread vigia([&] {
            if (!fim.Aguardar(_ALimite))
                Parada.Solicitar();
        });
        std::string erro;
        try {
            erro = Executar();
        } catch (const EAbortSilencioso&) {
            erro = "não terminou em " + std::to_string(_ALimite.count()) + " s";
        }
        fim.Solicitar();
        vigia.join();
        return erro;
    }
};

inline json ObterJson(const TServidorSyncthing& _ASyncthing, const std::string& _ACaminho) {
    const TRespostaRest resposta = _ASyncthing.Obter(_ACaminho);
    EXPECT_EQ(resposta.Status, 200) << _ACaminho << ": " << resposta.Corpo;
    return resposta.Status == 200 ? json::parse(resposta.Corpo) : json();
}

inline bool TemDispositivo(const json& _APasta, const std::string& _AId) {
    for (const json& dispositivo : _APasta.at("devices"))
        if (dispositivo.at("deviceID") == _AId)
            return true;
    return false;
}

inline std::vector<std::string> Repetir(const std::string& _ALinha, int _AVezes) {
    return std::vector<std::string>(static_cast<size_t>(_AVezes), _ALinha);
}
