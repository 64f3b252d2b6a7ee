#include "platform/tests/windows/FilhoTeste.h"

#include "platform/Canal.h"
#include "platform/Processo.h"
#include "platform/Termino.h"
#include "platform/windows/TerminoWindows.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

using namespace plataforma;
using filho_teste::AguardarPid;
using filho_teste::ProcessoTermina;

namespace {

// A program that ends while it has a child running, a partial file and a record open: the console is closed
// ("fechar") or closed while a database is out of use ("adiado": the work is put right first, marked by the
// file "consertado").
int Encerrar(const std::string& _AModo, const std::vector<std::string>& _AArgumentos) {
    if (_AArgumentos.size() < 2)
        return 98;
    const std::string pasta = _AArgumentos[1];
    InstalarTerminoLimpo();
    GravarArquivoTeste(pasta + "parcial.7z", "metade");
    const TArquivoTermino parcial(pasta + "parcial.7z");
    HANDLE registro = ::CreateFileW(windows::CaminhoLargo(pasta + "registro.txt").c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    const TLinhaTermino linha(reinterpret_cast<intptr_t>(registro), "Backup interrompido: sinal ", true);
    TOpcoesInicio opcoes;
    opcoes.AmbienteExtra = {std::string(filho_teste::cVariavel) + "=esperar"};
    TProcesso ferramenta;
    if (ferramenta.Iniciar(CaminhoExecutavel(), {"ferramenta", "esperar", pasta + "pid"}, opcoes) != 0 ||
        AguardarPid(pasta + "pid") == 0)
        return 97;
    if (_AModo == "fechar") {
        windows::TratarControleConsole(CTRL_CLOSE_EVENT); // does not return
        return 96;
    }
    const TTerminoAdiado adiado;
    // The console's thread waits in the handler while we put our work right.
    std::thread([] { windows::TratarControleConsole(CTRL_CLOSE_EVENT); }).detach();
    const TFimProcesso fim = ferramenta.Aguardar(); // the tool ends at once, by the termination's hand
    if (fim.Codigo != 137 || SinalTerminoPendente() != cSinalTermino)
        return 95;
    GravarArquivoTeste(pasta + "consertado", "sim");
    return 0; // the end of `adiado` ends the program
}

const int gFilho = filho_teste::ModoFilho(Encerrar);

struct TCasoFechamento {
    std::string Modo;
    bool Consertado;
};

// What the console's close does to a run: the child's tree ends, the partial file goes, the record and our
// standard error say how it ended, and the program ends with 128 + 15; a deferred end waits for the work to
// be put right first.
TEST(TerminoWindows, FechamentoDoConsoleLimpaEEncerraCom143) {
    for (const TCasoFechamento& caso : {TCasoFechamento{"fechar", false}, TCasoFechamento{"adiado", true}}) {
        TPastaTemporaria pasta;
        TOpcoesInicio opcoes;
        opcoes.Saida = TSaidaFilho::Capturada;
        opcoes.AmbienteExtra = {std::string(filho_teste::cVariavel) + "=" + caso.Modo};
        TProcesso programa;
        ASSERT_EQ(programa.Iniciar(CaminhoExecutavel(), {"programa", pasta.Caminho()}, opcoes), 0);
        std::string saida;
        while (programa.LerSaida(saida, 30000) == TLeitura::Dados) {
        }
        const TFimProcesso fim = programa.Aguardar();
        EXPECT_EQ(fim.Codigo, 143) << caso.Modo << ": " << saida;
        const std::regex linha(
            R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d Backup interrompido: sinal 15 \(CTRL_CLOSE_EVENT\)\n)");
        EXPECT_TRUE(std::regex_match(saida, linha)) << saida;
        EXPECT_EQ(LerArquivoTeste(pasta / "registro.txt"), saida + "\n");
        EXPECT_FALSE(ArquivoExisteTeste(pasta / "parcial.7z")) << caso.Modo;
        EXPECT_EQ(ArquivoExisteTeste(pasta / "consertado"), caso.Consertado) << caso.Modo;
        const DWORD ferramenta = AguardarPid(pasta / "pid");
        ASSERT_NE(ferramenta, 0u);
        EXPECT_TRUE(ProcessoTermina(ferramenta, 0)) << caso.Modo;
    }
}

std::atomic<int> gInterrupcoes{0};
void ContarInterrupcao() noexcept {
    ++gInterrupcoes;
}

// Ctrl-C goes to the front end's handler and wakes a read that waits without a time limit; the next read
// waits again.
TEST(TerminoWindows, CtrlCVaiAoTratadorEAcordaALeitura) {
    InstalarInterrupcao(ContarInterrupcao);
    TPipe pipe;
    ASSERT_EQ(CriarPipe(pipe), 0);
    std::thread console([] {
        ::Sleep(200);
        EXPECT_EQ(windows::TratarControleConsole(CTRL_C_EVENT), 1);
    });
    std::string lido;
    EXPECT_EQ(pipe.Leitura.Ler(lido, -1), TLeitura::Interrompida);
    console.join();
    EXPECT_EQ(gInterrupcoes.load(), 1);
    EXPECT_EQ(pipe.Leitura.Ler(lido, 100), TLeitura::TempoEsgotado);
    EXPECT_EQ(lido, "");
}

} // namespace
