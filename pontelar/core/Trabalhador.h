#pragma once

// The worker: the whole installation and registration, run once per program start on a thread of its own, with
// every change of the window handed to the front end.

#include "pontelar/core/TInterfacePontelar.h"
#include "pontelar/core/TParada.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// What the log says when the program lacks the rights to install a service.
inline constexpr const char* cMensagemSemDireitos =
    "O programa precisa ser executado como administrador (root) para instalar o serviço do Syncthing.";

// The steps in their order: the settings file beside the program (_APastaPrograma, with its trailing separator),
// the setup, the registration, the web interface. Every failure ends it with the lines "Erro: " + message and
// "Falha na instalação, contate o suporte." and the result false; true after "Configuração finalizada". A stop
// ends it with EAbortSilencioso and no further line.
bool ExecutarTrabalhador(TInterfacePontelar& _AInterface, const std::string& _APastaPrograma, const TParada& _AParada);

// The worker's thread. It is waited for when the object ends, after a stop was asked for.
class TTrabalhador {
public:
    enum class TResultado { EmAndamento, Concluido, Falhou, Interrompido };
    using TFuncao = std::function<bool(const TParada&)>;

    TTrabalhador() = default;
    ~TTrabalhador();
    TTrabalhador(const TTrabalhador&) = delete;
    TTrabalhador& operator=(const TTrabalhador&) = delete;

    // Starts the thread with the work; once per object.
    void Iniciar(TFuncao _AFuncao);
    // Asks for a stop and waits for the thread's end. Whoever the work waits for (the window's hand-off) must be
    // released first.
    void Parar();
    TParada& Parada() { return FParada; }

    // Waits until the work has ended, at most _ATempo; true when it has.
    bool AguardarFim(std::chrono::milliseconds _ATempo);
    TResultado Resultado() const;

private:
    void Concluir(TResultado _AResultado);

    TParada FParada;
    std::thread FThread;
    mutable std::mutex FTrava;
    std::condition_variable FFim;
    TResultado FResultado = TResultado::EmAndamento;
};
