#include "platform/Caminhos.h"
#include "platform/Processo.h"
#include "platform/Termino.h"
#include "platform/posix/TerminoPosix.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ScriptsTeste.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <sys/wait.h>

#include <unistd.h>

using namespace plataforma;

namespace {

struct TCasoDivisao {
    std::string Linha;
    std::vector<std::string> Argumentos;
};

TEST(DividirLinhaComando, SegueAsRegrasDoWindows) {
    const std::vector<TCasoDivisao> casos = {
        {"", {}},
        {" \t ", {}},
        {"prog ", {"prog"}},
        {"  prog  a\tb  ", {"prog", "a", "b"}},
        {R"("/pasta com espaço/prog" a)", {"/pasta com espaço/prog", "a"}},
        {R"("/sem aspa final)", {"/sem aspa final"}},
        {R"("a"b c)", {"a", "b", "c"}},
        {R"(C:\pasta\"prog a)", {R"(C:\pasta\"prog)", "a"}},
        {R"(p "a b c" d e)", {"p", "a b c", "d", "e"}},
        {R"(p a"b c"d)", {"p", "ab cd"}},
        {R"(p "" x)", {"p", "", "x"}},
        {R"(p "ab\"c" "\\" d)", {"p", "ab\"c", "\\", "d"}},
        {R"(p a\\\b d"e f"g h)", {"p", R"(a\\\b)", "de fg", "h"}},
        {R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
        {R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
        {R"(p a"b"" c d)", {"p", "ab\"", "c", "d"}},
        {R"(p """a""")", {"p", "\"a\""}},
        {R"(p "a""""b")", {"p", "a\"b"}},
    };
    for (const TCasoDivisao& caso : casos)
        EXPECT_EQ(DividirLinhaComando(caso.Linha), caso.Argumentos) << caso.Linha;
}

struct TCasoDecodificacao {
    std::string Nome;
    // Each read and the text it must give at once.
    std::vector<std::pair<std::string, std::string>> Leituras;
    std::string Final;
};

TEST(TDecodificadorSaida, GuardaSequenciaCortadaEDecodificaBytesInvalidosComoWindows1252) {
    const std::vector<TCasoDecodificacao> casos = {
        {"ascii e utf-8 inteiros", {{"a\xC3\xA9\xE2\x82\xAC", "aé€"}}, ""},
        {"dois bytes cortados", {{"a\xC3", "a"}, {"\xA9z", "éz"}}, ""},
        {"quatro bytes em tres leituras", {{"\xF0\x9F", ""}, {"\x98", ""}, {"\x80", "😀"}}, ""},
        {"bytes soltos",
         {{"a\xE9"
           "b\x80",
           "aéb€"}},
         ""},
        {"continuacao invalida", {{"\xC3(", "Ã("}}, ""},
        {"forma longa", {{"\xC0\xAF", "À¯"}}, ""},
        {"surrogate", {{"\xED\xA0\x80", "í\u00A0€"}}, ""},
        {"sequencia sem resto no fim", {{"x\xE2\x82", "x"}}, "â‚"},
    };
    for (const TCasoDecodificacao& caso : casos) {
        TDecodificadorSaida decodificador;
        for (const auto& [bytes, texto] : caso.Leituras)
            EXPECT_EQ(decodificador.Decodificar(bytes), texto) << caso.Nome;
        EXPECT_EQ(decodificador.Finalizar(), caso.Final) << caso.Nome;
    }
}

class LocalizarProgramaTeste : public ::testing::Test {
protected:
    TPastaTemporaria FPasta;
    const std::string FNome = "resgard-teste-localizar-" + std::to_string(::getpid());
};

