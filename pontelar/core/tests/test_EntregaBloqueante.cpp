// The hand-off from the worker to the window's thread, and the stop of the worker's waits.

#include "common/EErro.h"
#include "pontelar/core/TEntregaBloqueante.h"
#include "pontelar/core/TParada.h"
#include "pontelar/core/Trabalhador.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A window's thread in miniature: runs Processar whenever the worker wakes it, until it is told to end.
class TJanelaTeste {
public:
    TEntregaBloqueante Entrega{[this] {
        std::lock_guard trava(FTrava);
        ++FDespertares;
        FSinal.notify_all();
    }};

    // Handles _AQuantas wake-ups on this thread (giving up after 10 s without one); returns how many it handled.
    int Atender(int _AQuantas) {
        int atendidas = 0;
        std::unique_lock trava(FTrava);
        while (atendidas < _AQuantas && FSinal.wait_for(trava, 10s, [this] { return FDespertares > 0; })) {
            --FDespertares;
            trava.unlock();
            Entrega.Processar();
            ++atendidas;
            trava.lock();
        }
        return atendidas;
    }

private:
    std::mutex FTrava;
    std::condition_variable FSinal;
    int FDespertares = 0;
};

} // namespace

TEST(TEntregaBloqueante, AcoesRodamNaJanelaNaOrdemEnquantoOTrabalhadorEspera) {
    TJanelaTeste janela;
    const std::thread::id idJanela = std::this_thread::get_id();
    std::vector<int> feitas;
    std::atomic<bool> semprenaJanela = true;
    std::thread trabalhador([&] {
        for (int i = 0; i < 50; ++i)
            janela.Entrega.Entregar([&, i] {
                semprenaJanela = semprenaJanela && std::this_thread::get_id() == idJanela;
                feitas.push_back(i);
            });
        // The worker only goes on once its action ran: the list is complete here.
        EXPECT_EQ(feitas.size(), 50u);
    });
    EXPECT_EQ(janela.Atender(50), 50);
    trabalhador.join();
    EXPECT_TRUE(semprenaJanela);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(feitas[static_cast<size_t>(i)], i);
}

TEST(TEntregaBloqueante, ErroDaAcaoVoltaAoTrabalhador) {
    TJanelaTeste janela;
    std::thread trabalhador([&] {
        EXPECT_THROW(janela.Entrega.Entregar([] { throw std::runtime_error("na janela"); }), std::runtime_error);
    });
    EXPECT_EQ(janela.Atender(1), 1);
    trabalhador.join();
}

TEST(TEntregaBloqueante, CancelarLiberaOTrabalhadorQueEsperaERecusaAsProximas) {
    TJanelaTeste janela;
    std::atomic<bool> executada = false;
    std::thread trabalhador([&] {
        EXPECT_THROW(janela.Entrega.Entregar([&] { executada = true; }), EAbortSilencioso);
        EXPECT_THROW(janela.Entrega.Entregar([&] { executada = true; }), EAbortSilencioso);
    });
    // The window closes without ever handling the worker's action.
    std::this_thread::sleep_for(50ms);
    janela.Entrega.Cancelar();
    trabalhador.join();
    janela.Entrega.Processar();
    EXPECT_FALSE(executada);
}

TEST(TTrabalhador, PararEncerraAPausaEDaInterrompido) {
    TTrabalhador trabalhador;
    trabalhador.Iniciar([](const TParada& _AParada) {
        _AParada.Pausar(60s);
        return true;
    });
    EXPECT_FALSE(trabalhador.AguardarFim(50ms));
    EXPECT_EQ(trabalhador.Resultado(), TTrabalhador::TResultado::EmAndamento);
    const auto inicio = std::chrono::steady_clock::now();
    trabalhador.Parar();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 30s);
    EXPECT_EQ(trabalhador.Resultado(), TTrabalhador::TResultado::Interrompido);
}

TEST(TTrabalhador, ResultadoDoTrabalho) {
    for (const bool sucesso : {true, false}) {
        TTrabalhador trabalhador;
        trabalhador.Iniciar([sucesso](const TParada&) { return sucesso; });
        EXPECT_TRUE(trabalhador.AguardarFim(10s));
        EXPECT_EQ(trabalhador.Resultado(),
                  sucesso ? TTrabalhador::TResultado::Concluido : TTrabalhador::TResultado::Falhou);
    }
}
