#include "common/ExecutarCapturando.h"

#include "platform/Caminhos.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ScriptsTeste.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class ExecutarCapturandoTeste : public ::testing::Test {
protected:
    TPastaTemporaria FPasta;
    std::vector<std::string> FLinhas;

    TLinhaSaidaEvent Coletar() {
        return [this](const std::string& _ALinha, bool&) { FLinhas.push_back(_ALinha); };
    }
    // The command that runs the body as a shell script, with its path in double quotes as the 7-Zip stage
    // passes its scripts.
    std::string Script(const std::string& _ACorpo, const std::string& _ANome = "s.sh") {
        return "/bin/sh \"" + GravarScriptTeste(FPasta / _ANome, _ACorpo) + "\"";
    }
    uint32_t Executar(const std::string& _ACorpo) { return ExecutarCapturando(Script(_ACorpo), "", Coletar()); }
};

struct TCasoSaida {
    std::string Nome;
    std::string Corpo;
    std::vector<std::string> Linhas;
};

TEST_F(ExecutarCapturandoTeste, CortaAsLinhasComoChegam) {
    const std::string longa(1000, 'x');
    const std::vector<TCasoSaida> casos = {
        {"cr lf", R"(printf 'a\r\nb\r\n')", {"a", "b"}},
        {"cr sozinho", R"(printf 'a\rb\n')", {"a", "b"}},
        {"cr e lf em leituras separadas", "printf 'a\\r'; sleep 0.2; printf '\\nb\\n'", {"a", "b"}},
        {"cr antes de cr lf", R"(printf 'a\r\r\nb\n')", {"a", "", "b"}},
        {"dois pares cr lf", R"(printf 'a\r\n\r\n\r\nb\n')", {"a", "", "", "b"}},
        {"lf", R"(printf 'a\n\nb\n')", {"a", "", "b"}},
        {"sem fim de linha no fim", R"(printf 'a\nb')", {"a", "b"}},
        {"cr no fim", R"(printf 'a\nb\r')", {"a", "b"}},
        {"so um cr", R"(printf '\r')", {""}},
        {"saida vazia", "true", {}},
        {"saida e erro juntos", "echo a; echo b >&2; echo c", {"a", "b", "c"}},
        {"linha maior que uma leitura", "printf '" + longa + "\\n'", {longa}},
        {"utf-8 cortado pelas leituras", "printf '\\342'; sleep 0.2; printf '\\202\\254\\n'", {"€"}},
        {"utf-8 no limite de 255 bytes",
         "printf '" + std::string(254, 'a') + "\\303\\251\\n'",
         {std::string(254, 'a') + "é"}},
        {"bytes invalidos como windows-1252", R"(printf 'a\351b\200\n')", {"aéb€"}},
        {"utf-8 incompleto no fim", R"(printf 'x\342\202')", {"xâ‚"}},
        {"byte zero", R"(printf 'a\0b\n')", {"ab"}},
    };
    for (const TCasoSaida& caso : casos) {
        FLinhas.clear();
        EXPECT_EQ(Executar(caso.Corpo), 0u) << caso.Nome;
        EXPECT_EQ(FLinhas, caso.Linhas) << caso.Nome;
    }
}