TEST_F(LocalizarProgramaTeste, PastaDoProgramaAntesDoPathENuncaAPastaAtual) {
    GravarScriptTeste(FPasta / ("atual/" + FNome), "");
    GravarScriptTeste(FPasta / ("relativa/" + FNome), "");
    GravarArquivoTeste(FPasta / ("semx/" + FNome), "#!/bin/sh\n");
    std::filesystem::create_directories(FPasta / ("pasta/" + FNome));
    const std::string noPath = GravarScriptTeste(FPasta / ("path/" + FNome), "");
    TPastaAtualTeste atual(FPasta / "atual");
    // Empty, "." and relative entries would all name the current folder or a folder below it.
    const std::string caminho =
        ":.:relativa:../relativa:" + FPasta / "semx" + ":" + FPasta / "pasta:" + FPasta / "path";
    TVariavelAmbienteTeste path("PATH", caminho.c_str());

    EXPECT_EQ(LocalizarPrograma(FNome), noPath);
    TArquivoPlantado aoLado(GravarScriptTeste(PastaPrograma() + FNome, ""));
    EXPECT_EQ(LocalizarPrograma(FNome), aoLado.Caminho());
}

TEST_F(LocalizarProgramaTeste, NomeComPastaFicaComoEstaEAusenteDaVazio) {
    TVariavelAmbienteTeste path("PATH", (FPasta.Caminho() + "vazia").c_str());
    EXPECT_EQ(LocalizarPrograma("./" + FNome), "./" + FNome);
    EXPECT_EQ(LocalizarPrograma("/nao/existe/" + FNome), "/nao/existe/" + FNome);
    EXPECT_EQ(LocalizarPrograma(FNome), "");
    EXPECT_EQ(LocalizarPrograma("sh"), "");
}

TEST_F(LocalizarProgramaTeste, SemPathUsaOCaminhoPadraoDoSistema) {
    TVariavelAmbienteTeste path("PATH", nullptr);
    const std::string sh = LocalizarPrograma("sh");
    EXPECT_TRUE(sh == "/bin/sh" || sh == "/usr/bin/sh") << sh;
}

std::string LerTudo(TProcesso& _AProcesso) {
    std::string saida;
    while (_AProcesso.LerSaida(saida) != TLeitura::Fim) {
    }
    return saida;
}

// Runs sh -c with the script and returns its joined output and its end.
std::pair<std::string, TFimProcesso> ExecutarSh(const std::string& _AScript, const std::string& _APasta = "",
                                                const std::string& _AEntrada = "") {
    TOpcoesInicio opcoes;
    opcoes.Pasta = _APasta;
    opcoes.Saida = TSaidaFilho::Capturada;
    opcoes.Entrada = _AEntrada;
    TProcesso processo;
    EXPECT_EQ(processo.Iniciar("/bin/sh", {"sh", "-c", _AScript, "zero", "um"}, opcoes), 0);
    std::string saida = LerTudo(processo);
    return {saida, processo.Aguardar()};
}

TEST(TProcesso, IniciaNaPastaComOsArgumentosESaidaEErroNoMesmoPipe) {
    TPastaTemporaria pasta;
    const auto [saida, fim] = ExecutarSh("pwd; echo \"$0|$1\"; echo erro >&2; exit 7", pasta.Caminho());
    EXPECT_EQ(saida, pasta.Caminho().substr(0, pasta.Caminho().size() - 1) + "\nzero|um\nerro\n");
    EXPECT_TRUE(fim.Lido);
    EXPECT_FALSE(fim.PorSinal);
    EXPECT_EQ(fim.Codigo, 7);
}

// The console front end ignores or catches signals; a child must start with the defaults all the same.
TEST(TProcesso, FilhoComecaComOsSinaisPadraoEOFimPorSinalELido) {
    struct sigaction ignorar {};
    struct sigaction anterior {};
    ignorar.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &ignorar, &anterior);
    const auto [saida, fim] = ExecutarSh("kill -TERM $$; echo sobreviveu");
    ::sigaction(SIGTERM, &anterior, nullptr);
    EXPECT_EQ(saida, "");
    EXPECT_TRUE(fim.Lido);
    EXPECT_TRUE(fim.PorSinal);
    EXPECT_EQ(fim.Codigo, SIGTERM);
}