// A tool that rewrites its percentage in place (7-Zip with -bsp1): with a progress handler, each text before
// a run of backspaces goes there, the blanks that erase it nowhere, and the lines stay what they would be
// without the progress. Without the handler, backspaces are ordinary text.
TEST_F(ExecutarCapturandoTeste, TextosApagadosComRetrocessoVaoAoProgresso) {
    struct TCaso {
        std::string Nome, Corpo;
        std::vector<std::string> Progresso, Linhas;
    };
    const std::vector<TCaso> casos = {
        {"sete zip",
         R"(printf 'Add new data\n\n  0%%\b\b\b\b    \b\b\b\b 12%% + a.txt\b\b\b\b\b\b\b\b\b\b\b\b\b)"
         R"(             \b\b\b\b\b\b\b\b\b\b\b\b\b\nFiles read: 1\n')",
         {"  0%", " 12% + a.txt"},
         {"Add new data", "", "", "Files read: 1"}},
        {"texto antes dos retrocessos na mesma linha",
         R"(printf '  0M Scan \b\b\b\b\b\b\b\b\b1 file\n')",
         {"  0M Scan "},
         {"1 file"}},
        {"progresso cortado entre leituras",
         "printf ' 5%% + a'; sleep 0.2; printf 'b\\b\\b\\b\\b\\b\\b\\bfim\\n'",
         {" 5% + ab"},
         {"fim"}},
        {"sem retrocesso", R"(printf 'a\nb\n')", {}, {"a", "b"}},
    };
    for (const TCaso& caso : casos) {
        std::vector<std::string> progresso;
        FLinhas.clear();
        EXPECT_EQ(ExecutarCapturando(Script(caso.Corpo), "", Coletar(), nullptr, {}, {},
                                     [&](const std::string& texto, bool&) { progresso.push_back(texto); }),
                  0u)
            << caso.Nome;
        EXPECT_EQ(progresso, caso.Progresso) << caso.Nome;
        EXPECT_EQ(FLinhas, caso.Linhas) << caso.Nome;
    }
    FLinhas.clear();
    EXPECT_EQ(Executar(R"(printf 'a\bb\n')"), 0u);
    EXPECT_EQ(FLinhas, std::vector<std::string>{"a\bb"});
}

TEST_F(ExecutarCapturandoTeste, DevolveOCodigoDeSaida) {
    EXPECT_EQ(Executar("exit 3"), 3u);
    EXPECT_EQ(Executar("exit 255"), 255u);
    EXPECT_EQ(Executar("kill -TERM $$"), cCodigoBaseSinal + SIGTERM);
    EXPECT_EQ(ExecutarCapturando(Script("echo sem leitor; exit 5"), ""), 5u);
}

TEST_F(ExecutarCapturandoTeste, ArgumentosChegamComoAsRegrasDoWindowsOsSeparam) {
    const std::string comando = Script(R"(for a; do printf '[%s]\n' "$a"; done)");
    struct TCaso {
        std::string Parametros;
        std::vector<std::string> Linhas;
    };
    const std::vector<TCaso> casos = {
        {"", {}},
        {"a  b", {"[a]", "[b]"}},
        {R"("com espaço" "" x)", {"[com espaço]", "[]", "[x]"}},
        {R"(a\"b "c\\" d\\e)", {"[a\"b]", "[c\\]", "[d\\\\e]"}},
        {R"('$(touch invadido)' ;ls)", {"['$(touch]", "[invadido)']", "[;ls]"}},
    };
    for (const TCaso& caso : casos) {
        FLinhas.clear();
        EXPECT_EQ(ExecutarCapturando(comando, caso.Parametros, Coletar()), 0u) << caso.Parametros;
        EXPECT_EQ(FLinhas, caso.Linhas) << caso.Parametros;
    }
    EXPECT_FALSE(std::filesystem::exists("invadido"));
}

TEST_F(ExecutarCapturandoTeste, ProgramaNaoEncontradoNaoChamaOLeitor) {
    bool chamado = false;
    const TLinhaSaidaEvent leitor = [&](const std::string&, bool&) { chamado = true; };
    for (const std::string& comando :
         {std::string("resgard-programa-inexistente"), FPasta / "nao/existe", std::string()})
        EXPECT_EQ(ExecutarCapturando(comando, "", leitor), cCodigoNaoIniciado) << comando;
    GravarArquivoTeste(FPasta / "naoexecutavel", "#!/bin/sh\necho rodou\n");
    EXPECT_EQ(ExecutarCapturando(FPasta / "naoexecutavel", "", leitor), cCodigoNaoIniciado);
    EXPECT_FALSE(chamado);
}

// A program named without a folder is looked up beside us, then on PATH, and never in the current folder,
// where anyone who can write there could plant it.
TEST_F(ExecutarCapturandoTeste, ProcuraNaPastaDoProgramaDepoisNoPathNuncaNaPastaAtual) {
    const std::string nome = "resgard-teste-ferramenta-" + std::to_string(::getpid());
    GravarScriptTeste(FPasta / ("atual/" + nome), "echo atual; touch \"$0.rodou\"\n");
    TPastaAtualTeste atual(FPasta / "atual");
    TVariavelAmbienteTeste path("PATH", (".::" + FPasta / "path").c_str());

    EXPECT_EQ(ExecutarCapturando(nome, "", Coletar()), cCodigoNaoIniciado);
    GravarScriptTeste(FPasta / ("path/" + nome), "echo path \"$1\"\n");
    EXPECT_EQ(ExecutarCapturando(nome, "x", Coletar()), 0u);
    {
        TArquivoPlantado aoLado(GravarScriptTeste(plataforma::PastaPrograma() + nome, "echo programa \"$1\"\n"));
        EXPECT_EQ(ExecutarCapturando(nome, "y", Coletar()), 0u);
    }
    EXPECT_EQ(FLinhas, (std::vector<std::string>{"path x", "programa y"}));
    EXPECT_FALSE(std::filesystem::exists(FPasta / ("atual/" + nome + ".rodou")));
}

TEST_F(ExecutarCapturandoTeste, EntradaEDevNullENenhumDescritorNossoEHerdado) {
    TEntradaPadraoTeste entrada;
    // A descriptor that we opened without close-on-exec must not reach the child either.
    const int aberto = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(aberto, 3);
    const uint32_t codigo =
        ExecutarCapturando("/bin/sh -c \"readlink /proc/self/fd/0; cat; ls /proc/self/fd\"", "", Coletar());
    ::close(aberto);
    EXPECT_EQ(codigo, 0u);
    // ls holds the folder it lists open as its fourth descriptor.
    EXPECT_EQ(FLinhas, (std::vector<std::string>{"/dev/null", "0", "1", "2", "3"}));
}

// A secret reaches the tool on its standard input through a pipe: no file and no argument holds it.
TEST_F(ExecutarCapturandoTeste, EntradaDadaChegaPorUmPipeQueTermina) {
    const std::string senha = "s3nh@ 'ação' $x\"";
    const uint32_t codigo = ExecutarCapturando(
        "/bin/sh -c \"readlink /proc/self/fd/0 | cut -c1-5; read -r linha; echo \\\"[$linha]\\\"; cat | wc -c\"", "",
        Coletar(), nullptr, {}, senha + "\n");
    EXPECT_EQ(codigo, 0u);
    EXPECT_EQ(FLinhas, (std::vector<std::string>{"pipe:", "[" + senha + "]", "0"}));

    // More than a pipe holds by default still arrives whole.
    FLinhas.clear();
    EXPECT_EQ(ExecutarCapturando("/usr/bin/wc -c", "", Coletar(), nullptr, {}, std::string(200000, 'x')), 0u);
    EXPECT_EQ(FLinhas, std::vector<std::string>{"200000"});
}

// The script writes its own pid and the pid of a tool it started in the background.
const char* cScriptComNeto = "sleep 60 &\n"
                             "echo \"$$ $!\"\n"
                             "while :; do echo x; sleep 0.05; done\n";

std::pair<pid_t, pid_t> LerPids(const std::string& _ALinha) {
    const size_t espaco = _ALinha.find(' ');
    return {std::stoi(_ALinha.substr(0, espaco)), std::stoi(_ALinha.substr(espaco + 1))};
}

TEST_F(ExecutarCapturandoTeste, AbortarEncerraOGrupoInteiroEDevolve1223) {
    std::pair<pid_t, pid_t> pids{};
    int linhas = 0;
    const uint32_t codigo =
        ExecutarCapturando(Script(cScriptComNeto), "", [&](const std::string& _ALinha, bool& _AAbortar) {
            if (++linhas == 1)
                pids = LerPids(_ALinha);
            _AAbortar = linhas >= 3;
        });
    EXPECT_EQ(codigo, cCodigoCancelado);
    // Lines that came in the same read are still delivered; no further read follows.
    EXPECT_GE(linhas, 3);
    EXPECT_TRUE(AguardarFimProcesso(pids.first));
    EXPECT_TRUE(AguardarFimProcesso(pids.second)) << "o neto continuou";
}