TEST(TProcesso, FalhaAoIniciarDevolveOErroDaPlataforma) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "naoexecutavel", "#!/bin/sh\n");
    struct TCaso {
        std::string Programa;
        std::string Pasta;
        int Erro;
    };
    for (const TCaso& caso : {TCaso{pasta / "inexistente", "", ENOENT}, TCaso{"/bin/sh", pasta / "nao/ha", ENOENT},
                              TCaso{pasta / "naoexecutavel", "", EACCES}}) {
        TProcesso processo;
        EXPECT_EQ(processo.Iniciar(caso.Programa, {"x"}, {caso.Pasta, TSaidaFilho::Nossa, "", {}}), caso.Erro)
            << caso.Programa;
        EXPECT_FALSE(processo.Iniciado());
    }
}

TEST(TProcesso, JaTerminouNaoColheOFilho) {
    TProcesso processo;
    ASSERT_EQ(processo.Iniciar("/bin/sh", {"sh", "-c", "exit 3"}), 0);
    const TIdProcesso pid = processo.Id();
    while (!processo.JaTerminou())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Still a zombie, so its group id cannot go to another process before we end the group.
    EXPECT_TRUE(std::filesystem::exists("/proc/" + std::to_string(pid)));
    EXPECT_EQ(processo.Aguardar().Codigo, 3);
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid)));
}

TEST(TProcesso, AoSairDeEscopoEncerraOGrupoInteiroEColheOFilho) {
    TPastaTemporaria pasta;
    const std::string script = GravarScriptTeste(pasta / "s.sh", "sleep 60 &\n"
                                                                 "echo $! > \"$1/neto\"\n"
                                                                 "echo $$ > \"$1/filho\"\n"
                                                                 "wait\n");
    pid_t filho;
    pid_t neto;
    {
        TProcesso processo;
        ASSERT_EQ(processo.Iniciar(script, {script, pasta.Caminho()}), 0);
        filho = LerPidArquivo(pasta / "filho");
        neto = LerPidArquivo(pasta / "neto");
        EXPECT_EQ(filho, processo.Id());
        EXPECT_TRUE(ProcessoVivo(neto));
    }
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(filho))) << "filho não colhido";
    EXPECT_TRUE(AguardarFimProcesso(neto));
}

// A text larger than a pipe's default room (a tool's long input) reaches the child whole and then ends; without
// one the child reads the null device.
TEST(TProcesso, EntradaDadaChegaInteiraETermina) {
    const std::string grande(200 * 1024, 'x');
    EXPECT_EQ(ExecutarSh("wc -c", "", grande).first, std::to_string(grande.size()) + "\n");
    EXPECT_EQ(ExecutarSh("wc -c").first, "0\n");
}

// Only our own forced end counts as ours: a child killed by anyone else (here by itself) is not, nor is one
// that had ended before we ended what it left running.
TEST(TProcesso, EncerradoPorNosSoQuandoEncerrarGrupoOFez) {
    const TFimProcesso proprio = ExecutarSh("kill -9 $$").second;
    EXPECT_TRUE(proprio.PorSinal && proprio.Codigo == SIGKILL);
    EXPECT_FALSE(proprio.EncerradoPorNos);

    TProcesso longo;
    ASSERT_EQ(longo.Iniciar("/bin/sleep", {"sleep", "60"}), 0);
    longo.EncerrarGrupo();
    const TFimProcesso nosso = longo.Aguardar();
    EXPECT_TRUE(nosso.Lido && nosso.EncerradoPorNos);

    TProcesso breve;
    ASSERT_EQ(breve.Iniciar("/bin/sh", {"sh", "-c", "exit 4"}), 0);
    while (!breve.JaTerminou())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    breve.EncerrarGrupo();
    const TFimProcesso antes = breve.Aguardar();
    EXPECT_EQ(antes.Codigo, 4);
    EXPECT_FALSE(antes.EncerradoPorNos);
}