// Stopped in the middle of a progress text (7-Zip cancelled while it shows "41% + file"): the text is progress,
// never a line of the output.
TEST_F(ExecutarCapturandoTeste, AbortarNoMeioDoProgressoNaoFazDeleUmaLinha) {
    std::vector<std::string> progresso;
    const uint32_t codigo = ExecutarCapturando(
        Script(R"(printf 'Add new data\n 41%% + a.txt'; exec sleep 60)"), "",
        [this](const std::string& _ALinha, bool&) { FLinhas.push_back(_ALinha); },
        [&](bool& _AAbortar) { _AAbortar = !FLinhas.empty(); }, {}, {},
        [&](const std::string& _ATexto, bool&) { progresso.push_back(_ATexto); });
    EXPECT_EQ(codigo, cCodigoCancelado);
    EXPECT_EQ(FLinhas, std::vector<std::string>{"Add new data"});
    EXPECT_EQ(progresso, std::vector<std::string>{" 41% + a.txt"});
}

TEST_F(ExecutarCapturandoTeste, AbortarDepoisDoFimMantemOCodigoProprio) {
    const uint32_t codigo =
        ExecutarCapturando(Script("echo $$; exit 7"), "", [](const std::string& _ALinha, bool& _AAbortar) {
            // Wait until the tool has ended by itself before asking to stop it.
            while (ProcessoVivo(std::stoi(_ALinha)))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            _AAbortar = true;
        });
    EXPECT_EQ(codigo, 7u);
}

TEST_F(ExecutarCapturandoTeste, EsperaEChamadaEnquantoOProgramaSilenciaEPodeAbortar) {
    int esperas = 0;
    const uint32_t codigo = ExecutarCapturando(Script("echo $$; exec sleep 60"), "", Coletar(),
                                               [&](bool& _AAbortar) { _AAbortar = ++esperas == 3; });
    EXPECT_EQ(codigo, cCodigoCancelado);
    EXPECT_EQ(esperas, 3);
    ASSERT_EQ(FLinhas.size(), 1u);
    EXPECT_TRUE(AguardarFimProcesso(std::stoi(FLinhas[0])));
}

TEST_F(ExecutarCapturandoTeste, ExcecaoDoLeitorOuDaEsperaEncerraOGrupoESobe) {
    std::pair<pid_t, pid_t> pids{};
    EXPECT_THROW(ExecutarCapturando(Script(cScriptComNeto), "",
                                    [&](const std::string& _ALinha, bool&) {
                                        pids = LerPids(_ALinha);
                                        throw std::runtime_error("falhou");
                                    }),
                 std::runtime_error);
    EXPECT_TRUE(AguardarFimProcesso(pids.first));
    EXPECT_TRUE(AguardarFimProcesso(pids.second));

    FLinhas.clear();
    EXPECT_THROW(ExecutarCapturando(Script("echo $$; exec sleep 60"), "", Coletar(),
                                    [](bool&) { throw std::runtime_error("falhou"); }),
                 std::runtime_error);
    ASSERT_EQ(FLinhas.size(), 1u);
    EXPECT_TRUE(AguardarFimProcesso(std::stoi(FLinhas[0])));
}

// With SIGCHLD ignored the system reaps children by itself, so the exit code is lost.
TEST_F(ExecutarCapturandoTeste, CodigoQueNaoPodeSerLidoDevolveMenosUm) {
    struct sigaction ignorar {};
    struct sigaction anterior {};
    ignorar.sa_handler = SIG_IGN;
    ::sigaction(SIGCHLD, &ignorar, &anterior);
    const uint32_t codigo = Executar("echo a; exit 3");
    ::sigaction(SIGCHLD, &anterior, nullptr);
    EXPECT_EQ(codigo, cCodigoNaoLido);
    EXPECT_EQ(FLinhas, (std::vector<std::string>{"a"}));
}

TEST_F(ExecutarCapturandoTeste, FalhaAoCriarOPipeDevolveOErroDaPlataforma) {
    const std::string comando = Script("echo rodou");
    rlimit anterior{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &anterior), 0);
    // No descriptor left: the limit is the lowest free one.
    const int livre = ::open("/dev/null", O_RDONLY);
    ::close(livre);
    rlimit limite = anterior;
    limite.rlim_cur = static_cast<rlim_t>(livre);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limite), 0);
    const uint32_t codigo = ExecutarCapturando(comando, "", Coletar());
    ::setrlimit(RLIMIT_NOFILE, &anterior);
    EXPECT_EQ(codigo, static_cast<uint32_t>(EMFILE));
    EXPECT_TRUE(FLinhas.empty());
}

} // namespace