// A child that says nothing for a while leaves the reader waiting no longer than asked; what it says later
// comes on a later call, then the end.
TEST(TProcesso, LerSaidaEsgotaOTempoDepoisEntregaEDepoisFim) {
    TProcesso processo;
    ASSERT_EQ(processo.Iniciar("/bin/sh", {"sh", "-c", "read linha; echo \"$linha\"; sleep 0.3; echo fim"},
                               {"", TSaidaFilho::Capturada, "ola\n", {}}),
              0);
    std::string saida;
    TLeitura lida = TLeitura::TempoEsgotado;
    bool esgotou = false;
    while ((lida = processo.LerSaida(saida, 20)) != TLeitura::Fim)
        esgotou = esgotou || (lida == TLeitura::TempoEsgotado && saida == "ola\n");
    EXPECT_TRUE(esgotou) << "the second of silence went unnoticed";
    EXPECT_EQ(saida, "ola\nfim\n");
    EXPECT_EQ(processo.Aguardar().Codigo, 0);
}

// A child with its output discarded writes nowhere of ours: both its outputs are the null device.
TEST(TProcesso, SaidaDescartadaVaiParaODispositivoNulo) {
    TOpcoesInicio opcoes;
    opcoes.Saida = TSaidaFilho::Descartada;
    TProcesso processo;
    ASSERT_EQ(processo.Iniciar("/bin/sh",
                               {"sh", "-c", "[ /proc/$$/fd/1 -ef /dev/null ] && [ /proc/$$/fd/2 -ef /dev/null ]"},
                               opcoes),
              0);
    EXPECT_EQ(processo.Aguardar().Codigo, 0);
}

} // namespace

// What the termination handler does before the program ends: the children's groups (a script and the tool it
// started) are ended and the partial files that are still registered are removed; released ones stay.
TEST(Termino, LimpezaEncerraOsGruposEApagaOsArquivosRegistrados) {
    TPastaTemporaria pasta;
    const std::string script = GravarScriptTeste(pasta / "s.sh", "sleep 60 &\necho $! > \"$1\"\nwait\n");
    GravarArquivoTeste(pasta / "parcial", "pela metade");
    GravarArquivoTeste(pasta / "pronto", "completo");
    TProcesso processo;
    ASSERT_EQ(processo.Iniciar("/bin/sh", {"sh", script, pasta / "neto.pid"}), 0);
    const pid_t neto = LerPidArquivo(pasta / "neto.pid");
    TArquivoTermino parcial(pasta / "parcial");
    { TArquivoTermino liberado(pasta / "pronto"); }

    LimparParaTermino();
    EXPECT_TRUE(AguardarFimProcesso(neto));
    EXPECT_FALSE(ProcessoVivo(static_cast<pid_t>(processo.Id())));
    EXPECT_FALSE(ArquivoExisteTeste(pasta / "parcial"));
    EXPECT_EQ(LerArquivoTeste(pasta / "pronto"), "completo");
}

// A termination signal that another thread (the window toolkit's, the database client's) receives while the
// thread that starts the children is between a start and its registration waits for that step: the clean-up
// runs on the owner once it unblocks, never behind its back.
TEST(Termino, SinalDeOutraThreadEsperaOPassoDaDona) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "parcial", "pela metade");
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::alarm(20); // a child that hangs ends by SIGALRM, which the test reports
        InstalarTerminoLimpo();
        TArquivoTermino parcial(pasta / "parcial");
        static std::atomic<bool> enviado{false};
        // Made before the block, so the other thread takes the signal.
        std::thread outra([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::kill(::getpid(), SIGTERM);
            enviado = true;
            for (;;)
                ::pause();
        });
        outra.detach();
        {
            TSinaisTerminoBloqueados passo;
            while (!enviado)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(200)); // time for a handler that would not wait
            if (ArquivoExisteTeste(pasta / "parcial"))
                GravarArquivoTeste(pasta / "passo-concluido", "");
        }
        for (;;)
            ::pause(); // the signal ends the program once the block ends
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGTERM) << estado;
    EXPECT_TRUE(ArquivoExisteTeste(pasta / "passo-concluido"));
    EXPECT_FALSE(ArquivoExisteTeste(pasta / "parcial"));
}
